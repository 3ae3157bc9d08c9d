/*
 * Holds the process-wide service in a function-local static, empty until Use fills it; Current
 * lends it without passing on ownership.
 */
#include "platform/ads/mobile_ads.h"

namespace Platform::Ads {
namespace {

std::shared_ptr<IAdsService>& Installed() {
    static std::shared_ptr<IAdsService> service;
    return service;
}

} // namespace

void MobileAds::Use(std::shared_ptr<IAdsService> service) {
    Installed() = std::move(service);
}

IAdsService* MobileAds::Current() {
    return Installed().get();
}

} // namespace Platform::Ads
