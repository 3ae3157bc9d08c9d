/*
 * Builds the settings window and carries its switches to and from the player profile. Opening the
 * window copies the profile's values into the toggles. A change goes the other way: sound and
 * music pass through StoreSwitch, which writes, saves and applies them, and tutorials through
 * their own helper. The methods check each reference before use, so a missing toggle, panel or
 * audio source is skipped. Play and Random level leave for another scene load.
 */
#include "screens/menu/main_menu.h"

#include "framework/loaders/scenes_loader.h"
#include "framework/services/container.h"
#include "platform/input/input.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/logic/player_profile.h"
#include "screens/menu/audio_switches.h"
#include "screens/tutorial/tutorial_lookup.h"

#include <optional>

namespace Oozeway::View::Gui {
namespace {

using namespace Platform::Kit;

// Looked up at each use and not kept; null while no profile is registered, which the callers
// check.
std::shared_ptr<Logic::PlayerProfile> Profile() {
    using Framekit::Services::Container;
    return Container::Contains<Logic::PlayerProfile>() ? Container::Get<Logic::PlayerProfile>() : nullptr;
}

/// A row of the options panel that is one switch: a round badge with the icon, the name, and the switch
/// picture whose "on" half is the toggle's check mark.
Platform::Toggle& SwitchRow(Platform::Transform& parent, std::string id, const Platform::RectLayout& place,
                            const std::string& icon, std::string name) {
    Platform::SceneObject& row =
        Identify(Panel(parent, "", place, "UI/panel_wide", Taps::Block), std::move(id));
    Platform::Transform& r = row.GetTransform();
    Picture(r, "UI/button_round", At(Anchor::Left, {60, 0}, {80, 80}));
    Picture(r, icon, At(Anchor::Left, {60, -2}, {48, 48}));
    Platform::Text& label = Label(r, std::move(name), At(Anchor::Left, {210, 0}, {180, 60}), 40, INK);
    label.SetAlignment(Platform::TextStyle::Align::Left);
    // The off picture is always there, and the toggle's graphic covers it while the switch is on,
    // so both need the same place and size.
    Picture(r, "UI/toggle_off", At(Anchor::Right, {-80, 0}, {120, 64}));
    auto& toggle = row.AddComponent<Platform::Toggle>();
    toggle.SetGraphic(&Picture(r, "UI/toggle_on", At(Anchor::Right, {-80, 0}, {120, 64})).GameObject());
    return toggle;
}

/// Writes the switch into the profile, saves it (the setter alone would lose the switch when the game
/// closes before the next save) and applies it; the switch, or none without a profile or toggle.
std::optional<bool> StoreSwitch(const Platform::Ref<Platform::Toggle>& toggle,
                                void (Logic::PlayerProfile::*store)(bool)) {
    auto profile = Profile();
    // The empty result lets a caller tell "nothing was stored" from a switch that was turned off.
    if (!profile || !toggle) {
        return std::nullopt;
    }
    ((*profile).*store)(toggle->IsOn());
    profile->SaveProfile();
    AudioSwitches::Apply(*profile);
    return toggle->IsOn();
}

} // namespace

MainMenu& MainMenu::Build(Platform::Transform& parent, Platform::AudioSource& tapSound,
                          Platform::AudioSource& music) {
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(parent, ID, {600, 860}, "Map/menu_panel", "Settings");
    Platform::Transform& window = frame.panel;
    auto& menu = frame.root.AddComponent<MainMenu>();
    menu.tapSound = Platform::Ref<Platform::AudioSource>(tapSound);
    menu.mainMusic = Platform::Ref<Platform::AudioSource>(music);
    // Rows 110 high centred at 62, 200 and 338 leave 28 between them and end at 393 of the panel's
    // 420.
    Platform::SceneObject& options = Panel(window, "Options", At(Anchor::Center, {0, -90}, {520, 420}));
    menu.optionsPanel = Platform::Ref<Platform::SceneObject>(options);
    Platform::Toggle& sound = SwitchRow(options.GetTransform(), SOUND_ID,
                                        At(Anchor::Top, {0, 62}, {500, 110}), "Icons/sound", "Sound");
    Platform::Toggle& musicSwitch = SwitchRow(options.GetTransform(), MUSIC_ID,
                                              At(Anchor::Top, {0, 200}, {500, 110}), "Icons/music", "Music");
    Platform::Toggle& tutorials =
        SwitchRow(options.GetTransform(), TUTORIALS_ID, At(Anchor::Top, {0, 338}, {500, 110}),
                  "Icons/tutorial", "Tutorials");
    menu.soundToggle = Platform::Ref<Platform::Toggle>(sound);
    menu.musicToggle = Platform::Ref<Platform::Toggle>(musicSwitch);
    menu.tutorialsToggle = Platform::Ref<Platform::Toggle>(tutorials);
    // The handlers check this reference, so a toggle that changes after the menu is gone does
    // nothing. They ignore the event's value because the change methods read the toggle itself.
    Platform::Ref<MainMenu> self(menu);
    tutorials.onValueChanged += [self](bool) {
        if (MainMenu* m = self.Get()) {
            m->OnTutorialsChange();
            m->TapSound();
        }
    };
    // The change is applied before the tap plays, so the tap already follows the new setting.
    sound.onValueChanged += [self](bool) {
        if (MainMenu* m = self.Get()) {
            m->OnSoundChange();
            m->TapSound();
        }
    };
    musicSwitch.onValueChanged += [self](bool) {
        if (MainMenu* m = self.Get()) {
            m->OnMusicChange();
            m->TapSound();
        }
    };

    Platform::Button& play =
        Button(window, PLAY_ID, At(Anchor::Bottom, {0, -90}, {280, 104}), "UI/button_green");
    Label(play.GetTransform(), "Play", Fill(), 46);
    OnClick(play, menu, &MainMenu::TapSound);
    OnClick(play, menu, &MainMenu::OnPlaylButton);
    Platform::Button& random =
        Button(window, RANDOM_LEVEL_ID, At(Anchor::Bottom, {0, -210}, {340, 100}), "UI/button_blue");
    Label(random.GetTransform(), "Random level", Fill(), 40);
    OnClick(random, menu, &MainMenu::TapSound);
    OnClick(random, menu, &MainMenu::OnRandomLevelButton);
    return menu;
}

// The back key hides only the options panel, so each opening has to turn it on again and reread
// the switches.
void MainMenu::Show() {
    BaseViewer::Show();
    OnOptionsShow();
}

void MainMenu::OnPlaylButton() {
    Services::ScenesLoader::LoadScene(MAP_SCENE, true);
}

void MainMenu::OnRandomLevelButton() {
    Services::ScenesLoader::LoadScene(RANDOM_LEVEL_SCENE, true);
}

void MainMenu::TapSound() {
    if (Platform::AudioSource* sound = tapSound.Get()) {
        sound->Play();
    }
}

void MainMenu::OnOptionsShow() {
    if (Platform::SceneObject* panel = optionsPanel.Get()) {
        panel->SetActive(true);
    }
    auto profile = Profile();
    if (!profile) {
        return;
    }
    // Filling in the switches must not count as the player changing them: the onValueChanged
    // handlers would store the values again and play the tap sound.
    if (Platform::Toggle* toggle = soundToggle.Get()) {
        toggle->SetIsOn(profile->IsSoundOn(), false);
    }
    if (Platform::Toggle* toggle = musicToggle.Get()) {
        toggle->SetIsOn(profile->IsMusicOn(), false);
    }
    if (Platform::Toggle* toggle = tutorialsToggle.Get()) {
        toggle->SetIsOn(Screens::TutorialsOn(*profile), false);
    }
}

// Turning music on also starts the source if it is not playing, while one already playing is not
// restarted. Without a profile StoreSwitch returns nothing, value_or makes that false, and no
// music starts.
void MainMenu::OnMusicChange() {
    std::optional<bool> on = StoreSwitch(musicToggle, &Logic::PlayerProfile::SetIsMusicOn);
    if (Platform::AudioSource* music = mainMusic.Get(); music && on.value_or(false) && !music->IsPlaying()) {
        music->Play();
    }
}

void MainMenu::OnSoundChange() {
    StoreSwitch(soundToggle, &Logic::PlayerProfile::SetIsSoundOn);
}

// Does not use StoreSwitch, because the tutorials switch is not a single profile setter;
// SetTutorialsOn does the saving.
void MainMenu::OnTutorialsChange() {
    auto profile = Profile();
    if (Platform::Toggle* toggle = tutorialsToggle.Get(); profile && toggle) {
        Screens::SetTutorialsOn(*profile, toggle->IsOn());
    }
}

void MainMenu::Start() {
    auto profile = Profile();
    if (profile) {
        AudioSwitches::Apply(*profile);
    }
    // Started whatever the music switch says, since the switch acts through the audio mix applied
    // above. The IsPlaying check keeps music that the map has already started from beginning
    // again.
    if (Platform::AudioSource* music = mainMusic.Get(); music && !music->IsPlaying()) {
        music->Play();
    }
}

void MainMenu::Update() {
    if (Platform::Input::GetButtonDown("Cancel")) {
        if (Platform::SceneObject* panel = optionsPanel.Get()) {
            panel->SetActive(false);
        }
    }
}

} // namespace Oozeway::View::Gui
