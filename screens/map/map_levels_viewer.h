#pragma once

#include "framework/view/viewer.h"
#include "platform/audio/audio_source.h"
#include "platform/tween/tween.h"
#include "progress/logic/player_profile.h"
#include "screens/counters/currency_viewer.h"
#include "screens/map/level_start_popup.h"
#include "screens/map/map_button.h"
#include "screens/map/world_button.h"

#include <vector>

namespace Oozeway::View::Gui {

/// The level map: world pages of level buttons (a page is the parent of its buttons, one page shown at
/// a time), the world selection panel, the player's marker on the next level to play, and the coin and
/// energy counters. Shows the page of the next level; after a won level (PlayerProfile::LevelIncreased)
/// it walks the marker from the won level to the next in MARKER_MOVE_TIME, then opens that level's
/// popup. When every level of the map is won the marker stays on the last button and nothing opens.
/// The back key reloads "Map". One per map scene; main thread only.
class MapLevelsViewer : public Framekit::View::BaseViewer {
public:
    static constexpr const char* MAP_SCENE = "Map";
    /// Seconds of the marker's walk to the next level.
    static constexpr float MARKER_MOVE_TIME = 1.0f;

    Platform::Ref<Platform::SceneObject> playerOnMapMarker;
    Platform::Ref<Platform::AudioSource> tapSound;
    Platform::Ref<Platform::AudioSource> mainSound;
    /// In world order.
    std::vector<Platform::Ref<WorldButton>> worldButtons;
    /// Every level button, in level order.
    std::vector<Platform::Ref<MapButton>> mapButtons;
    Platform::Ref<CurrencyViewer> currencyViewer;
    Platform::Ref<LevelStartPopup> levelStartPopup;
    /// The world selection panel, the parent of the world buttons.
    Platform::Ref<Platform::SceneObject> worldsPanel;

    /// Applies the sound switches, plays the music, shows the counters, gives every button its look and
    /// places the marker (see the class comment). Reads the profile each time.
    void Show() override;
    /// Opens the level's popup; nothing for level 0.
    void OnButtonClicked(int levelIndex, Platform::Vector3 position);
    /// Shows only that page.
    void OnWorldButtonClicked(Platform::SceneObject& worldMap);
    /// Bound to the map's controls.
    void TapSound();
    /// Bound to the worlds control and to the panel's close control.
    void OpenWorldsPanel();
    void CloseWorldsPanel();
    /// The pages, in world order.
    const std::vector<Platform::Ref<Platform::SceneObject>>& Worlds() const { return worlds; }

protected:
    /// Numbers the buttons, collects and hides the pages, wires the world buttons, then shows the map.
    void Start() override;
    void Update() override;

private:
    /// Stands the marker on the next level, or walks it there from the level just won.
    void ShowMarker(Logic::PlayerProfile& profile, const std::vector<MapButton*>& buttons);
    /// Shows only the page of the button, and stands the marker on it.
    void PlaceMarkerOn(MapButton& button);
    void ShowOnlyWorldOf(MapButton& button);
    void OpenPopup(int level);

    std::vector<Platform::Ref<Platform::SceneObject>> worlds;
    Platform::TweenHandle markerMove;
};

} // namespace Oozeway::View::Gui
