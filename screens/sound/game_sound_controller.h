#pragma once

#include "gameplay/sound/game_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

namespace Oozeway::Sound {

/// The audio of a level scene: the level music and every effect puzzle play, the display and the
/// windows start and stop through GameSounds. The first controller created while no live one exists is
/// the Instance and registers itself with GameSounds; a second one stays a plain component. It applies
/// the profile's switches (the music switch to the music, the sound switch to every effect) when the
/// scene starts and, within a frame, whenever one changes while the level runs; without a profile the
/// level is silent. Main thread only.
class GameSoundController : public Platform::Component, public IGameSounds {
public:
    /// The music's source must be of AudioKind::Music, the others of AudioKind::Effect.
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

    /// The source of a sound; null when the scene has none.
    Platform::AudioSource* Source(GameSound sound) const;
    void Play(GameSound sound) override;
    void Stop(GameSound sound) override;
    bool IsPlaying(GameSound sound) const override;

protected:
    void Awake() override;
    /// Applies the switches, then starts the music.
    void Start() override;
    /// Follows a switch changed during the level (the options, a test).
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
};

} // namespace Oozeway::Sound
