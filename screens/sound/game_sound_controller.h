#pragma once

#include "gameplay/sound/game_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

#include <array>
#include <cstddef>

namespace Oozeway::Sound {

/// The audio of a level scene: the level music and every effect puzzle play, the display and the
/// windows start and stop through GameSounds. The first controller created while no live one exists is
/// the Instance and registers itself with GameSounds; a second one stays a plain component. The music
/// follows the profile's music switch and every effect its sound switch, at the start and whenever a
/// switch changes while the level runs; without a profile everything is silent. Main thread only.
class GameSoundController : public Platform::Component, public IGameSounds {
public:
    Platform::Ref<Platform::AudioSource> mainMusic;
    Platform::Ref<Platform::AudioSource> fallingSound;
    Platform::Ref<Platform::AudioSource> teleportEnterSound;
    Platform::Ref<Platform::AudioSource> teleportExitSound;
    Platform::Ref<Platform::AudioSource> gateSound;
    Platform::Ref<Platform::AudioSource> stopSound;
    Platform::Ref<Platform::AudioSource> die;
    Platform::Ref<Platform::AudioSource> winSound;
    Platform::Ref<Platform::AudioSource> loseSound;
    Platform::Ref<Platform::AudioSource> tapSound;
    Platform::Ref<Platform::AudioSource> starCollected;

    /// The controller of the current level scene, or null.
    static GameSoundController* Instance();

    /// Enables the music exactly while the profile's music switch is on.
    void SetMusicState();
    /// Enables every effect exactly while the profile's sound switch is on.
    void SetSoundState();

    /// The source of a sound; null when the scene has none.
    Platform::AudioSource* Source(GameSound sound) const;
    void Play(GameSound sound) override;
    void Stop(GameSound sound) override;
    bool IsPlaying(GameSound sound) const override;

protected:
    void Awake() override;
    /// Applies the switches, then starts the music.
    void Start() override;
    /// Follows a switch changed during the level (the options, a test): the music that was wanted
    /// resumes when it is switched on again.
    void Update() override;

private:
    struct Switches {
        bool music = false;
        bool sound = false;
        bool operator==(const Switches&) const = default;
    };
    static Switches ProfileSwitches();
    void Apply(Switches switches);

    Switches applied;
    // The music is wanted from the start until the level stops it (a death, the level's end).
    bool musicWanted = true;
};

} // namespace Oozeway::Sound
