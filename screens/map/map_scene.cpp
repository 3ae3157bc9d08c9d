/*
 * Assembles the "Map" scene in code: the profile first, then sounds, canvas, world pages,
 * counters, controls and windows. Worlds() cuts the shipped levels into ranges, Page() turns a
 * range into a picture with level buttons, and SlotCentre() places the buttons along a winding
 * path. The helpers here create objects and bind clicks; MapLevelsViewer is handed references to
 * the buttons, marker, coin counter, sounds and popup and runs the map afterwards. Order matters
 * where one piece needs another: a click can be bound only once its target exists.
 */
#include "screens/map/map_scene.h"

#include "framework/analytics/events_controller.h"
#include "framework/loaders/scene_loading_view.h"
#include "framework/services/container.h"
#include "framework/view/viewers_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/event_system.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/logic/locations_first_level.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "screens/counters/currency_viewer.h"
#include "screens/counters/energy_viewer.h"
#include "screens/map/endless_button.h"
#include "screens/map/level_start_popup.h"
#include "screens/map/map_levels_viewer.h"
#include "screens/map/not_enough_energy_window.h"
#include "screens/menu/main_menu.h"
#include "screens/views/content_area.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/store_view.h"
#include "services/prompts/prompt_windows.h"

#include <algorithm>
#include <fmt/format.h>

