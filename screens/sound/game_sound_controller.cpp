/*
 * Plays a level's sounds by their GameSound value and keeps the audio mix in line with the
 * profile's switches. Awake claims the shared instance, Start sets the mix and begins the music,
 * and Update then polls the profile for changes. Play, Stop and IsPlaying all find their source
 * through Source.
 */
#include "screens/sound/game_sound_controller.h"

#include "framework/services/container.h"
#include "progress/logic/player_profile.h"

namespace Oozeway::Sound {
namespace {

using Platform::AudioKind;
using Platform::AudioMix;
using Platform::AudioSource;

// Holds a reference that tests as empty once its controller is gone, which lets the next level's
// controller take over in Awake.
Platform::Ref<GameSoundController>& TheInstance() {
    static Platform::Ref<GameSoundController> instance;
    return instance;
}

} // namespace

GameSoundController* GameSoundController::Instance() {
    return TheInstance().Get();
}

void GameSoundController::Awake() {
    if (!TheInstance()) {
        TheInstance() = Platform::Ref<GameSoundController>(*this);
        GameSounds::Set(this);
    }
}

GameSoundController::Switches GameSoundController::ProfileSwitches() {
    using Framekit::Services::Container;
    if (!Container::Contains<Logic::PlayerProfile>()) {
        // Both switches default to false, so a missing profile mutes both kinds.
        return {};
    }
    auto profile = Container::Get<Logic::PlayerProfile>();
    return {profile->IsMusicOn(), profile->IsSoundOn()};
}

void GameSoundController::Apply(Switches switches) {
    // The mix silences a kind at once, what plays and what starts later, and keeps the music's time.
    AudioMix::SetMuted(AudioKind::Music, !switches.music);
    AudioMix::SetMuted(AudioKind::Effect, !switches.sound);
    applied = switches;
}

void GameSoundController::Start() {
    // Applied without a comparison, because applied also starts with both switches false. With
    // both off in the profile, Update would see no difference and leave the mix as it was before
    // this scene. It also comes before Play, so muted music is not heard briefly.
    Apply(ProfileSwitches());
    if (AudioSource* music = mainMusic.Get(); music && !music->IsPlaying()) {
        music->Play();
    }
}

void GameSoundController::Update() {
    // Compares with the last applied pair, so the mix is touched only in a frame where a switch
    // differs from it.
    if (Switches now = ProfileSwitches(); !(now == applied)) {
        Apply(now);
    }
}

AudioSource* GameSoundController::Source(GameSound sound) const {
    switch (sound) {
    case GameSound::MainMusic:
        return mainMusic.Get();
    case GameSound::FallingSound:
        return fallingSound.Get();
    case GameSound::TeleportEnterSound:
        return teleportEnterSound.Get();
    case GameSound::TeleportExitSound:
        return teleportExitSound.Get();
    case GameSound::GateSound:
        return gateSound.Get();
    case GameSound::StopSound:
        return stopSound.Get();
    case GameSound::Die:
        return die.Get();
    case GameSound::StarCollected:
        return starCollected.Get();
    case GameSound::WinSound:
        return winSound.Get();
    case GameSound::LoseSound:
        return loseSound.Get();
    case GameSound::TapSound:
        return tapSound.Get();
    }
    // Reached for a value that matches no case. As with an unset source, Play and Stop then do
    // nothing and IsPlaying answers false.
    return nullptr;
}

void GameSoundController::Play(GameSound sound) {
    if (AudioSource* source = Source(sound)) {
        source->Play();
    }
}

void GameSoundController::Stop(GameSound sound) {
    if (AudioSource* source = Source(sound)) {
        source->Stop();
    }
}

bool GameSoundController::IsPlaying(GameSound sound) const {
    AudioSource* source = Source(sound);
    return source && source->IsPlaying();
}

} // namespace Oozeway::Sound
