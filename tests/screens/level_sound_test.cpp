/*
 * Plays levels in the display fixture and checks which sounds the player would hear after taps,
 * steps and changes of the profile's switches. A changed switch takes effect in the next frame, so
 * a frame runs between the change and the question to Audible, which reads the source held by the
 * current controller. The switches belong to the profile and not to the controller, so a level
 * whose profile is gone from the container is a case of its own.
 */
#include "gameplay/sound/game_sounds.h"
#include "screens/sound/game_sound_controller.h"
#include "tests/screens/level_display_fixture.h"

using Oozeway::Sound::GameSound;
using Oozeway::Sound::GameSoundController;

namespace {

struct LevelSoundTest : Oozeway::Testing::LevelDisplayTest {
    // The instance is looked up on each call, so a case that opens a new level gets that level's
    // controller.
    GameSoundController& Sounds() {
        GameSoundController* controller = GameSoundController::Instance();
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    /// What the player hears of a sound now.
    bool Audible(GameSound sound) {
        // A sound without a source counts as silent.
        Platform::AudioSource* source = Sounds().Source(sound);
        return source && source->IsAudible();
    }
};

} // namespace

TEST_F(LevelSoundTest, TheSwitchesSilenceTheMusicAndTheEffectsFromTheStartAndAtOnceWhenChanged) {
    struct Case {
        bool music;
        bool sound;
    };
    // Both switches off is covered as well: the first case, true and true, flips to false and
    // false below.
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound);
        auto player = std::make_shared<Oozeway::Logic::PlayerProfile>();
        player->SetIsMusicOn(c.music);
        player->SetIsSoundOn(c.sound);
        Open(4, 0, 0, player);
        EXPECT_EQ(Audible(GameSound::MainMusic), c.music) << "from the level's first frame";
        Tap("Hint");
        EXPECT_EQ(Audible(GameSound::TapSound), c.sound) << "every control clicks";
        Oozeway::Sound::GameSounds::Play(GameSound::StarCollected);
        EXPECT_EQ(Audible(GameSound::StarCollected), c.sound)
            << "the star's sound is an effect like any other";

        // Flipped while the level runs, the switches hold from the next frame.
        profile->SetIsMusicOn(!c.music);
        profile->SetIsSoundOn(!c.sound);
        host->RunFrame();
        EXPECT_EQ(Audible(GameSound::MainMusic), !c.music) << "the music goes on where it is";
        Tap("Hint");
        EXPECT_EQ(Audible(GameSound::TapSound), !c.sound);
    }
}

TEST_F(LevelSoundTest, TheLevelsEndStopsTheMusicAndPlaysItsSoundAndTheMusicStaysStopped) {
    Open(4, 1); // the first step reaches the step limit
    ASSERT_TRUE(Audible(GameSound::MainMusic));
    StepRight();
    host->RunSeconds(Oozeway::Logic::LevelController::LOSE_WINDOW_DELAY + 0.1);
    EXPECT_FALSE(Audible(GameSound::MainMusic));
    EXPECT_TRUE(Audible(GameSound::LoseSound));
    // One frame runs with the music off and one with it on, so the controller meets both changes;
    // without the first frame the switch would look untouched.
    profile->SetIsMusicOn(false);
    host->RunFrame();
    profile->SetIsMusicOn(true);
    host->RunFrame();
    EXPECT_FALSE(Audible(GameSound::MainMusic)) << "a switch does not restart what the level stopped";
}

TEST_F(LevelSoundTest, TheFirstControllerIsTheInstanceAndWithoutAProfileTheLevelIsSilent) {
    Open(4);
    GameSoundController& first = Sounds();
    auto& second = host->GetEngine().CreateObject("Another").AddComponent<GameSoundController>();
    host->RunFrame();
    EXPECT_EQ(GameSoundController::Instance(), &first);
    EXPECT_NE(&second, &first);

    Framekit::Services::Container::Remove<Oozeway::Logic::PlayerProfile>();
    host->RunFrame();
    EXPECT_FALSE(Audible(GameSound::MainMusic));
    Tap("Hint");
    EXPECT_FALSE(Audible(GameSound::TapSound));
}

TEST_F(LevelSoundTest, EveryControlOfTheDisplayClicks) {
    Open(4);
    StepRight(); // the undo control shows
    // Pause has to come before PauseWindow/Resume, because its tap opens that window.
    for (const char* id : {"Undo", "Hint", "Destroyer", "Pause", "PauseWindow/Resume"}) {
        SCOPED_TRACE(id);
        // Silences the click of the previous tap, which could otherwise pass for this one.
        Sounds().Stop(GameSound::TapSound);
        Tap(id);
        EXPECT_TRUE(Audible(GameSound::TapSound));
    }
}