namespace Oozeway::Screens {
namespace {

using namespace Platform::Kit;
using Platform::SceneObject;
using Platform::Transform;
using View::Gui::MapButton;

// Five rows between the world's ribbon and the Worlds control, all above the banner's strip.
constexpr float ROW_STEP = 174;
// Columns stand at x 120, 280, 440 and 600, so buttons 112 wide leave 48 between them. Rows stand
// at y 966, 792, 618, 444 and 270, leaving 62, of which the marks under a button take up to 35.
constexpr float COLUMN_STEP = 160;
constexpr Platform::Vector2 FIRST_SLOT{120, 966};

// Loads only when no profile is registered, so coming back to the map keeps the shared instance
// with its changes instead of replacing it with the stored copy.
void EnsureProfile() {
    using Framekit::Services::Container;
    if (!Container::Contains<Logic::PlayerProfile>()) {
        Container::AddOrReplace(std::make_shared<Logic::PlayerProfile>(
            Logic::Services::SaverAndLoader::Load<Logic::PlayerProfile>(
                Logic::PlayerProfile::PLAYER_PROFILE_KEY)));
    }
}

// Builds the button in its open look with the three marks hidden; what the player has reached is
// applied later, when MapLevelsViewer::Show gives the buttons their look.
MapButton& LevelButton(Transform& page, int level, Platform::Vector2 centre, Platform::AudioSource& tap) {
    constexpr float SIZE = MapScene::LEVEL_BUTTON_SIZE;
    SceneObject& object =
        Identify(Panel(page, "", At(Anchor::TopLeft, centre, {SIZE, SIZE}), "Map/level_open", Taps::Block),
                 fmt::format("Level{0}", level));
    // First among the click handlers, so that locked buttons are heard too.
    auto& button = object.AddComponent<MapButton>();
    auto& widget = object.AddComponent<Platform::Button>();
    widget.disabledColor = Platform::Color::White(); // the locked picture says it
    Transform& t = object.GetTransform();
    button.Init(level);
    button.tap = Platform::Ref<Platform::AudioSource>(tap);
    button.levelText =
        Platform::Ref<Platform::Text>(Label(t, "", At(Anchor::Center, {0, -4}, {SIZE, 70}), 48));
    auto& look = object.AddComponent<View::Gui::ItemButtonViewer>();
    look.mainImage = Platform::Ref<Platform::Image>(object.GetComponent<Platform::Image>());
    look.lockImage = Platform::Ref<Platform::Image>(
        Picture(t, "Icons/lock", At(Anchor::BottomRight, {-14, -14}, {48, 48})));
    button.lockView = Platform::Ref<View::Gui::ItemButtonViewer>(look);
    button.openSprite = "Map/level_open";
    button.lockedSprite = "Map/level_locked";
    Platform::Ref<SceneObject>* marks[] = {&button.bronza, &button.silver, &button.gold};
    const char* sprites[] = {"Map/mark_bronze", "Map/mark_silver", "Map/mark_gold"};
    const char* names[] = {"Bronze", "Silver", "Gold"};
    for (int i = 0; i < 3; ++i) {
        Platform::Vector2 offset{-36.0f + 36 * i, i == 1 ? 72.0f : 66.0f};
        SceneObject& mark =
            Identify(Picture(t, sprites[i], At(Anchor::Center, offset, {38, 38})).GameObject(),
                     fmt::format("Level{0}/{1}", level, names[i]));
        mark.SetActive(false);
        *marks[i] = Platform::Ref<SceneObject>(mark);
    }
    return button;
}

/// One world page with its buttons; returns them in level order.
std::vector<MapButton*> Page(Transform& map, int index, MapScene::World world, Platform::AudioSource& tap) {
    SceneObject& page =
        Panel(map, fmt::format("Page{0}", index + 1), Fill(), fmt::format("Map/world{0}", index + 1));
    Transform& p = page.GetTransform();
    Picture(p, "UI/ribbon", At(Anchor::Top, {0, 160}, {360, 84}));
    Label(p, fmt::format("World {0}", index + 1), At(Anchor::Top, {0, 153}, {300, 60}), 38);
    std::vector<MapButton*> buttons;
    // Slots restart on each page: in the world 18-34, level 18 takes slot 0 and level 34 slot 16,
    // the first of the top row.
    for (int level = world.first; level <= world.last; ++level) {
        buttons.push_back(&LevelButton(p, level, MapScene::SlotCentre(level - world.first), tap));
    }
    return buttons;
}

/// The panel listing the worlds, closed until its control opens it.
SceneObject& WorldsPanel(Transform& canvas, View::Gui::MapLevelsViewer& viewer,
                         const std::vector<MapScene::World>& worlds) {
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(canvas, "WorldsPanel", {560, 900}, "Map/popup_panel", "Worlds");
    // Buttons are 112 apart and 100 high, so six worlds end 350 below the centre. A seventh would
    // end at 462, more than half the window's height of 900.
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Directly under the panel's root: a world button closes its parent.
        Platform::Button& button = Button(
            frame.root.GetTransform(), fmt::format("World{0}", i + 1),
            At(Anchor::Center, {0, -260.0f + 112 * static_cast<float>(i)}, {400, 100}), "UI/button_yellow");
        auto& world = button.GameObject().AddComponent<View::Gui::WorldButton>();
        world.button = Platform::Ref<Platform::Button>(button);
        world.levelsInfoText = Platform::Ref<Platform::Text>(Label(button.GetTransform(), "", Fill(), 44));
        OnClick(button, viewer, &View::Gui::MapLevelsViewer::TapSound);
        OnClick(button, world, &View::Gui::WorldButton::OnButtonClick);
        viewer.worldButtons.emplace_back(world);
    }
    Platform::Button& close = Button(frame.panel, "WorldsPanel/Close",
                                     At(Anchor::TopRight, {-30, 30}, {96, 96}), "UI/button_round");
    Picture(close.GetTransform(), "Icons/close", At(Anchor::Center, {0, -3}, {52, 52}));
    OnClick(close, viewer, &View::Gui::MapLevelsViewer::TapSound);
    OnClick(close, viewer, &View::Gui::MapLevelsViewer::CloseWorldsPanel);
    // The root is returned, not the inner panel, because the world buttons hang directly under it
    // and must be hidden with it.
    return frame.root;
}

/// The endless levels' control on the last world's page, above its last level.
void EndlessControl(Transform& page, View::Gui::MapLevelsViewer& viewer) {
    // The slot stays active and carries EndlessButton, while the button inside it starts hidden,
    // so hiding the button does not switch off the component that manages it. The last world's ten
    // levels fill three rows, the highest at y 618, which leaves this strip free; more than 16
    // levels would need the row at y 270.
    SceneObject& slot = Panel(page, "EndlessSlot", At(Anchor::Top, {0, 260}, {360, 104}));
    Platform::Button& button = Button(slot.GetTransform(), "Endless", Fill(), "UI/button_yellow");
    button.GameObject().SetActive(false);
    auto& endless = slot.AddComponent<View::Gui::EndlessButton>();
    endless.button = Platform::Ref<Platform::Button>(button);
    endless.label = Platform::Ref<Platform::Text>(Label(button.GetTransform(), "Endless", Fill(), 44));
    endless.viewer = Platform::Ref<View::Gui::MapLevelsViewer>(viewer);
    endless.designedLevels = MapScene::LEVELS;
    OnClick(button, viewer, &View::Gui::MapLevelsViewer::TapSound);
    OnClick(button, endless, &View::Gui::EndlessButton::OnClick);
}

} // namespace

