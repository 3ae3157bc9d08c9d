#pragma once

#include "framework/view/viewer.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/place.h"
#include "platform/ui/selectable.h"

namespace Oozeway::View::Gui {

/// The main menu: a play control that loads "Map" and the options panel with the sound, music and
/// tutorials switches. A sound switch acts at once on every audio source of its kind; every switch is
/// saved with the profile, so it holds after a restart. The back key closes the options panel. Main
/// thread only.
class MainMenu : public Framekit::View::BaseViewer {
public:
    static constexpr const char* MAP_SCENE = "Map";
    static constexpr const char* ID = "MainMenu";
    static constexpr const char* PLAY_ID = "MainMenu/Play";
    /// Opens a generated level ("RandomLevel").
    static constexpr const char* RANDOM_LEVEL_ID = "MainMenu/RandomLevel";
    static constexpr const char* RANDOM_LEVEL_SCENE = "RandomLevel";
    static constexpr const char* SOUND_ID = "MainMenu/Sound";
    static constexpr const char* MUSIC_ID = "MainMenu/Music";
    static constexpr const char* TUTORIALS_ID = "MainMenu/Tutorials";

    Platform::Ref<Platform::SceneObject> optionsPanel;
    Platform::Ref<Platform::AudioSource> tapSound;
    Platform::Ref<Platform::AudioSource> mainMusic;
    /// Each shows its own check mark while on.
    Platform::Ref<Platform::Toggle> soundToggle;
    Platform::Ref<Platform::Toggle> musicToggle;
    /// On while a tutorial is still to be shown (Screens::TutorialsOn).
    Platform::Ref<Platform::Toggle> tutorialsToggle;

    /// The menu window under `parent` (a screen canvas), with its controls bound; hidden once its viewers
    /// controller files it. `tapSound` and `music` are the scene's click and music sources.
    static MainMenu& Build(Platform::Transform& parent, Platform::AudioSource& tapSound,
                           Platform::AudioSource& music);

    /// Opens the menu with its options panel.
    void Show() override;
    /// Bound to the play control.
    void OnPlaylButton();
    /// Loads the generated-level scene.
    void OnRandomLevelButton();
    void TapSound();
    /// Opens the options panel with the switches as the profile has them.
    void OnOptionsShow();
    /// Bound to the music switch: stores it in the profile (saved) and applies it at once.
    void OnMusicChange();
    /// Bound to the sound switch: the same for sound effects.
    void OnSoundChange();
    /// Bound to the tutorials switch: on, every tutorial shows again before its level; off, none does
    /// (Screens::SetTutorialsOn, saved).
    void OnTutorialsChange();

protected:
    void Start() override;
    void Update() override;
};

} // namespace Oozeway::View::Gui
