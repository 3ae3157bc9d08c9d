#pragma once

#include "progress/logic/player_profile.h"

namespace Oozeway::View::Gui {

/// The profile's sound and music switches applied to every audio source at once (Platform::AudioMix).
/// Screens apply them when they show and whenever a switch changes. Main thread only.
class AudioSwitches {
public:
    static void Apply(const Logic::PlayerProfile& profile);
};

} // namespace Oozeway::View::Gui
