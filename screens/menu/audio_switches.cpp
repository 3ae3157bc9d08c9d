/*
 * Turns the profile's two "on" switches into mute flags, hence the negations, one for each audio
 * kind.
 */
#include "screens/menu/audio_switches.h"

#include "platform/audio/audio_source.h"

namespace Oozeway::View::Gui {

void AudioSwitches::Apply(const Logic::PlayerProfile& profile) {
    Platform::AudioMix::SetMuted(Platform::AudioKind::Effect, !profile.IsSoundOn());
    Platform::AudioMix::SetMuted(Platform::AudioKind::Music, !profile.IsMusicOn());
}

} // namespace Oozeway::View::Gui
