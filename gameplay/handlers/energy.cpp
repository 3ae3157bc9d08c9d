/*
 * Both functions look the PlayerProfile up in the Container on every call and keep no copy, so
 * they follow whichever profile is registered at that moment.
 */
#include "gameplay/handlers/energy.h"

#include "framework/services/container.h"
#include "progress/logic/player_profile.h"

namespace Oozeway::Logic {

using Framekit::Services::Container;

int Energy::Amount() {
    if (!Container::Contains<PlayerProfile>()) {
        return 0;
    }
    return Container::Get<PlayerProfile>()->EnergyAmount();
}

bool Energy::SpendOne() {
    if (!Container::Contains<PlayerProfile>()) {
        return false;
    }
    auto profile = Container::Get<PlayerProfile>();
    // An amount of 1 is spent down to 0; the next call returns false.
    if (profile->EnergyAmount() <= 0) {
        return false;
    }
    profile->SetEnergyAmount(profile->EnergyAmount() - 1);
    return true;
}

} // namespace Oozeway::Logic
