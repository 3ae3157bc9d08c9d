/*
 * Builds two scenes for looking at the game's pictures and widgets by eye. "Sandbox" stacks a
 * sprite gallery, working controls, an input readout, looping tweens and animated figures on one
 * canvas; "SandboxField" is a still picture of a level, with a sample board and made-up counters.
 * RegisterSandboxScenes only stores the builders, which create everything when a scene is loaded.
 * After that the moving parts run by themselves, through components, event handlers and endless
 * tweens.
 */
#include "app/oozeway/sandbox_scene.h"

#include "platform/animation/skeleton_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/assets.h"
#include "platform/render/canvas.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "rules/field_size.h"

#include <array>
#include <fmt/format.h>
#include <string>

namespace Oozeway::App {
namespace {

namespace Kit = Platform::Kit;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Kit::Anchor;
using Platform::Kit::At;

constexpr float CELL = Oozeway::Logic::GameField::CELL_SIZE;
using Platform::Kit::INK;

/// Cell (x, y) of the board, counted from its lower left corner as the game counts cells.
Platform::RectLayout CellPlace(float x, float y) {
    // The layout counts y downwards, so a height above the lower left corner is given as a
    // negative offset. With cells of 80 units, cell (2, 1) has its centre 80 * 2 + 40 = 200 to the
    // right and 80 * 1 + 40 = 120 up, which is written as {200, -120}.
    return At(Anchor::BottomLeft, {CELL * x + CELL / 2, -(CELL * y + CELL / 2)}, {CELL, CELL});
}

/// The board: 8 × 9 cells of 80 units and one element of every kind on them.
void BuildBoard(Transform& canvas) {
    // The panel takes its size from GameField, but the loops and the item table below are written
    // for 8 by 9 cells. A changed field size has to be carried over to them by hand.
    Transform& board = Kit::Panel(canvas, "Grid",
                                  At(Anchor::TopLeft, {360, 670},
                                     {CELL * Oozeway::Logic::GameField::DIMENTION_X,
                                      CELL * Oozeway::Logic::GameField::DIMENTION_Y}))
                           .GetTransform();
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The parity of x + y gives the chequered pattern: (0, 0) is dark, (1, 0) and (0, 1)
            // are light. The cells are added before the items, which lie over them.
            Kit::Picture(board, (x + y) % 2 == 0 ? "Field/cell_dark" : "Field/cell_light",
                         CellPlace(static_cast<float>(x), static_cast<float>(y)));
        }
    }
    struct Item {
        const char* sprite;
        int x;
        int y;
    };
    // Each entry has a cell of its own, with x from 0 to 7 and y from 0 to 8; nothing checks this,
    // so a new entry must keep to it. Each teleport colour appears twice, as a pair. The array's
    // length follows from the list.
    const std::array items{
        Item{"Obstacle/A", 0, 8},      Item{"Obstacle/A", 1, 8},      Item{"Obstacle/1", 3, 8},
        Item{"Obstacle/4", 4, 8},      Item{"Obstacle/6", 5, 8},      Item{"Obstacle/8", 6, 8},
        Item{"Obstacle/10", 7, 8},     Item{"Obstacle/12", 7, 7},     Item{"Obstacle/14", 7, 6},
        Item{"Obstacle/A", 0, 0},      Item{"Obstacle/A", 3, 4},      Item{"Obstacle/A", 4, 4},
        Item{"Destroyable/0", 2, 2},   Item{"Destroyable/1", 3, 2},   Item{"Destroyable/2", 4, 2},
        Item{"Trap/spikes", 6, 3},     Item{"Trap/spikes", 1, 5},     Item{"BlackHole/hole", 5, 6},
        Item{"Star/star", 2, 6},       Item{"Star/star", 6, 1},       Item{"Star/star", 1, 3},
        Item{"Teleport/purple", 0, 2}, Item{"Teleport/purple", 7, 4}, Item{"Teleport/cyan", 5, 0},
        Item{"Teleport/cyan", 2, 7},   Item{"Teleport/orange", 7, 0}, Item{"Teleport/orange", 0, 6},
        Item{"Teleport/pink", 6, 5},   Item{"Teleport/pink", 3, 6},   Item{"Sweet/red", 1, 1},
        Item{"Sweet/green", 5, 3},     Item{"Sweet/blue", 4, 7},      Item{"Sweet/yellow", 6, 7},
        Item{"Slime/red", 1, 0},       Item{"Slime/green", 3, 1},     Item{"Slime/blue", 5, 4},
        Item{"Slime/yellow", 2, 4},    Item{"Slime/destroyer", 0, 4}, Item{"Obstacle/2", 5, 2},
        Item{"Obstacle/15", 7, 2},
    };
    for (const Item& item : items) {
        Kit::Picture(board, item.sprite, CellPlace(static_cast<float>(item.x), static_cast<float>(item.y)));
    }
    // The thought bubble of the blue slime, showing the sweet it wants.
    Kit::Picture(board, "Bubble/bubble",
                 At(Anchor::BottomLeft, {CELL * 5 + 40 + 46, -(CELL * 4 + 40 + 62)}, {84, 84}));
    // The blue slime stands in cell (5, 4), whose centre is 440 to the right and 360 up. The
    // bubble's centre lies 46 and 62 further, at (486, 422), and the sweet's 50 and 68 further, at
    // (490, 428). If the slime moves in the table, both pictures have to move with it.
    Kit::Picture(board, "Sweet/blue",
                 At(Anchor::BottomLeft, {CELL * 5 + 40 + 50, -(CELL * 4 + 40 + 68)}, {40, 40}));
}

