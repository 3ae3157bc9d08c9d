/*
 * Forwards sound requests to the one registered IGameSounds, looking it up afresh on each call, so
 * that an absent or destroyed one turns the request into nothing.
 */
#include "gameplay/sound/game_sounds.h"

#include "gameplay/helpers/interface_ref.h"

namespace Oozeway::Sound {
namespace {

// A function-local static is built on first use, so Set may run even during the static
// initialisation of another file.
Platform::Ref<IGameSounds>& Current() {
    static Platform::Ref<IGameSounds> sounds;
    return sounds;
}

} // namespace

void GameSounds::Set(IGameSounds* sounds) {
    Current() = Helpers::InterfaceRef(sounds);
}

void GameSounds::Play(GameSound sound) {
    if (IGameSounds* sounds = Current().Get()) {
        sounds->Play(sound);
    }
}

void GameSounds::PlayUnlessPlaying(GameSound sound) {
    if (IGameSounds* sounds = Current().Get(); sounds && !sounds->IsPlaying(sound)) {
        sounds->Play(sound);
    }
}

void GameSounds::Stop(GameSound sound) {
    if (IGameSounds* sounds = Current().Get()) {
        sounds->Stop(sound);
    }
}

void GameSounds::StopIfPlaying(GameSound sound) {
    if (IGameSounds* sounds = Current().Get(); sounds && sounds->IsPlaying(sound)) {
        sounds->Stop(sound);
    }
}

} // namespace Oozeway::Sound
