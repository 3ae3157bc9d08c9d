/*
 * Checks what audio sources report about playing and being audible, both with and without an open
 * device. Frames of the headless host stand for elapsed time, so the end of a clip is reached by
 * running about its length times 60 frames. The device, the mute switches and the SDL_AUDIODRIVER
 * variable are shared by the whole process, so tests that change them set the variable before
 * opening the device and put things back at the end.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

class AudioTest : public ::testing::Test {
protected:
    HeadlessHost host; // 60 frames a second of real time
    Engine& engine = host.GetEngine();
    SceneObject& object = engine.CreateObject("Sounds");
};

} // namespace

TEST_F(AudioTest, EveryGameSoundIsThereWithItsLength) {
    for (const char* name : {"level_music", "map_music", "stop", "gate", "die", "falling", "teleport_enter",
                             "teleport_exit", "win", "lose", "star", "tap", "undo1", "undo2"}) {
        auto clip = AudioClip::Find(std::string("sounds/") + name);
        // Guards the dereferences below, as Find gives an empty optional for an unknown clip.
        ASSERT_TRUE(clip.has_value()) << name;
        EXPECT_GT(clip->duration, 0.05) << name;
        EXPECT_LT(clip->duration, 30) << name;
    }
}

TEST_F(AudioTest, IsPlayingLastsAsLongAsTheClip) {
    auto& tap = object.AddComponent<AudioSource>("sounds/win");
    double length = AudioClip::Find("sounds/win")->duration;
    EXPECT_FALSE(tap.IsPlaying());
    tap.Play();
    EXPECT_TRUE(tap.IsPlaying());
    // The product is truncated, then two frames are taken off. A clip of 1.51 s gives 90 - 2 = 88
    // frames, or 1.467 s, which is still inside it; the four frames below bring it to 92, or 1.533
    // s, which is past the end.
    host.RunFrames(static_cast<int>(length * 60) - 2);
    EXPECT_TRUE(tap.IsPlaying());
    host.RunFrames(4);
    EXPECT_FALSE(tap.IsPlaying());

    // The last argument makes the source loop, so it is Stop that ends it and not the clip's
    // length.
    auto& music = object.AddComponent<AudioSource>("sounds/tap", 0.5f, true);
    music.Play();
    host.RunFrames(30);
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioTest, ADisabledSourceMakesNoSound) {
    auto& source = object.AddComponent<AudioSource>("sounds/level_music", 1, true);
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    object.SetActive(false); // disabling stops it
    EXPECT_FALSE(source.IsPlaying());
    // The source itself is still enabled here; it is the inactive object that keeps it from
    // playing.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, AMissingClipIsReportedAndNeverPlays) {
    // Opened before the source is added, so the warning is caught whether it comes from adding the
    // component or from Play.
    LogCapture log;
    auto& source = object.AddComponent<AudioSource>("sounds/nothing");
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains(LogType::Warning, "AudioSource: no sound file for 'sounds/nothing'."));
}

TEST_F(AudioTest, NoDeviceMeansSilenceNotFailure) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer that getenv returned. Afterwards the
    // pointer serves just as a flag for whether the variable was set.
    std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    auto& source = object.AddComponent<AudioSource>("sounds/gate");
    source.Play();
    // A source with no device behind it still counts as playing, so code that waits for a sound to
    // finish behaves the same.
    EXPECT_TRUE(source.IsPlaying());
    AudioDevice::Close();
    if (saved) {
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST_F(AudioTest, ADummyDevicePlaysThroughTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioDevice::Open());
    auto& source = object.AddComponent<AudioSource>("sounds/star");
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // One second of frames, so the clip must be shorter than that for the next check to hold.
    host.RunFrames(60);
    EXPECT_FALSE(source.IsPlaying());
    // Starts a source that has already run out, then stops it with no frame in between.
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    AudioDevice::Close();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, TheSwitchesSilenceEverySourceOfTheirKindAtOnceAndKeepItsTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioDevice::Open());
    auto& music = object.AddComponent<AudioSource>("sounds/map_music", 0.6f, true);
    music.SetKind(AudioKind::Music);
    // Keeps its default kind, which is Effect: muting Music leaves it audible and muting Effect
    // below silences it.
    auto& tap = object.AddComponent<AudioSource>("sounds/tap");
    music.Play();
    tap.Play();
    AudioMix::SetMuted(AudioKind::Music, true);
    // Muting changes what is heard, not the playing state, so the two queries differ from here on.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsAudible());
    EXPECT_TRUE(tap.IsAudible());

    // A source started while its kind is muted is silent from the start; unmuting brings both back.
    auto& second = object.AddComponent<AudioSource>("sounds/level_music", 1, true);
    second.SetKind(AudioKind::Music);
    second.Play();
    EXPECT_FALSE(second.IsAudible());
    AudioMix::SetMuted(AudioKind::Effect, true);
    EXPECT_FALSE(tap.IsAudible());
    // Effects stay muted while music comes back, which shows that the two switches are
    // independent.
    AudioMix::SetMuted(AudioKind::Music, false);
    EXPECT_TRUE(music.IsAudible());
    EXPECT_TRUE(second.IsAudible());
    // The switches outlive the device: they hold for what plays after it reopens.
    AudioDevice::Close();
    EXPECT_TRUE(AudioMix::IsMuted(AudioKind::Effect));
    // Resets the switch so that effects in later tests do not start out muted.
    AudioMix::SetMuted(AudioKind::Effect, false);
    unsetenv("SDL_AUDIODRIVER");
}