/// The in-level display around the board: level, steps, stars, coins, pause, sweets and boosters.
void BuildDisplay(Transform& canvas) {
    Kit::Picture(canvas, "UI/ribbon", At(Anchor::Top, {0, 110}, {480, 110}));
    Kit::Label(canvas, "Level 12", At(Anchor::Top, {0, 100}, {400, 80}), 44);
    Kit::Picture(canvas, "UI/counter", At(Anchor::TopLeft, {130, 220}, {200, 64}));
    Kit::Picture(canvas, "Icons/steps", At(Anchor::TopLeft, {60, 220}, {48, 48}));
    Kit::Label(canvas, "18", At(Anchor::TopLeft, {150, 220}, {120, 64}), 38);
    Kit::Picture(canvas, "UI/counter", At(Anchor::TopLeft, {360, 220}, {200, 64}));
    // Two filled stars and an empty one, 60 apart at x = 300, 360 and 420, over the counter
    // centred at 360.
    for (int i = 0; i < 3; ++i) {
        Kit::Picture(canvas, i < 2 ? "Star/star" : "Star/star_empty",
                     At(Anchor::TopLeft, {300.0f + 60 * i, 218}, {52, 52}));
    }
    Kit::Picture(canvas, "UI/counter", At(Anchor::TopLeft, {590, 220}, {200, 64}));
    Kit::Picture(canvas, "Icons/coin", At(Anchor::TopLeft, {520, 220}, {50, 50}));
    Kit::Label(canvas, "1250", At(Anchor::TopLeft, {610, 220}, {140, 64}), 34);
    Kit::Picture(canvas, "UI/button_round", At(Anchor::TopLeft, {650, 110}, {84, 84}));
    Kit::Picture(canvas, "Icons/pause", At(Anchor::TopLeft, {650, 106}, {44, 44}));
    const std::array<std::pair<const char*, const char*>, 4> sweets{
        {{"Sweet/red", "0/1"}, {"Sweet/green", "1/1"}, {"Sweet/blue", "0/1"}, {"Sweet/yellow", "0/1"}}};
    for (std::size_t i = 0; i < sweets.size(); ++i) {
        // Four columns at x = 130, 283, 436 and 589; in each the sweet stands 30 to the left of
        // the middle and its count 30 to the right.
        float x = 130.0f + 153.0f * static_cast<float>(i);
        Kit::Picture(canvas, sweets[i].first, At(Anchor::TopLeft, {x - 30, 1120}, {56, 56}));
        Kit::Label(canvas, sweets[i].second, At(Anchor::TopLeft, {x + 30, 1120}, {80, 56}), 30);
    }
    // The escape in the last path is the Cyrillic letter that looks like a Latin x. It takes
    // exactly four hex digits, so the 128 after it is ordinary text. Typing an x instead would ask
    // for a different sprite path.
    const std::array<std::pair<const char*, const char*>, 3> boosters{
        {{"Icons/Undo", "3"}, {"Icons/Hints-C", "5"}, {"Icons/white-slime128\u0445128", "1"}}};
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        // Columns at x = 180, 360 and 540. The small counter with the number is added after the
        // button and the icon, as a badge 36 to the right of and 34 below the button's centre.
        float x = 180.0f + 180.0f * static_cast<float>(i);
        Kit::Picture(canvas, "UI/button_round", At(Anchor::TopLeft, {x, 1210}, {100, 100}));
        Kit::Picture(canvas, boosters[i].first, At(Anchor::TopLeft, {x, 1206}, {62, 62}));
        Kit::Picture(canvas, "UI/counter", At(Anchor::TopLeft, {x + 36, 1244}, {56, 36}));
        Kit::Label(canvas, boosters[i].second, At(Anchor::TopLeft, {x + 36, 1244}, {56, 36}), 24);
    }
}

