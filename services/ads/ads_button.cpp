/*
 * Builds a control that offers a rewarded video and keeps its visibility in step with
 * AdsController. Build makes the holder and its children, Awake finds those children by name, and
 * OnEnable starts a per-frame poll. The poll runs Follow, which calls Show or Hide when the loaded
 * state and isActive disagree.
 */
#include "services/ads/ads_button.h"

#include "platform/scene/engine.h"
#include "platform/ui/kit.h"
#include "services/ads/ads_controller.h"

namespace Tartlings::View {

AdsButton& AdsButton::Build(Platform::Transform& parent, const Platform::RectLayout& place) {
    using namespace Platform::Kit;
    Platform::SceneObject& holder = Panel(parent, "AdsButtonHolder", place);
    Platform::Button& button = Button(holder.GetTransform(), ID, Fill(), "UI/button_yellow");
    Picture(button.GetTransform(), "Icons/coin", At(Anchor::Left, {50, 0}, {64, 64}));
    Label(button.GetTransform(), "", At(Anchor::Left, {140, 0}, {100, 64}), 44)
        .GameObject()
        .SetName(REWARD_TEXT);
    Label(button.GetTransform(), "Watch", At(Anchor::Right, {-80, 0}, {140, 64}), 36);
    // Added last: it takes its parts when it wakes, which may be at once.
    auto& ads = holder.AddComponent<AdsButton>();
    ads.hideOnCreate = false;
    return ads;
}

void AdsButton::Awake() {
    Platform::Transform* control = GetTransform().Find(ID);
    // A part assigned before waking wins over the lookup. WatchAdsButton relies on this by setting
    // objectToHide itself.
    if (control && !getReward) {
        getReward = Platform::Ref<Platform::Button>(control->GameObject().GetComponent<Platform::Button>());
    }
    if (control && !objectToHide) {
        objectToHide = Platform::Ref<Platform::SceneObject>(control->GameObject());
    }
    if (Platform::Transform* text = control ? control->Find(REWARD_TEXT) : nullptr; text && !rewardText) {
        rewardText = Platform::Ref<Platform::Text>(text->GameObject().GetComponent<Platform::Text>());
    }
    BaseViewer::Awake();
}

void AdsButton::Show() {
    BaseViewer::Show();
    if (Platform::Text* text = rewardText.Get()) {
        text->SetText("300");
    }
    isActive = true;
}

void AdsButton::Hide() {
    isActive = false;
    BaseViewer::Hide();
}

void AdsButton::OnEnable() {
    // Drops the poll of an earlier enable, so enabling again does not leave two running.
    updater.Dispose();
    // Resets isActive to false, so the first Follow that finds a loaded video sees a change and
    // calls Show.
    Hide();
    if (Platform::Button* button = getReward.Get()) {
        // Without the clear, each enable would add another handler and one press would call
        // ShowRewarded several times. Handlers added elsewhere before the enable are dropped too.
        button->onClick.Clear();
        button->onClick += [] {
            if (Logic::AdsController* controller = Logic::AdsController::Instance()) {
                controller->ShowRewarded();
            }
        };
    }
    updater = GameObject().GetEngine().GetScheduler().EveryUpdate([self = Platform::Ref<AdsButton>(*this)] {
        if (AdsButton* button = self.Get()) {
            button->Follow();
        }
    });
}

void AdsButton::Follow() {
    Logic::AdsController* controller = Logic::AdsController::Instance();
    bool loaded = controller && controller->RewardedLoaded();
    // Acts on changes alone: loaded with isActive already true does nothing, so SetText is not
    // repeated every frame.
    if (loaded && !isActive) {
        Show();
    } else if (!loaded && isActive) {
        Hide();
    }
}

void AdsButton::OnDisable() {
    updater.Dispose();
}

void AdsButton::OnDestroy() {
    updater.Dispose();
}

} // namespace Tartlings::View
