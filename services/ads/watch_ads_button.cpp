/*
 * Builds a control that plays a video for energy and adds the confirmed amount to the player
 * profile. A press goes from OnClick to AdvertisementWorker::ShowVideo, and its answer comes back
 * through OnVideoWatched or the not-watched callback. An AdsButton on the holder handles
 * visibility, while isReady blocks a second press until an answer arrives.
 */
#include "services/ads/watch_ads_button.h"

#include "framework/services/container.h"
#include "platform/ui/kit.h"
#include "progress/logic/player_profile.h"
#include "services/ads/ads_button.h"
#include "services/ads/advertisement_worker.h"

namespace Tartlings::View {

using Framekit::Services::Container;

WatchAdsButton& WatchAdsButton::Build(Platform::Transform& parent, const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::SceneObject& holder = Panel(parent, "WatchAdHolder", place);
    Platform::Button& button = Button(holder.GetTransform(), ID, Fill(), "UI/button_yellow");
    Label(button.GetTransform(), "Watch", At(Anchor::Left, {30, 0}, {130, 60}), 36);
    Label(button.GetTransform(), "+5", At(Anchor::Right, {-110, 0}, {70, 60}), 40);
    Picture(button.GetTransform(), "Icons/Molniya", At(Anchor::Right, {-40, 0}, {50, 50}));
    auto& watch = button.GameObject().AddComponent<WatchAdsButton>();
    Platform::Kit::OnClick(button, watch, &WatchAdsButton::OnClick);
    // AdsButton follows the loaded video; its parts are given before it wakes, and with no press of
    // its own set, the press is this control's alone.
    holder.SetActive(false);
    auto& follow = holder.AddComponent<AdsButton>();
    // AdsButton looks for a child named by its own ID, which differs from this control's, so the
    // object to hide has to be handed over.
    follow.objectToHide = Platform::Ref<Platform::SceneObject>(button.GameObject());
    follow.hideOnCreate = false;
    holder.SetActive(true);
    return watch;
}

void WatchAdsButton::OnClick() {
    if (!isReady || !Container::Contains<Logic::AdvertisementWorker>()) {
        return;
    }
    // Cleared before ShowVideo, which can answer "not watched" before it returns when no video is
    // loaded. Clearing it afterwards would overwrite that answer and leave the control blocked.
    isReady = false;
    Platform::Ref<WatchAdsButton> self(*this);
    Container::Get<Logic::AdvertisementWorker>()->ShowVideo(
        [self](int energy) {
            if (WatchAdsButton* button = self.Get()) {
                button->OnVideoWatched(energy);
            }
        },
        [self] {
            if (WatchAdsButton* button = self.Get()) {
                button->isReady = true;
            }
        });
}

void WatchAdsButton::OnVideoWatched(int energy) {
    // Readiness returns even when no profile is registered to take the energy.
    isReady = true;
    if (Container::Contains<Oozeway::Logic::PlayerProfile>()) {
        auto profile = Container::Get<Oozeway::Logic::PlayerProfile>();
        // The grant is added to the current amount: with 3 held and 5 granted, 8 is set.
        profile->SetEnergyAmount(profile->EnergyAmount() + energy);
    }
}

} // namespace Tartlings::View