/// Lets a picture be dragged around with a finger or the mouse.
class Draggable : public Platform::Component, public Platform::IDragHandler {
public:
    void OnDrag(Platform::PointerEventData& data) override {
        Platform::Transform& t = GetTransform();
        // Adding the movement since the last event, instead of jumping to the pointer, keeps the
        // picture under the finger at the point where it was grabbed.
        t.SetAnchoredPosition(t.AnchoredPosition() + data.delta);
    }
};

/// Shows what the input layer sees: touches, the mouse and the back key.
class InputReadout : public Platform::Component {
public:
    explicit InputReadout(Platform::Text& text) : text(&text) {}

protected:
    void Update() override {
        using Platform::Input;
        // Asks for the press itself, not for the held state, so holding the key down does not
        // count up on every frame.
        if (Input::GetButtonDown("Cancel")) {
            ++backPresses;
        }
        std::string line;
        // A touch takes precedence over the mouse. Without one the line reads for example "mouse
        // 120, 340 (down)   back key: 2".
        if (Input::TouchCount() > 0) {
            Platform::Touch first = Input::GetTouch(0);
            line = fmt::format("{0} touch(es), first at {1:.0f}, {2:.0f}", Input::TouchCount(),
                               first.position.x, first.position.y);
        } else {
            Platform::Vector3 mouse = Input::MousePosition();
            line = fmt::format("mouse {0:.0f}, {1:.0f}{2}", mouse.x, mouse.y,
                               Input::GetMouseButton(0) ? " (down)" : "");
        }
        line += fmt::format("   back key: {0}", backPresses);
        // The text belongs to a different object than this component and may be gone first, so the
        // reference is checked on each update.
        if (Platform::Text* t = text.Get()) {
            t->SetText(line);
        }
    }

private:
    Platform::Ref<Platform::Text> text;
    int backPresses = 0;
};

/// Plays a figure's animations one after another, so each can be seen.
class FigureCycle : public Platform::Component {
public:
    // Each step is an animation's name and whether it loops.
    FigureCycle(std::vector<std::pair<std::string, bool>> steps) : steps(std::move(steps)) {}

protected:
    void Start() override {
        // The figure's SkeletonAnimation has to be on the same object; without it, or without
        // steps, the component does nothing.
        auto* figure = GameObject().GetComponent<Platform::SkeletonAnimation>();
        if (!figure || steps.empty()) {
            return;
        }
        // The handler is attached before the first animation is set, so no completion is missed.
        // It keeps plain pointers to this component and to the figure, which share one object.
        figure->Complete += [this, figure](const Platform::TrackEntry&) {
            // Three steps run 0, 1, 2 and then 0 again. With a single step nothing is set anew, so
            // {"wait", false} plays once, while {"sad_loop", true} goes on by its own loop flag.
            if (steps.size() > 1) {
                index = (index + 1) % steps.size();
                figure->SetAnimation(0, steps[index].first, steps[index].second);
            }
        };
        figure->SetAnimation(0, steps[0].first, steps[0].second);
    }

private:
    std::vector<std::pair<std::string, bool>> steps;
    std::size_t index = 0;
};

