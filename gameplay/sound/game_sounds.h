#pragma once

#include "platform/scene/object.h"

#include <cstdint>

namespace Oozeway::Sound {

/// The level scene's sound effects and music that puzzle play starts and stops.
enum class GameSound : std::int32_t {
    MainMusic,
    FallingSound,
    TeleportEnterSound,
    TeleportExitSound,
    GateSound,
    StopSound,
    Die,
    StarCollected,
    /// The level's end and the shared click of every control.
    WinSound,
    LoseSound,
    TapSound,
};

/// The audio of a level scene, as the scene's sound controller provides it.
class IGameSounds {
public:
    virtual ~IGameSounds() = default;
    /// Plays, stops and asks about one source.
    virtual void Play(GameSound sound) = 0;
    virtual void Stop(GameSound sound) = 0;
    virtual bool IsPlaying(GameSound sound) const = 0;
};

/// Where puzzle play reaches the level's sound. The scene's sound controller registers itself with Set;
/// without one (headless play, tests without sound) every call does nothing. Main thread only.
class GameSounds {
public:
    /// `sounds` must be a scene component (or another engine object); it is forgotten once destroyed.
    static void Set(IGameSounds* sounds);
    /// Forward to the registered sounds; nothing without them.
    static void Play(GameSound sound);
    static void PlayUnlessPlaying(GameSound sound);
    static void Stop(GameSound sound);
    static void StopIfPlaying(GameSound sound);
};

} // namespace Oozeway::Sound
