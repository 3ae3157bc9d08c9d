#pragma once

#include "framework/view/viewer.h"
#include "gameplay/level_data/field_data.h"
#include "platform/audio/audio_source.h"
#include "platform/render/text.h"
#include "screens/counters/sweets_panel.h"
#include "screens/map/map_stars_viewer.h"

namespace Oozeway::View::Gui {

/// The level a LevelStartPopup opens for (the level number, from 1).
struct LevelStartPopupData : Framekit::View::Displayable {
    int LevelIndex = 0;

    explicit LevelStartPopupData(int levelIndex) : LevelIndex(levelIndex) {}
};

/// The popup a level button opens: the level's number, how many sweets of each colour it holds,
/// the best stars won on it, and the controls to play or close. Play needs a point of energy (it costs
/// none); with none it opens the not-enough-energy window, which starts the level once the player has
/// energy again. Main thread only.
class LevelStartPopup : public Framekit::View::BaseTargetViewer<LevelStartPopupData> {
public:
    static constexpr const char* TUTORIAL_SCENE = "Tutorial";
    static constexpr const char* LEVEL_SCENE = "LevelTemplate";
    static constexpr const char* ID = "LevelStartPopup";
    static constexpr const char* PLAY_ID = "LevelStartPopup/Play";
    static constexpr const char* CLOSE_ID = "LevelStartPopup/Close";

    Platform::Ref<Platform::Text> levelLabel;
    Platform::Ref<SweetsPanel> sweetsPanel;
    /// The level's best result; may be unset.
    Platform::Ref<MapStarsViewer> starsViewer;
    Platform::Ref<Platform::AudioSource> tapSound;

    /// The popup under `parent` (a screen canvas) with its colour panel, best stars and bound controls
    /// (each plays `tapSound`); hidden once its viewers controller files it.
    static LevelStartPopup& Build(Platform::Transform& parent, Platform::AudioSource& tapSound);

    using BaseTargetViewer<LevelStartPopupData>::Show;
    /// Sends "Screen_lvl_start", opens with the level, shows its best stars, and fills the colour panel
    /// with the sweets of each colour in the level file of the data folder ("Level{N}"; a missing or
    /// unreadable file shows no colour).
    void Show(LevelStartPopupData* data) override;
    /// Bound to the play control.
    void OnPlayButtonClicked();
    /// Bound to the controls.
    void TapSound();
    /// Bound to the close control: sends "Close_lvl_button", then hides.
    void Close();
    /// Saves the profile, makes the level the current one, and loads "Tutorial" when the level has a tutorial
    /// the player has not seen (TutorialToShow), else "LevelTemplate", behind the fade. Nothing without a
    /// level.
    void OnLevelReady();

    /// How many sweets (exits) of the colour the level holds.
    static int CountSweets(const ::Logic::LevelGeneration::FieldData& level, Logic::Slimes::SlimeColor color);
    /// Whether a tutorial step targets the level.

private:
    void ShowSweets(SweetsPanel& panel, int level);
};

} // namespace Oozeway::View::Gui
