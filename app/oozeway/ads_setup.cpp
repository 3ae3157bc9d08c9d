/*
 * Picks the ads service for the run from one word and then makes sure the ads controller exists.
 * The service is set first, so the choice is already made when the controller comes, also when
 * that choice is no service.
 */
#include "app/oozeway/ads_setup.h"

#include "platform/ads/sandbox_ads_service.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "services/ads/ads_controller.h"

namespace Oozeway::App {

void InstallAds(Platform::Engine& engine, const std::string& loads) {
    if (loads == "off") {
        Platform::Ads::MobileAds::Use(nullptr);
    } else {
        Platform::Ads::SandboxAdsSettings settings;
        // A word that is neither "fail" nor "slow" gives normal loads, even a misspelt one.
        settings.loads = loads == "fail"   ? Platform::Ads::SandboxLoads::Fail
                         : loads == "slow" ? Platform::Ads::SandboxLoads::Slow
                                           : Platform::Ads::SandboxLoads::Normal;
        std::string keyFile = Platform::Assets::Root() + "/" + Platform::Ads::SANDBOX_REWARD_KEY_FILE;
        // A key that cannot be loaded is only logged; the service is still installed, with
        // `rewardKey` left at its default.
        if (auto key = Platform::Ads::LoadRewardKey(keyFile)) {
            settings.rewardKey = std::move(key).Value();
        } else {
            Platform::Log::Warning("Ads: " + key.ErrorMessage());
        }
        Platform::Ads::MobileAds::Use(std::make_shared<Platform::Ads::SandboxAdsService>(engine, settings));
    }
    Tartlings::Logic::AdsController::Ensure(engine);
}

} // namespace Oozeway::App