/// A small bold caption in ink, centred at `centre` (y down) of its panel.
Platform::Text& Caption(Transform& parent, const std::string& text, Platform::Vector2 centre,
                        float width = 120) {
    return Kit::Label(parent, text, At(Anchor::TopLeft, centre, {width, 24}), 18, INK);
}

/// A panel of the sandbox: the wide panel picture behind what the caller adds.
Transform& SandboxPanel(Transform& canvas, const std::string& name, const Platform::RectLayout& place) {
    Transform& panel = Kit::Panel(canvas, name, place).GetTransform();
    Kit::Picture(panel, "UI/panel_wide", Kit::Fill());
    return panel;
}

/// Every sprite of the game, in a grid.
void BuildGallery(Transform& canvas) {
    Transform& gallery = Kit::Panel(canvas, "Gallery", At(Anchor::Top, {0, 340}, {720, 540})).GetTransform();
    Kit::Picture(gallery, "UI/panel_wide", At(Anchor::Center, {0, 0}, {712, 548}));
    SceneObject& cells = Kit::Panel(gallery, "Cells", At(Anchor::Center, {0, 0}, {696, 530}));
    auto& grid = cells.AddComponent<Platform::GridLayoutGroup>();
    // Twelve columns of 58 units make 696, exactly the width of the "Cells" panel, so the cell
    // size, the column count and that width belong together.
    grid.cellSize = {58, 58};
    grid.constraint = Platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 12;
    grid.childAlignment = Platform::GridLayoutGroup::Alignment::MiddleCenter;
    for (const std::string& path : Platform::Assets::SpritePaths()) {
        // The position given here does not matter, as the grid places its children. Preserving the
        // aspect keeps sprites that are not square from being stretched to the cell.
        Kit::Picture(cells.GetTransform(), path, At(Anchor::BottomLeft, {0, 0}, {58, 58}))
            .SetPreserveAspect(true);
    }
}

/// A button that counts its taps, with a sound and a punch.
void BuildTapButton(Transform& panel) {
    Platform::Button& button =
        Kit::Button(panel, "Sandbox/Tap", At(Anchor::TopLeft, {130, 55}, {220, 80}), "UI/button_green");
    SceneObject& object = button.GameObject();
    Kit::Label(button.GetTransform(), "Tap me", At(Anchor::TopLeft, {110, 36}, {200, 60}), 30);
    auto& tapSound = object.AddComponent<Platform::AudioSource>("sounds/tap");
    Kit::CounterText& taps = Kit::Counter(panel, "Sandbox/Taps", At(Anchor::TopLeft, {130, 112}, {200, 24}),
                                          18, INK, [](int n) { return fmt::format("taps: {0}", n); });
    taps.SetValue(0);
    // The handler holds references to the counter, the sound and the button's own object, so these
    // must live as long as the button can be tapped. They are all built under the same panel.
    button.onClick += [&taps, &tapSound, &object] {
        taps.SetValue(taps.Value() + 1);
        tapSound.Play();
        Platform::Tweens::PunchScale(object.GetTransform(), {0.15f, 0.15f, 0}, 0.4f, 6, 0.5f);
    };
}

