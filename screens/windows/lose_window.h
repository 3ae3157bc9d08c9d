#pragma once

#include "framework/view/viewer.h"
#include "gameplay/outcome/window_data.h"
#include "platform/render/text.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/selectable.h"
#include "rules/played_level.h"
#include "screens/views/tweens.h"
#include "screens/windows/coins_offer.h"

#include <string>

namespace Oozeway::View::Gui {

class GamePauseWindow;
class LoadingOverlay;
class StoreView;

/// The lost level's window. For a level lost on its step limit or its clock it first offers 5 more
/// steps or 10 more seconds for 900 coins: Buy subtracts the coins on the backend (one idempotency key
/// per offer, see CoinsOffer) under the loading overlay, and only once the backend confirmed does the
/// level go on with what was bought; too few coins, a refusal or no answer grants nothing, tells the
/// player and opens the store. Giving up (or dying on spikes) is the final lose: it spends one energy
/// point at once, the energy icon flies off, and the panel offers Restart and Exit. Displayed with
/// LoseWindowData by the level controller. Main thread only.
class LoseWindow final : public Framekit::View::BaseTargetViewer<LoseWindowData> {
public:
    static constexpr const char* ID = "LoseWindow";
    static constexpr const char* BUY_ID = "LoseWindow/Buy";
    static constexpr const char* LOSE_ID = "LoseWindow/Lose";
    static constexpr const char* REASON_ID = "LoseWindow/Reason";
    static constexpr const char* COINS_ID = "LoseWindow/Coins";
    static constexpr const char* ENERGY_ID = "LoseWindow/Energy";
    /// The price in coins of 5 steps or 10 seconds, and what it buys.
    static constexpr int BOOSTER_COST = Rules::CONTINUE_PRICE;
    /// The backend's replay grants the same on finding the purchase in the moves (Rules::ReplayPlayed).
    static constexpr int STEPS_BOUGHT = Rules::CONTINUE_STEPS;
    static constexpr float SECONDS_BOUGHT = Rules::CONTINUE_SECONDS;
    /// What the player is told when a purchase did not go through.
    static constexpr const char* PURCHASE_REFUSED = "The purchase did not go through. Nothing was charged.";
    static constexpr const char* PURCHASE_UNANSWERED =
        "No answer from the server: nothing was bought yet. Trying again never charges twice.";

    Platform::Ref<Platform::Text> loseReason;
    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::Text> cost;
    Platform::Ref<Platform::Text> description;
    /// The pictures of what the offer buys: shown by the lose reason.
    Platform::Ref<Platform::SceneObject> stepsIcon;
    Platform::Ref<Platform::SceneObject> timeIcon;
    /// The final lose panel and the offer panel.
    Platform::Ref<Platform::SceneObject> final;
    Platform::Ref<Platform::SceneObject> notEnoughResources;
    Platform::Ref<GamePauseWindow> pauseWindow;
    Platform::Ref<TweenElement> energyTween;
    Platform::Ref<Platform::Kit::CounterText> coinsView;
    Platform::Ref<Platform::Kit::CounterText> energyView;
    Platform::Ref<Platform::Button> buyButton;
    Platform::Ref<Platform::Button> loseButton;
    Platform::Ref<StoreView> storeView;
    Platform::Ref<LoadingOverlay> loadingView;

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it. The
    /// caller sets pauseWindow, storeView and loadingView.
    static LoseWindow& Build(Platform::Transform& parent);

    using BaseTargetViewer<LoseWindowData>::Show;
    /// A new offer for the reason of the loss, or at once the final lose for death on spikes.
    void Show(LoseWindowData* target) override;
    /// The buy control.
    void OnBuyButtonClicked();
    /// The give-up control, and death on spikes: the final lose, once per shown loss. Ignored while a
    /// purchase waits for the backend, so that coins that may be charged are not given up.
    void OnCloseResourcesWindow();
    /// Whether the final lose happened for the shown loss.
    bool IsFinallyLost() const { return finallyLost; }

private:
    void OnPurchaseConfirmed(const std::string& key);
    void OnPurchaseFailed(Windows::CoinsOffer::Failure failure);
    void ShowBalances();
    void ShowPending(bool pending);

    Windows::CoinsOffer offer{BOOSTER_COST};
    bool finallyLost = false;
};

} // namespace Oozeway::View::Gui
