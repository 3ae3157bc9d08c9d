#pragma once

#include <string>

namespace Platform {
class Engine;
}

namespace Oozeway::App {

/// The game's ads for one run, on the desktop and in the browser alike: the sandbox service with its TEST
/// reward key from the assets, its loads as `loads` says ("normal", "fail", "slow"; "off": no ads service),
/// and the ads controller. The caller clears the service (MobileAds::Use(nullptr)) before the engine goes.
/// Main thread only.
void InstallAds(Platform::Engine& engine, const std::string& loads);

} // namespace Oozeway::App