/// The music switch and the volume slider, which drive one looping music source.
void BuildMusicControls(Transform& panel) {
    SceneObject& toggleObject = Kit::Identify(
        Kit::Panel(panel, "", At(Anchor::TopLeft, {330, 55}, {110, 60}), "UI/toggle_off", Kit::Taps::Block),
        "Sandbox/Music");
    auto& toggle = toggleObject.AddComponent<Platform::Toggle>();
    // The "on" picture fills the whole toggle and lies over its "off" background.
    toggle.SetGraphic(&Kit::Panel(toggleObject.GetTransform(), "On", Kit::Fill(), "UI/toggle_on"));
    Platform::Text& music = Caption(panel, "music off", {330, 112});
    // Starts at volume 0.6, the same value as the slider below, and loops; it stays silent until
    // the toggle is switched on.
    auto& musicSource = toggleObject.AddComponent<Platform::AudioSource>("sounds/level_music", 0.6f, true);
    toggle.onValueChanged += [&music, &musicSource](bool value) {
        music.SetText(value ? "music on" : "music off");
        if (value) {
            musicSource.Play();
        } else {
            musicSource.Stop();
        }
    };

    SceneObject& sliderObject = Kit::Identify(
        Kit::Panel(panel, "", At(Anchor::TopLeft, {560, 55}, {240, 30}), "UI/slider_track", Kit::Taps::Block),
        "Sandbox/Volume");
    auto& slider = sliderObject.AddComponent<Platform::Slider>();
    // The slider moves the fill's right anchor and the handle's anchors with its value.
    Platform::RectLayout fillLayout = Kit::Fill();
    // 0.6 is the starting value: the fill ends and the handle stands at 60% of the track. The
    // music source, the caption and the SetValue call at the end repeat it, so all of them change
    // together.
    fillLayout.anchorMax = {0.6f, 1};
    slider.SetFillRect(&Kit::Panel(sliderObject.GetTransform(), "Fill", fillLayout, "UI/slider_fill"));
    Platform::RectLayout handleLayout;
    handleLayout.anchorMin = handleLayout.anchorMax = {0.6f, 0.5f};
    handleLayout.sizeDelta = {44, 44};
    slider.SetHandleRect(
        &Kit::Panel(sliderObject.GetTransform(), "Handle", handleLayout, "UI/slider_handle"));
    Platform::Text& volume = Caption(panel, "volume 60%", {560, 112}, 200);
    // The slider's value from 0 to 1 is used directly as the volume and times 100 for the caption,
    // so 0.25 shows "volume 25%". It also works while the music is off.
    slider.onValueChanged += [&volume, &musicSource](float v) {
        volume.SetText(fmt::format("volume {0:.0f}%", v * 100));
        musicSource.SetVolume(v);
    };
    // Comes last, when the fill, the handle and the handler are in place to follow the value.
    slider.SetValue(0.6f);
}

/// A text input with its placeholder, and a picture to drag.
void BuildInputAndDrag(Transform& panel) {
    SceneObject& inputObject = Kit::Identify(
        Kit::Panel(panel, "", At(Anchor::TopLeft, {210, 175}, {380, 64}), "UI/input_field", Kit::Taps::Block),
        "Sandbox/Name");
    auto& input = inputObject.AddComponent<Platform::InputField>();
    input.characterLimit = 16;
    // Shared by the typed text and the placeholder, so that both begin at the same spot. Centred
    // at 190 and 350 wide, the line runs from 15 to 365 inside the field's 380.
    const Platform::RectLayout line = At(Anchor::TopLeft, {190, 34}, {350, 56});
    Platform::Text& typed = Kit::Label(inputObject.GetTransform(), "", line, 26, INK);
    typed.SetAlignment(Platform::TextStyle::Align::Left);
    Platform::Text& hint = Kit::Label(inputObject.GetTransform(), "Type your name", line, 26,
                                      Platform::Color::Hex(0x3a2450, 0.45f));
    hint.SetAlignment(Platform::TextStyle::Align::Left);
    input.SetTextComponent(&typed);
    // The input field gets the placeholder's whole object, not just its text component.
    input.SetPlaceholder(&hint.GameObject());

    // Made with Taps::Block like the other panels here that take the pointer, since Draggable
    // works only from drag events.
    SceneObject& drag = Kit::Panel(panel, "Drag me", At(Anchor::TopLeft, {500, 175}, {64, 64}),
                                   "Slime/yellow", Kit::Taps::Block);
    drag.AddComponent<Draggable>();
    Caption(panel, "drag me", {600, 175}, 100);
}

