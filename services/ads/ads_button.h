#pragma once

#include "framework/view/viewer.h"
#include "platform/render/text.h"
#include "platform/scene/scheduler.h"
#include "platform/ui/place.h"
#include "platform/ui/selectable.h"

namespace Tartlings::View {

/// Offers the rewarded video where it is placed: its control ("AdsButton", text "300") is shown only
/// while AdsController has a video loaded, checked every frame while enabled, so before a load, after
/// a failed one and while a slow one runs it is simply not there. A press shows the video; what it pays
/// is credited by whoever listens to AdsController::RewardedNotify (the store). Main thread only.
class AdsButton final : public Framekit::View::BaseViewer {
public:
    static constexpr const char* ID = "AdsButton";
    /// The name of the reward's text inside the control.
    static constexpr const char* REWARD_TEXT = "Reward";

    /// May be unset. Left unset, the control is the child named ID and the text its child REWARD_TEXT;
    /// the control is what shows and hides.
    Platform::Ref<Platform::Text> rewardText;
    Platform::Ref<Platform::Button> getReward;

    /// A holder at `place` under `parent` with the control inside it (hidden until a video is loaded).
    static AdsButton& Build(Platform::Transform& parent, const Platform::RectLayout& place);

    void Show() override;
    void Hide() override;
    bool IsActive() const { return isActive; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Follow();

    Platform::Disposable updater;
    bool isActive = false;
};

} // namespace Tartlings::View
