#pragma once

#include "framework/view/viewer.h"
#include "gameplay/outcome/window_data.h"
#include "platform/render/text.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/selectable.h"
#include "screens/views/tweens.h"

#include <vector>

namespace Oozeway::View::Gui {

/// The won level's window: the stars appear one by one, the coin reward "+{0}" swings in, and Next
/// sends the coins flying to the window's coin counter, then (after the interstitial of every third
/// level) loads "Map" with the next level current. A reward of no coins (the backend refused or failed
/// it) shows no reward and sends no coins. Displayed with WinWindowData by the level controller once the
/// reward service answered or refused. Main thread only.
class WinWindow final : public Framekit::View::BaseTargetViewer<WinWindowData> {
public:
    static constexpr const char* ID = "WinWindow";
    static constexpr const char* NEXT_ID = "WinWindow/Next";
    static constexpr const char* REWARD_ID = "WinWindow/Reward";
    static constexpr const char* COINS_ID = "WinWindow/Coins";
    /// Seconds from the show to the reward; from the coins' arrival to the map.
    static constexpr float REWARD_DELAY = 0.6f;
    static constexpr float MAP_DELAY = 0.5f;

    /// The filled stars, left to right, each over its empty slot.
    std::vector<Platform::Ref<Platform::SceneObject>> stars;
    float starShowingDelay = 1;
    float delayBeforeNextStar = 1;
    /// May be unset: then no reward text.
    Platform::Ref<Platform::Text> rewardCoinsText;
    /// Deactivated when this window shows.
    Platform::Ref<Platform::SceneObject> pauseWindow;
    Platform::Ref<TweenSequence> coinsTween;
    Platform::Ref<Platform::Kit::CounterText> coinsCounter;
    /// Where the coins fly: the coin counter's picture.
    Platform::Ref<Platform::SceneObject> coinsTarget;
    Platform::Ref<Platform::Button> nextButton;
    /// The profile's lastLevelIndex when the scene was built, so that Next knows whether this win
    /// completed a new level.
    int lastLevel = 0;

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static WinWindow& Build(Platform::Transform& parent);

    using BaseTargetViewer<WinWindowData>::Show;
    void Show(WinWindowData* target) override;
    /// The next control; ignored while the coins fly.
    void OnNext();
    /// Whether the coins are flying (Next was pressed).
    bool CoinAnimation() const { return coinAnimation; }

private:
    void ShowReward();
    Platform::Routine ShowStars(int count);
    void OnCoinsArrived();

    bool coinAnimation = false;
    bool leaving = false;
};

} // namespace Oozeway::View::Gui
