/*
 * Builds what the player sees and hears around the field: counters above it, sweets and controls
 * below it, the hints panel, the window for missing boosters and the sound sources. Build comes
 * first, because it creates the controller viewer that the counters and controls are wired to and
 * returns it with the undo viewer and the hints service. The hints panel and the boosters window
 * are then built from those returned parts, while the sound object depends on neither. The
 * functions only create objects and connect them through Refs and click bindings; texts mostly
 * start empty and are left for the viewers to fill.
 */
#include "screens/level_template/level_display.h"

#include "gameplay/elements/exit.h"
#include "platform/audio/audio_source.h"
#include "platform/core/enum_names.h"
#include "platform/core/text_case.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/counters/currency_viewer.h"
#include "screens/counters/energy_viewer.h"
#include "screens/counters/sweets_panel.h"
#include "screens/display/destroyer_slime_ctreator_viewer.h"
#include "screens/display/hints_viewer.h"
#include "screens/display/level_counters.h"
#include "screens/display/not_enough_boosters_window.h"
#include "screens/display/pulse.h"
#include "screens/display/stars_view.h"
#include "screens/display/sweets_flight_target.h"
#include "screens/sound/game_sound_controller.h"

namespace Oozeway::Screens::LevelDisplay {
namespace {

using Logic::Slimes::SlimeColor;
using Platform::Image;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Text;
using Platform::Transform;
using Platform::Vector2;
using Platform::Kit::Anchor;
using Platform::Kit::At;
using View::Gui::GameControllerViewer;

/// Counters read at a glance; the controls' side is the kit's touch size and more.
constexpr float COUNTER_FONT = 40;
constexpr Vector2 CONTROL_SIZE{100, 100};

/// A round control with an icon, and a count badge when asked for; its click plays the shared click.
struct RoundButton {
    Platform::Button& button;
    Image& icon;
    // Null unless the button was made with a badge, so only callers that asked for one may use it.
    Text* badge;
};

// A null `clickSound` leaves the press silent here, for a control that plays the click itself.
// Callers bind their own action with a further OnClick, which adds to the sound and does not
// replace it.
RoundButton MakeRoundButton(Transform& parent, const std::string& id, const std::string& icon,
                            const Platform::RectLayout& place, GameControllerViewer* clickSound,
                            bool withBadge = false) {
    Platform::Button& button = Platform::Kit::Button(parent, id, place, "UI/button_round");
    Transform& t = button.GetTransform();
    Image& picture = Platform::Kit::Picture(t, icon, At(Anchor::Center, {0, -4}, {62, 62}));
    Text* badge = nullptr;
    if (withBadge) {
        // The viewers hide the badge while it counts nothing (SetBadgeText).
        Image& pill = Platform::Kit::Picture(t, "UI/badge", At(Anchor::BottomRight, {-8, -6}, {60, 42}));
        // The number is a child of the pill, so switching the pill off hides the background and
        // the number together.
        badge = &Platform::Kit::Label(pill.GetTransform(), "", Platform::Kit::Fill(), 28);
        pill.GameObject().SetActive(false);
    }
    if (clickSound) {
        Platform::Kit::OnClick(button, *clickSound, &GameControllerViewer::TapSound);
    }
    return {button, picture, badge};
}

/// A dark box with automation id `id`: an icon at its left and its number.
struct CounterBox {
    SceneObject& box;
    Text& number;
};

// The number starts empty; a viewer has to be given `number` before the box shows more than its
// icon.
CounterBox MakeCounterBox(Transform& parent, const std::string& id, const std::string& icon,
                          const Platform::RectLayout& place) {
    SceneObject& box = Platform::Kit::Identify(Platform::Kit::Panel(parent, "", place, "UI/counter"), id);
    Transform& t = box.GetTransform();
    Platform::Kit::Picture(t, icon, At(Anchor::Left, {34, 0}, {52, 52}));
    Text& number = Platform::Kit::Label(t, "", At(Anchor::Left, {124, 0}, {130, 64}), COUNTER_FONT);
    return {box, number};
}

/// Above the field: the pause control, the energy and the coins, then the level's ribbon, then steps,
/// stars and time.
void BuildTopBar(Transform& display, GameControllerViewer& controller) {
    // Pressing pause runs two bindings on the same controller: TapSound, added by MakeRoundButton,
    // and the pause action added below.
    RoundButton pause = MakeRoundButton(display, "Pause", "Icons/pause",
                                        At(Anchor::TopLeft, {66, 56}, CONTROL_SIZE), &controller);
    Platform::Kit::OnClick(pause.button, controller, &GameControllerViewer::OnPauseButtonClicked);
    View::Gui::EnergyViewer::Build(display, At(Anchor::TopLeft, {262, 56}, {240, 72}));
    // The coin viewer is stored in the controller, whereas the energy viewer built just before is
    // not passed on from here.
    controller.currencyViewer = Ref<View::Gui::CurrencyViewer>(
        View::Gui::CurrencyViewer::Build(display, At(Anchor::TopRight, {-140, 56}, {240, 72})));

    SceneObject& ribbon =
        Platform::Kit::Panel(display, "LevelRibbon", At(Anchor::Top, {0, 150}, {400, 92}), "UI/ribbon");
    Text& label =
        Platform::Kit::Label(ribbon.GetTransform(), "Level", At(Anchor::Top, {0, 38}, {320, 70}), 44);
    // The label gets an automation id of its own, apart from the ribbon's name, so that its text
    // can be found directly.
    Platform::Kit::Identify(label.GameObject(), "LevelLabel");
    controller.levelLabel = Ref<Text>(label);

    CounterBox steps =
        MakeCounterBox(display, "StepsCounter", "Icons/steps", At(Anchor::TopLeft, {130, 232}, {210, 64}));
    // Each counter's viewer sits on its own box and writes to that box's number, so steps and time
    // are shown independently of each other.
    steps.box.AddComponent<View::Gui::StepCounterViewer>().counterText = Ref<Text>(steps.number);
    CounterBox time =
        MakeCounterBox(display, "TimeCounter", "Icons/clock", At(Anchor::TopRight, {-130, 232}, {210, 64}));
    time.box.AddComponent<View::Gui::TimerViwer>().secondsText = Ref<Text>(time.number);

    SceneObject& starsPanel = Platform::Kit::Identify(
        Platform::Kit::Panel(display, "", At(Anchor::Top, {0, 232}, {210, 64}), "UI/counter"), "StarsView");
    auto& starsView = starsPanel.AddComponent<View::Gui::StarsView>();
    // Slot centres fall at 41, 105 and 169 in a panel 210 wide, which puts the middle star at its
    // centre, 105, and leaves equal margins at both sides.
    for (int i = 0; i < 3; ++i) {
        Image& slot = Platform::Kit::Picture(starsPanel.GetTransform(), "Star/star_empty",
                                             At(Anchor::Left, {41.0f + 64 * i, 0}, {56, 56}));
        Image& filled =
            Platform::Kit::Picture(slot.GetTransform(), "Star/star", At(Anchor::Center, {0, 0}, {56, 56}));
        // The filled star is a child of its empty slot and starts hidden, so switching it on
        // covers the outline without moving anything. The list is filled from left to right, so
        // its index is the slot's number.
        filled.GameObject().SetActive(false);
        starsView.stars.emplace_back(filled.GameObject());
    }
}

/// Below the field: one counter per colour, shown once the level counts that colour, the shown ones
/// centred in a row. They are the sweets' flight target, so a count changes when its sweet lands.
void BuildSweets(Transform& display, GameControllerViewer& controller) {
    SceneObject& strip = Platform::Kit::Panel(display, "Sweets", At(Anchor::Bottom, {0, -256}, {720, 64}));
    // The layout group places the counters, so the centre position given to each one below is only
    // a start value. With cells of 150 and gaps of 14, four shown counters take 4 * 150 + 3 * 14 =
    // 642 of the strip's 720 units; five would take 806.
    auto& row = strip.AddComponent<Platform::GridLayoutGroup>();
    row.cellSize = {150, 64};
    row.spacing = {14, 0};
    row.constraint = Platform::GridLayoutGroup::Constraint::FixedRowCount;
    row.constraintCount = 1;
    row.childAlignment = Platform::GridLayoutGroup::Alignment::MiddleCenter;
    auto& panel = strip.AddComponent<View::Gui::SweetsPanel>();
    strip.AddComponent<View::Gui::SweetsFlightTarget>().panel = Ref<View::Gui::SweetsPanel>(panel);
    for (SlimeColor color : Logic::Slimes::SWEET_COLORS) {
        // The enum's name serves twice, as the end of the object's name and as the source of the
        // sprite path, so renaming a colour also changes which picture is loaded.
        std::string_view name = Platform::EnumToString(color);
        SceneObject& object = Platform::Kit::Panel(strip.GetTransform(), "Sweet" + std::string(name),
                                                   At(Anchor::Center, {0, 0}, {150, 64}), "UI/counter");
        Platform::Kit::Picture(object.GetTransform(), SweetSprite(name), At(Anchor::Left, {40, 0}, {60, 60}));
        Text& count = Platform::Kit::Label(object.GetTransform(), "", At(Anchor::Left, {104, 0}, {70, 60}),
                                           COUNTER_FONT);
        auto& view = object.AddComponent<View::Gui::SweetsCountView>();
        view.color = color;
        view.countText = Ref<Text>(count);
        // Taking the delay from the exit's own flight time keeps the number and the landing
        // together if that time is ever changed.
        view.updateDelay = Logic::GameField::Exit::FLY_SECONDS;
        // The same view goes into both lists, the panel's and the controller's; a counter added
        // here needs both entries.
        panel.sweetsCountViews.emplace_back(view);
        controller.sweetsCountersView.emplace_back(view);
    }
}

/// The row of controls at the bottom: undo, hints and the destroyer booster.
View::Gui::UndoButtonViewer& BuildControls(Transform& display, GameControllerViewer& controller,
                                           Logic::HintsService& hints,
                                           Logic::DestroyerSlimeCreator& creator) {
    RoundButton undoButton = MakeRoundButton(
        display, "Undo", "Icons/Undo", At(Anchor::Bottom, {-180, -168}, CONTROL_SIZE), &controller, true);
    SceneObject& undoObject = undoButton.button.GameObject();
    auto& undo = undoObject.AddComponent<View::Gui::UndoButtonViewer>();
    // The badge pointer is valid here because the button was made with `withBadge` set; the hint
    // and destroyer controls rely on the same.
    undo.buttonText = Ref<Text>(undoButton.badge);
    undo.gameControllerViewer = Ref<GameControllerViewer>(controller);
    controller.undoButton = Ref<SceneObject>(undoObject);
    // Level 4 introduces undo: a ring pulses around the control until it is first pressed.
    SceneObject& firstTime =
        Platform::Kit::Panel(undoObject.GetTransform(), "FirstTime", At(Anchor::Center, {0, -2}, {136, 136}));
    // The ring fills a square of 136 around a control of 100, so about 18 units show on each side
    // while the control itself stays visible.
    Image& ring = Platform::Kit::Picture(firstTime.GetTransform(), "UI/ring", Platform::Kit::Fill());
    ring.GameObject().AddComponent<View::Gui::Pulse>();
    // The icon and the badge were created before the ring, and later siblings are drawn over
    // earlier ones, so without this step the ring would lie on top of them.
    firstTime.GetTransform().SetAsFirstSibling(); // behind the icon and the count
    firstTime.SetActive(false);
    // The ring starts hidden and the viewer gets the whole object, so showing or hiding it also
    // covers the pulsing picture inside.
    undo.firstTimeAnimation = Ref<SceneObject>(firstTime);
    Platform::Kit::OnClick(undoButton.button, undo, &View::Gui::UndoButtonViewer::OnButtonClicked);

    RoundButton hintButton = MakeRoundButton(display, "Hint", "Icons/Hints-C",
                                             At(Anchor::Bottom, {0, -168}, CONTROL_SIZE), &controller, true);
    auto& hintsButton = hintButton.button.GameObject().AddComponent<View::Gui::HintsButtonViewer>();
    hintsButton.hints = Ref<Logic::HintsService>(hints);
    // The hints viewer is given the icon in the middle of the button, not the round background.
    hintsButton.icon = Ref<Image>(hintButton.icon);
    hintsButton.buttonText = Ref<Text>(hintButton.badge);
    Platform::Kit::OnClick(hintButton.button, hintsButton, &View::Gui::HintsButtonViewer::OnClick);

    // The destroyer's control plays the click itself.
    RoundButton destroyer = MakeRoundButton(display, "Destroyer", "Icons/white-slime128\u0445128",
                                            At(Anchor::Bottom, {180, -168}, CONTROL_SIZE), nullptr, true);
    // The icon name above contains U+0445, a Cyrillic letter that looks like a Latin x, written as
    // an escape. It has to match the asset's name exactly, so typing an ordinary x there would ask
    // for a different picture.
    auto& destroyerViewer =
        destroyer.button.GameObject().AddComponent<View::Gui::DestroyerSlimeCtreatorViewer>();
    destroyerViewer.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(creator);
    // This is the Image on the button object itself, its round background, unlike the hints
    // control, which passes its icon.
    destroyerViewer.stateImage = Ref<Image>(destroyer.button.GameObject().GetComponent<Image>());
    destroyerViewer.slimesCountText = Ref<Text>(destroyer.badge);
    Platform::Kit::OnClick(destroyer.button, destroyerViewer,
                           &View::Gui::DestroyerSlimeCtreatorViewer::OnClick);
    return undo;
}

} // namespace

// Puts the lower-cased colour name behind the folder, so a name such as "Red" gives "Sweet/red".
// The picture assets must therefore have lower-case names.
std::string SweetSprite(std::string_view colorName) {
    return "Sweet/" + Platform::ToLower(colorName);
}

// The controller is added before the three builders run because each of them stores references in
// it or binds clicks to it. The hints service lives on an object of its own, outside the display
// panel, and must exist before BuildControls connects the hint button to it.
Parts Build(Platform::Engine& engine, Transform& screen, Logic::DestroyerSlimeCreator& creator) {
    // The panel fills the screen, so the corner and edge anchors of the children are measured from
    // the screen's own edges.
    SceneObject& display = Platform::Kit::Panel(screen, "LevelDisplay", Platform::Kit::Fill());
    auto& controller = display.AddComponent<GameControllerViewer>();
    auto& hints = engine.CreateObject("HintsService").AddComponent<Logic::HintsService>();
    Transform& t = display.GetTransform();
    BuildTopBar(t, controller);
    BuildSweets(t, controller);
    View::Gui::UndoButtonViewer& undo = BuildControls(t, controller, hints, creator);
    return {controller, undo, hints};
}

// Takes the controller that Build returned, for the click sound of its buttons, so it has to be
// called after Build. The panel is not hidden here.
void BuildHintsPanel(Transform& screen, GameControllerViewer& controller) {
    // Centred at 160 and 250 tall, the panel spans 35 to 285 from the top and so overlaps the
    // ribbon at 150 and the counters at 232. Blocking taps keeps a press between its buttons from
    // reaching whatever lies beneath.
    SceneObject& panel =
        Platform::Kit::Identify(Platform::Kit::Panel(screen, "", At(Anchor::Top, {0, 160}, {700, 250}),
                                                     "UI/panel_wide", Platform::Kit::Taps::Block),
                                "HintsPanel");
    Transform& p = panel.GetTransform();
    auto& hintsViewer = panel.AddComponent<View::Gui::HintsViewer>();
    Text& hintText = Platform::Kit::Label(p, "", At(Anchor::TopLeft, {320, 74}, {560, 120}), 30,
                                          Platform::Color(0.23f, 0.14f, 0.31f, 1));
    // Hints differ in length, so the text breaks into lines within its 560 wide box.
    hintText.Style().wrap = true;
    hintsViewer.textLabel = Ref<Text>(hintText);
    hintsViewer.curHintLabel = Ref<Text>(Platform::Kit::Label(
        p, "", At(Anchor::TopLeft, {350, 186}, {160, 60}), 34, Platform::Color(0.23f, 0.14f, 0.31f, 1)));
    struct Control {
        const char* id;
        const char* icon;
        Vector2 at;
        // The arrow points left: Next shows it mirrored.
        float iconScaleX;
        // A pointer to a member function lets the single loop below bind a different action for
        // each row.
        void (View::Gui::HintsViewer::*action)();
    };
    // Previous and Next stand at 190 and 510, each 160 from the hint number centred at 350, which
    // is also the middle of the 700 wide panel.
    const std::array controls{
        Control{"HintsPanel/Previous", "UI/arrow", {190, 186}, 1, &View::Gui::HintsViewer::OnPrevious},
        Control{"HintsPanel/Next", "UI/arrow", {510, 186}, -1, &View::Gui::HintsViewer::OnNext},
        Control{"HintsPanel/Close", "Icons/close", {640, 60}, 1, &View::Gui::HintsViewer::OnClose},
    };
    for (const Control& control : controls) {
        RoundButton button = MakeRoundButton(p, control.id, control.icon,
                                             At(Anchor::TopLeft, control.at, CONTROL_SIZE), &controller);
        // Only the icon is scaled, so the button keeps its size and background; an x scale of -1
        // turns the left arrow into a right one.
        button.icon.GetTransform().SetLocalScale({control.iconScaleX, 1, 1});
        Platform::Kit::OnClick(button.button, hintsViewer, control.action);
    }
}

// Needs the parts Build returned, since the undo control already exists without its window and
// gets it only here. The parts are const, but `undo` is a reference, so the viewer behind it can
// still be changed.
void BuildNotEnoughBoostersWindow(Transform& screen, const Parts& display) {
    auto& viewer = View::Gui::NotEnoughBoostersWindow::Build(screen);
    display.undo.notEnoughBoostersWindow = Ref<View::Gui::NotEnoughBoostersWindow>(viewer);
}

// Creates one child object with an AudioSource for each row of the table and stores it in the
// controller field that the row names. A new sound needs its field in GameSoundController and a
// row here.
void BuildSound(Platform::Engine& engine) {
    SceneObject& object = engine.CreateObject("GameSoundController");
    auto& controller = object.AddComponent<Sound::GameSoundController>();
    struct Source {
        // A pointer to a data member: it names which Ref of the controller to fill, not a
        // particular controller's Ref.
        Ref<Platform::AudioSource> Sound::GameSoundController::*field;
        const char* clip;
        float volume;
        bool loop;
    };
    // Only the music loops, and it plays at half volume; the stop sound is set to 0.8 and the
    // others play at full volume.
    const std::array sources{
        Source{&Sound::GameSoundController::mainMusic, "sounds/level_music", 0.5f, true},
        Source{&Sound::GameSoundController::fallingSound, "sounds/falling", 1, false},
        Source{&Sound::GameSoundController::teleportEnterSound, "sounds/teleport_enter", 1, false},
        Source{&Sound::GameSoundController::teleportExitSound, "sounds/teleport_exit", 1, false},
        Source{&Sound::GameSoundController::gateSound, "sounds/gate", 1, false},
        Source{&Sound::GameSoundController::stopSound, "sounds/stop", 0.8f, false},
        Source{&Sound::GameSoundController::die, "sounds/die", 1, false},
        Source{&Sound::GameSoundController::winSound, "sounds/win", 1, false},
        Source{&Sound::GameSoundController::loseSound, "sounds/lose", 1, false},
        Source{&Sound::GameSoundController::tapSound, "sounds/tap", 1, false},
        Source{&Sound::GameSoundController::starCollected, "sounds/star", 1, false},
    };
    for (const Source& source : sources) {
        // The child is named after its clip without the folder: adding the prefix's length, 7, to
        // the pointer turns "sounds/gate" into "gate". Each clip must therefore start with
        // "sounds/", because the prefix is skipped without a check and a shorter string would be
        // read past its end.
        SceneObject& child =
            engine.CreateObject(source.clip + std::string_view("sounds/").size(), &object.GetTransform());
        auto& audio = child.AddComponent<Platform::AudioSource>(source.clip, source.volume, source.loop);
        // The row is recognised by its member pointer, not by its clip name, so changing the music
        // file does not affect this. The other ten sources keep the kind an AudioSource starts
        // with.
        if (source.field == &Sound::GameSoundController::mainMusic) {
            audio.SetKind(Platform::AudioKind::Music);
        }
        // The dot binds tighter than `.*`, so this reads the row's member pointer first and then
        // applies it to the controller.
        controller.*source.field = Ref<Platform::AudioSource>(audio);
    }
}

} // namespace Oozeway::Screens::LevelDisplay