/// A tween of each kind, looping.
void BuildTweens(Transform& canvas) {
    Transform& tw = SandboxPanel(canvas, "Tweens", At(Anchor::Top, {0, 960}, {712, 140}));
    const float step = 118;
    // Column i of the row; the mover starts left of its column, as it travels 70 to the right.
    auto place = [step](int i, Platform::Vector2 size) {
        // Columns 1 to 5 have their centres at 188, 306, 424, 542 and 660. The mover runs from 40
        // to 110, which keeps it about its caption at 70.
        return At(Anchor::TopLeft, {i == 0 ? 40 : 70 + step * static_cast<float>(i), 60}, size);
    };
    auto caption = [&tw, step](int i, const char* text) {
        Caption(tw, text, {70 + step * static_cast<float>(i), 116});
    };
    SceneObject& mover = Kit::Panel(tw, "move", place(0, {56, 56}), "Slime/red");
    // Minus one loop means without end, and Yoyo plays each second round backwards, so the picture
    // glides back instead of jumping to its start.
    Platform::Tweens::LocalMove(mover.GetTransform(),
                                mover.GetTransform().LocalPosition() + Platform::Vector3(70, 0, 0), 1)
        ->SetLoops(-1, Platform::LoopType::Yoyo)
        .SetEase(Platform::Ease::InOutSine);
    caption(0, "move");
    SceneObject& scaler = Kit::Panel(tw, "scale", place(1, {60, 60}), "Star/star");
    Platform::Tweens::Scale(scaler.GetTransform(), 1.35f, 0.6f)
        ->SetLoops(-1, Platform::LoopType::Yoyo)
        .SetEase(Platform::Ease::InOutQuad);
    caption(1, "scale");
    SceneObject& spinner = Kit::Panel(tw, "rotate", place(2, {60, 60}), "Teleport/purple");
    // A turn of 360 degrees ends in the pose it started from, so the full angle mode is needed for
    // it to be seen as a turn. Linear easing keeps the speed even from one round to the next.
    Platform::Tweens::LocalRotate(spinner.GetTransform(), {0, 0, -360}, 1.5f, Platform::RotateMode::FullAngle)
        ->SetLoops(-1)
        .SetEase(Platform::Ease::Linear);
    caption(2, "rotate 360");
    // This one uses the TweenAnimation component, set up through its fields, where the other
    // columns call Tweens directly; the row thus shows both ways.
    auto& punch =
        Kit::Panel(tw, "punch", place(3, {60, 60}), "Icons/coin").AddComponent<Platform::TweenAnimation>();
    punch.kind = Platform::TweenAnimation::Kind::PunchRotation;
    punch.endValue = {0, 0, 40};
    punch.duration = 1.5f;
    punch.loops = -1;
    caption(3, "punch");
    SceneObject& shaker = Kit::Panel(tw, "shake", place(4, {60, 60}), "Obstacle/A");
    Platform::Tweens::ShakePosition(shaker.GetTransform(), 1, {8, 8, 0}, 14)->SetLoops(-1);
    caption(4, "shake");
    SceneObject& fader = Kit::Panel(tw, "fade", place(5, {60, 60}), "Sweet/green");
    // Relies on the panel having an Image, which it has from the sprite it is created with; the
    // pointer is not checked. The picture fades down to 15% and back.
    Platform::Tweens::Fade(*fader.GetComponent<Platform::Image>(), 0.15f, 0.8f)
        ->SetLoops(-1, Platform::LoopType::Yoyo);
    caption(5, "fade");
}

