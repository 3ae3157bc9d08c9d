/*
 * Runs the map from the flat list of level buttons. Start numbers them, derives the pages from
 * their parents and wires the world buttons, then calls Show, which refreshes the buttons from the
 * profile, subscribes to their clicks and places the marker. Taps on open levels and the end of
 * the marker's walk both lead to OpenPopup. The order of mapButtons carries the level numbers, and
 * worldButtons must follow the order in which the pages first appear in it.
 */
#include "screens/map/map_levels_viewer.h"

#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/player_profile.h"
#include "screens/menu/audio_switches.h"

#include <algorithm>

namespace Oozeway::View::Gui {
namespace {

Platform::SceneObject* PageOf(MapButton& button) {
    Platform::Transform* parent = button.GetTransform().Parent();
    return parent ? &parent->GameObject() : nullptr;
}

} // namespace

void MapLevelsViewer::Start() {
    for (std::size_t i = 0; i < mapButtons.size(); ++i) {
        if (MapButton* button = mapButtons[i].Get()) {
            // The position in the list decides the number, whatever the button held before; an
            // unset entry still uses up its number.
            button->Init(static_cast<int>(i) + 1);
        }
    }
    worlds.clear();
    for (const auto& ref : mapButtons) {
        Platform::SceneObject* page = ref ? PageOf(*ref.Get()) : nullptr;
        // A page is added once, at its first button, so worlds follows level order.
        if (page &&
            std::none_of(worlds.begin(), worlds.end(), [page](const auto& w) { return w.Get() == page; })) {
            worlds.emplace_back(*page);
        }
    }
    for (const auto& page : worlds) {
        // With a profile present, the Show call at the end of Start turns one page back on through
        // PlaceMarkerOn.
        page->SetActive(false);
    }
    Platform::Delegate<void(Platform::SceneObject&)> onWorld(this, &MapLevelsViewer::OnWorldButtonClicked);
    for (std::size_t i = 0; i < worldButtons.size(); ++i) {
        WorldButton* worldButton = worldButtons[i].Get();
        if (!worldButton) {
            continue;
        }
        worldButton->ButtonClicked -= onWorld;
        worldButton->ButtonClicked += onWorld;
        std::vector<MapButton*> buttons;
        if (i < worlds.size()) {
            for (const auto& ref : mapButtons) {
                if (ref && PageOf(*ref.Get()) == worlds[i].Get()) {
                    buttons.push_back(ref.Get());
                }
            }
        }
        worldButton->Init(buttons);
    }
    Show();
}

void MapLevelsViewer::Show() {
    using Framekit::Services::Container;
    auto profile = Container::Get<Logic::PlayerProfile>();
    if (profile) {
        AudioSwitches::Apply(*profile);
    }
    if (Platform::AudioSource* music = mainSound.Get(); music && !music->IsPlaying()) {
        music->Play();
    }
    BaseViewer::Show();
    // Without a profile the map is visible, but this call gives its buttons no look and no click
    // handler, and places no marker.
    if (!profile) {
        return;
    }
    Framekit::View::Displayer::Instance().Display(Framekit::View::DisplayTarget(profile));
    if (CurrencyViewer* coins = currencyViewer.Get()) {
        coins->ShowFirstCurrency();
    }
    Platform::Delegate<void(int, Platform::Vector3)> onLevel(this, &MapLevelsViewer::OnButtonClicked);
    std::vector<MapButton*> buttons;
    for (const auto& ref : mapButtons) {
        if (MapButton* button = ref.Get()) {
            button->UpdateLook();
            // Show can run more than once; removing the handler first keeps one tap from opening
            // the popup twice.
            button->Clicked -= onLevel;
            button->Clicked += onLevel;
            buttons.push_back(button);
        }
    }
    if (!buttons.empty()) {
        ShowMarker(*profile, buttons);
    }
}

void MapLevelsViewer::ShowMarker(Logic::PlayerProfile& profile, const std::vector<MapButton*>& buttons) {
    // A button's index is its level minus 1, so the last won level is also the index of the next
    // one: with 5 won, next is 5, the button of level 6.
    int won = std::max(profile.LastLevelIndex(), 0);
    // Past the last button (every level won) the marker keeps to the last one and nothing opens.
    std::size_t next = std::min(static_cast<std::size_t>(won), buttons.size() - 1);
    bool hasNext = static_cast<std::size_t>(won) < buttons.size();
    if (!profile.LevelIncreased()) {
        PlaceMarkerOn(*buttons[next]);
        return;
    }
    // Cleared before the walk, so that a later Show places the marker at once instead of walking
    // it again.
    profile.SetLevelIncreased(false);
    // With 5 won the walk starts at index 4, the button of level 5. Testing won first keeps 0 from
    // wrapping round in the unsigned subtraction.
    std::size_t from = won >= 2 ? std::min(static_cast<std::size_t>(won) - 1, buttons.size() - 1) : 0;
    PlaceMarkerOn(*buttons[from]);
    Platform::SceneObject* marker = playerOnMapMarker.Get();
    if (!hasNext || !marker) {
        return;
    }
    if (markerMove) {
        markerMove->Kill();
    }
    Platform::Ref<MapLevelsViewer> self(*this);
    Platform::Ref<MapButton> target(*buttons[next]);
    markerMove = Platform::Tweens::Move(marker->GetTransform(), buttons[next]->GetTransform().Position(),
                                        MARKER_MOVE_TIME);
    // The walk ends after this call has returned, so the viewer and the button are looked up again
    // and nothing happens unless both are found. PlaceMarkerOn also turns the page when the next
    // level is in another world, as from 17 to 18.
    markerMove->OnComplete([self, target, level = won + 1] {
        MapLevelsViewer* viewer = self.Get();
        MapButton* button = target.Get();
        if (viewer && button) {
            viewer->PlaceMarkerOn(*button);
            viewer->OpenPopup(level);
        }
    });
}

void MapLevelsViewer::OnButtonClicked(int levelIndex, Platform::Vector3) {
    if (levelIndex != 0) {
        OpenPopup(levelIndex);
    }
}

void MapLevelsViewer::OnWorldButtonClicked(Platform::SceneObject& worldMap) {
    for (const auto& page : worlds) {
        if (page) {
            page->SetActive(false);
        }
    }
    // The page is normally one of those just hidden, so it has to be turned on after the loop.
    worldMap.SetActive(true);
}

void MapLevelsViewer::TapSound() {
    if (Platform::AudioSource* sound = tapSound.Get()) {
        sound->Play();
    }
}

void MapLevelsViewer::OpenWorldsPanel() {
    if (Platform::SceneObject* panel = worldsPanel.Get()) {
        panel->SetActive(true);
    }
}

void MapLevelsViewer::CloseWorldsPanel() {
    if (Platform::SceneObject* panel = worldsPanel.Get()) {
        panel->SetActive(false);
    }
}

void MapLevelsViewer::Update() {
    if (Platform::Input::GetButtonDown("Cancel")) {
        Services::ScenesLoader::LoadScene(MAP_SCENE, true);
    }
}

void MapLevelsViewer::PlaceMarkerOn(MapButton& button) {
    ShowOnlyWorldOf(button);
    Platform::SceneObject* marker = playerOnMapMarker.Get();
    Platform::SceneObject* page = PageOf(button);
    if (!marker || !page) {
        return;
    }
    // As a child of the page, the marker is hidden and shown with it. The position is set after
    // the parent, so the change of parent cannot shift it.
    marker->GetTransform().SetParent(&page->GetTransform());
    marker->GetTransform().SetPosition(button.GetTransform().Position());
}

void MapLevelsViewer::ShowOnlyWorldOf(MapButton& button) {
    if (Platform::SceneObject* page = PageOf(button)) {
        OnWorldButtonClicked(*page);
    }
}

void MapLevelsViewer::OpenPopup(int level) {
    if (LevelStartPopup* popup = levelStartPopup.Get()) {
        popup->Show(Framekit::View::DisplayTarget(std::make_shared<LevelStartPopupData>(level)));
    }
}

} // namespace Oozeway::View::Gui