// A world ends one level before the next location starts: 18 and 35 give 18-34. When no location
// follows, LEVELS + 1 takes its place, so a world starting at 90 ends at 100 - 1 = 99.
std::vector<MapScene::World> MapScene::Worlds() {
    std::vector<World> worlds;
    for (std::size_t i = 0; i < Logic::ALL_LOCATIONS.size(); ++i) {
        int first = static_cast<int>(Logic::ALL_LOCATIONS[i]);
        // Relies on the locations being in ascending order: the first one past the shipped levels
        // ends the list, so no page is made without buttons.
        if (first > LEVELS) {
            break;
        }
        int next =
            i + 1 < Logic::ALL_LOCATIONS.size() ? static_cast<int>(Logic::ALL_LOCATIONS[i + 1]) : LEVELS + 1;
        worlds.push_back({first, std::min(next - 1, LEVELS)});
    }
    return worlds;
}

// Even rows run left to right and odd rows right to left, so consecutive levels stay next to each
// other. Slot 3 is at {600, 966}; slot 4 has row 1 and column 3 - 0 = 3, straight above it at
// {600, 792}; slot 7 is back at x 120. Slots 0 to 19 fill the five rows.
Platform::Vector2 MapScene::SlotCentre(int slot) {
    int row = slot / COLUMNS;
    int column = row % 2 == 0 ? slot % COLUMNS : COLUMNS - 1 - slot % COLUMNS;
    return {FIRST_SLOT.x + COLUMN_STEP * static_cast<float>(column),
            FIRST_SLOT.y - ROW_STEP * static_cast<float>(row)};
}

