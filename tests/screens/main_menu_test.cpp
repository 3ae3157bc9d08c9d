/*
 * Opens the map and flips the switches in its settings menu by taps. After a tap the tests compare
 * the live profile or the toggle with the profile read back from storage and, for music and sound,
 * with what can be heard. The mute state in AudioMix outlives a map, so the check that a new map
 * applies the saved switches has to change that state first.
 */
#include "map_fixture.h"
#include "platform/scene/scene_object.h"
#include "progress/logic/services/saver_and_loader.h"
#include "screens/menu/main_menu.h"

using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;
using Oozeway::View::Gui::MainMenu;
using Platform::AudioKind;
using Platform::AudioMix;

namespace {

struct MainMenuTest : MapTest {
    // Takes the first source of the kind on the MapSounds object, and throws when there is none,
    // as there is nothing to refer to.
    Platform::AudioSource& Source(AudioKind kind) {
        for (auto* source : Widget("MapSounds").GetComponents<Platform::AudioSource>()) {
            if (source->Kind() == kind) {
                return *source;
            }
        }
        throw std::logic_error("no source of that kind");
    }
    // Reads storage anew, so a change made only in the live profile does not show here.
    PlayerProfile Stored() { return SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY); }
};

} // namespace

TEST_F(MainMenuTest, TheSwitchesActAtOnceOnEverySourceAndAreSaved) {
    OpenMap();
    Platform::AudioSource& music = Source(AudioKind::Music);
    ASSERT_TRUE(music.IsAudible()) << "the map's music plays";
    EXPECT_EQ(Visible(MainMenu::ID), nullptr);
    ASSERT_TRUE(Tap("Settings"));
    ASSERT_NE(Visible(MainMenu::ID), nullptr);

    ASSERT_TRUE(Tap(MainMenu::MUSIC_ID));
    EXPECT_FALSE(profile->IsMusicOn());
    EXPECT_FALSE(Stored().IsMusicOn()) << "saved at once";
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsAudible()) << "silent at once, still in time";
    EXPECT_TRUE(Source(AudioKind::Effect).IsAudible()) << "the click of the tap is a sound, not music";

    ASSERT_TRUE(Tap(MainMenu::SOUND_ID));
    EXPECT_FALSE(profile->IsSoundOn());
    EXPECT_FALSE(Stored().IsSoundOn());
    EXPECT_TRUE(AudioMix::IsMuted(AudioKind::Effect));
    ASSERT_TRUE(Tap(MainMenu::MUSIC_ID));
    EXPECT_TRUE(profile->IsMusicOn());
    EXPECT_TRUE(music.IsAudible());
    EXPECT_FALSE(Source(AudioKind::Effect).IsAudible());

    // The next map applies the stored switches, and the menu opens with them.
    int loaded = 0;
    Engine().Scenes().SceneLoaded += [&loaded](const Platform::SceneInfo&) { ++loaded; };
    ASSERT_TRUE(Tap(MainMenu::PLAY_ID));
    RunFade();
    EXPECT_EQ(loaded, 1);
    // Lifts the mute by hand, so the check after OpenMap passes only if the new map mutes the
    // effects from the stored profile.
    AudioMix::SetMuted(AudioKind::Effect, false);
    // A new profile made from storage carries over only what was saved.
    profile = std::make_shared<PlayerProfile>(Stored());
    OpenMap();
    EXPECT_TRUE(AudioMix::IsMuted(AudioKind::Effect));
    EXPECT_FALSE(AudioMix::IsMuted(AudioKind::Music));
    ASSERT_TRUE(Tap("Settings"));
    auto toggles = Widget(MainMenu::ID).GetComponentsInChildren<Platform::Toggle>(false);
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_FALSE(toggles[0]->IsOn()) << "sound";
    EXPECT_TRUE(toggles[1]->IsOn()) << "music";

    // The back key closes the options panel.
    host->PressBack();
    host->RunFrame();
    EXPECT_EQ(Visible(MainMenu::SOUND_ID), nullptr);
    RunFade();
}

TEST_F(MainMenuTest, TheTutorialsSwitchShowsEveryTutorialAgainOrNone) {
    // Marked before the map opens, so the menu starts with this switch off.
    profile->MarkTutorialSeen(TUTORIAL_LEVEL);
    OpenMap();
    ASSERT_TRUE(Tap("Settings"));
    auto* toggle = Widget(MainMenu::TUTORIALS_ID).GetComponent<Platform::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsOn()) << "the table's one tutorial is seen: none to come";

    // The switch runs opposite to the mark: turning it on clears the mark, turning it off sets it.
    ASSERT_TRUE(Tap(MainMenu::TUTORIALS_ID));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FALSE(Stored().IsTutorialSeen(TUTORIAL_LEVEL)) << "it shows again, saved at once";
    ASSERT_TRUE(Tap(MainMenu::TUTORIALS_ID));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(Stored().IsTutorialSeen(TUTORIAL_LEVEL)) << "switched off, it counts as seen";
}