/// The animated figures, each cycling through its animations.
void BuildFigures(Transform& canvas) {
    Transform& fg = SandboxPanel(canvas, "Figures", At(Anchor::Top, {0, 1150}, {712, 230}));
    struct Figure {
        const char* name;
        std::vector<std::pair<std::string, bool>> steps;
        const char* caption;
        float scale;
    };
    // One entry per column, in the order shown. The caption is free text and need not name the
    // animation: the destroyer plays "wait" but is labelled "mirrored". The last figure is scaled
    // down to 0.38.
    const std::vector<Figure> list{
        {"slime_red", {{"wait", false}}, "wait", 1},
        {"slime_green", {{"eat", false}, {"wait", false}}, "eat", 1},
        {"slime_blue", {{"sad_loop", true}}, "sad_loop", 1},
        {"slime_yellow", {{"sleep_loop", true}}, "sleep_loop", 1},
        {"slime_destroyer", {{"wait", false}}, "mirrored", 1},
        {"thought_bubble", {{"start", false}, {"idle", false}, {"end", false}}, "bubble", 1},
        {"teleport", {{"idle", true}}, "teleport", 1},
        {"lose_character", {{"start", false}, {"idle", true}}, "lose", 0.38f},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Figure& f = list[i];
        // Eight columns 87 apart, from 50 to 50 + 87 * 7 = 659, within the panel's width of 712. A
        // ninth would stand at 746, outside it.
        float x = 50 + 87 * static_cast<float>(i);
        SceneObject& o = fg.GameObject().GetEngine().CreateObject(f.name, &fg);
        // A plain transform sits relative to the panel's centre.
        o.GetTransform().SetLocalPosition({x - 356, 20, 0});
        o.GetTransform().SetLocalScale({f.scale, f.scale, 1});
        auto& figure = o.AddComponent<Platform::SkeletonAnimation>(f.name);
        // Goes on the same object as the SkeletonAnimation, where its Start looks for it.
        o.AddComponent<FigureCycle>(f.steps);
        // The name is a plain character pointer, so it is made a string to compare the letters and
        // not the addresses.
        if (std::string(f.name) == "slime_destroyer") {
            // A negative horizontal scale mirrors the figure, which shows that the skeleton can be
            // drawn flipped.
            figure.GetSkeleton().SetScaleX(-1);
        }
        if (std::string(f.name) == "teleport") {
            for (Platform::Slot& slot : figure.GetSkeleton().Slots()) {
                // Tints each part of the teleport except the slot named "light", which keeps its
                // own colour.
                if (slot.Name() != "light") {
                    slot.SetColor(Platform::Color::Hex(0x3fd8e6));
                }
            }
        }
        // As wide as the column step of 87, so neighbouring captions do not run into each other.
        Caption(fg, f.caption, {x, 190}, 87).SetFontSize(15);
    }
}

// The sections are stacked by fixed centres and heights: the gallery's picture spans 66 to 614,
// the widgets 620 to 850, the readout 854 to 882, the tweens 890 to 1030 and the figures 1035 to
// 1265. A taller section means moving those below it. The background goes in first, behind the
// rest.
void BuildSandbox(Platform::Engine& engine, Transform& canvas) {
    // The buttons, the slider, the text field and the dragging get their pointer events through
    // this object, so the scene needs it.
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    Kit::Picture(canvas, "Background/map", Kit::Fill());
    Kit::Label(canvas, "Oozeway sandbox", At(Anchor::Top, {0, 40}, {700, 60}), 40, INK);
    BuildGallery(canvas);
    Transform& widgets = SandboxPanel(canvas, "Widgets", At(Anchor::Top, {0, 735}, {712, 230}));
    BuildTapButton(widgets);
    BuildMusicControls(widgets);
    BuildInputAndDrag(widgets);
    Platform::Text& readout = Kit::Label(canvas, "", At(Anchor::Top, {0, 868}, {700, 28}), 20, INK);
    // The readout's label has to exist first, as the component takes a reference to it.
    engine.CreateObject("Input readout").AddComponent<InputReadout>(readout);
    BuildTweens(canvas);
    BuildFigures(canvas);
}

} // namespace

// Both builders keep a reference to the engine and use it at each load, so it must outlive the
// registered scenes.
void RegisterSandboxScenes(Platform::Engine& engine) {
    engine.Scenes().RegisterScene("Sandbox", [&engine] {
        SceneObject& root = Kit::ScreenCanvas(engine);
        root.AddComponent<Platform::CanvasScaler>();
        BuildSandbox(engine, root.GetTransform());
    });
    // Only pictures and labels, without an event system or handlers: nothing here reacts to input.
    engine.Scenes().RegisterScene("SandboxField", [&engine] {
        Transform& canvas = Kit::ScreenCanvas(engine).GetTransform();
        Kit::Picture(canvas, "Background/level", Kit::Fill());
        BuildBoard(canvas);
        BuildDisplay(canvas);
    });
}

} // namespace Oozeway::App