void MapScene::Build(Platform::Engine& engine) {
    EnsureProfile();
    // The map is the game's main menu screen.
    EventsController::SendEvent("Main_menu_screen", "Scene", "MainMenu");
    Services::SceneLoadingView::Ensure(engine);
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    SceneObject& sounds = engine.CreateObject("MapSounds");
    auto& tap = sounds.AddComponent<Platform::AudioSource>("sounds/tap");
    auto& music = sounds.AddComponent<Platform::AudioSource>("sounds/map_music", 0.6f, true);
    // Puts the source under the music switch; the tap source above is left with its default kind.
    music.SetKind(Platform::AudioKind::Music);

    SceneObject& canvas = ScreenCanvas(engine);
    canvas.AddComponent<Framekit::View::ViewersController>();
    Transform& screen = canvas.GetTransform();
    SceneObject& map = Identify(Panel(screen, "", ContentArea()), NAME);
    auto& viewer = map.AddComponent<View::Gui::MapLevelsViewer>();
    // The map is what the scene opens with, so it must not be hidden on creation as the menu and
    // the energy window are.
    viewer.hideOnCreate = false;
    viewer.tapSound = Platform::Ref<Platform::AudioSource>(tap);
    viewer.mainSound = Platform::Ref<Platform::AudioSource>(music);

    std::vector<World> worlds = Worlds();
    Transform* lastPage = nullptr;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Worlds and their levels both ascend, so level n lands at index n - 1 of mapButtons.
        // lastPage ends as the parent of the final button; with no levels it stays null and no
        // endless control is made.
        for (MapButton* button : Page(map.GetTransform(), static_cast<int>(i), worlds[i], tap)) {
            viewer.mapButtons.emplace_back(*button);
            lastPage = button->GetTransform().Parent();
        }
    }
    if (lastPage) {
        EndlessControl(*lastPage, viewer);
    }
    // The marker has no size of its own: its origin is put on a button and the picture stands
    // above. The picture is 100 high and centred 96 up, so its lower edge is 46 above the button's
    // centre, 10 inside the button's top edge.
    SceneObject& marker = Panel(map.GetTransform(), "Marker", At(Anchor::Center, {0, 0}, {0, 0}));
    Picture(marker.GetTransform(), "Map/marker", At(Anchor::Center, {0, -96}, {88, 100}));
    viewer.playerOnMapMarker = Platform::Ref<SceneObject>(marker);

    viewer.currencyViewer = Platform::Ref<View::Gui::CurrencyViewer>(
        View::Gui::CurrencyViewer::Build(map.GetTransform(), At(Anchor::TopRight, {-250, 62}, {220, 72})));
    View::Gui::EnergyViewer::Build(map.GetTransform(), At(Anchor::TopLeft, {140, 62}, {240, 72}));
    Platform::Button& settings = Button(map.GetTransform(), "Settings",
                                        At(Anchor::TopRight, {-66, 62}, {100, 100}), "UI/button_round");
    Picture(settings.GetTransform(), "Icons/settings", At(Anchor::Center, {0, -3}, {60, 60}));
    Platform::Button& worldsButton =
        Button(map.GetTransform(), "Worlds", At(Anchor::Bottom, {0, -60}, {300, 104}), "UI/button_blue");
    Label(worldsButton.GetTransform(), "Worlds", Fill(), 44);
    OnClick(worldsButton, viewer, &View::Gui::MapLevelsViewer::TapSound);
    OnClick(worldsButton, viewer, &View::Gui::MapLevelsViewer::OpenWorldsPanel);

    SceneObject& worldsPanel = WorldsPanel(screen, viewer, worlds);
    viewer.worldsPanel = Platform::Ref<SceneObject>(worldsPanel);
    // WorldsPanel() adds no viewer to this window, so it is closed by hand here; OpenWorldsPanel
    // shows it.
    worldsPanel.SetActive(false);
    viewer.levelStartPopup =
        Platform::Ref<View::Gui::LevelStartPopup>(View::Gui::LevelStartPopup::Build(screen, tap));
    View::Gui::MainMenu& menu = View::Gui::MainMenu::Build(screen, tap, music);
    // Bound here and not where the button is made, because the second click handler needs the
    // menu, which exists only now.
    OnClick(settings, viewer, &View::Gui::MapLevelsViewer::TapSound);
    OnClick(settings, menu, &View::Gui::MainMenu::Show);
    View::Gui::NotEnoughEnergyWindow::Build(screen);
    View::Gui::StoreView& store = View::Gui::StoreView::Build(screen);
    Platform::Button& storeButton =
        Button(map.GetTransform(), "Store", At(Anchor::TopRight, {-66, 180}, {100, 100}), "UI/button_round");
    Picture(storeButton.GetTransform(), "Icons/coin", At(Anchor::Center, {0, -3}, {60, 60}));
    OnClick(storeButton, viewer, &View::Gui::MapLevelsViewer::TapSound);
    OnClick(storeButton, store, &View::Gui::StoreView::OnStoreButtonClicked);
    View::Gui::LoadingOverlay::Build(screen);
    Tartlings::View::PromptWindows::BuildRateWindow(screen);
}

void MapScene::Register(Platform::Engine& engine) {
    // The builder runs later, when the scene is loaded, and holds the engine by reference, so the
    // engine must outlive the registration.
    engine.Scenes().RegisterScene(NAME, [&engine] { Build(engine); });
}

} // namespace Oozeway::Screens
