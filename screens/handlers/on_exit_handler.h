#pragma once

#include "platform/scene/component.h"

namespace Oozeway::Logic {

/// The level's exit control ("Exit" on the final lose panel): leaves for the map without spending
/// energy (the lost level has paid already). Main thread only.
class OnExitHandler : public Platform::Component {
public:
    static constexpr const char* ID = "Exit";

    /// The click sound unless it plays, the profile's restart count back to 0, then "Map".
    void OnExit();
};

} // namespace Oozeway::Logic
