#pragma once

namespace Oozeway::Logic {

/// The energy rules the level's controls share, over the PlayerProfile in the Container. Main thread
/// only.
class Energy {
public:
    /// The profile's energy; 0 without a profile.
    static int Amount();
    /// Takes one point from the profile's energy when it has any (the setter saves the profile); returns
    /// whether it did. Nothing without a profile, so energy never falls below zero.
    static bool SpendOne();
};

} // namespace Oozeway::Logic
