#pragma once

#include "framework/view/viewer.h"
#include "platform/core/event.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "screens/windows/coins_shop_window.h"

#include <functional>

namespace Oozeway::View::Gui {

/// What the boosters window is opened with: the call to make once undo moves were bought (may be empty).
struct NotEnoughBoostersWindowData : Framekit::View::Displayable {
    std::function<void()> OnComplete;

    explicit NotEnoughBoostersWindowData(std::function<void()> onComplete)
        : OnComplete(std::move(onComplete)) {}
};

/// The window the undo control opens when no undo moves are left: it sells UNDO_GAIN moves for PRICE
/// coins, charged on the backend under the offer's own idempotency key; the moves are given, and
/// PurchaseComplete raised, only once the backend confirmed the charge. The window then closes; its
/// OnComplete is not run (it would spend a bought move on an undo the player did not ask for). With
/// too few coins, or when the backend refuses, it closes and opens the store. Main thread only.
class NotEnoughBoostersWindow : public Windows::CoinsShopWindow<NotEnoughBoostersWindowData> {
public:
    static constexpr int PRICE = 300;
    static constexpr int UNDO_GAIN = 5;
    static constexpr const char* ID = "NotEnoughBoostersWindow";
    static constexpr const char* BUY_ID = "NotEnoughBoostersWindow/Buy";
    static constexpr const char* CLOSE_ID = "NotEnoughBoostersWindow/Close";
    static constexpr const char* COINS_ID = "NotEnoughBoostersWindow/Coins";

    /// Raised after every successful purchase of undo moves; it outlives scenes, so listeners keep a
    /// scoped connection.
    static Platform::Event<>& PurchaseComplete();

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static NotEnoughBoostersWindow& Build(Platform::Transform& parent);

    NotEnoughBoostersWindow() : CoinsShopWindow(ID, PRICE, "Booster") {}
    void OnBuyButtonClicked() { Buy(); }

protected:
    /// "Backturn_buy" with the level.
    void Spending() override;
    void OnBought() override;
};

} // namespace Oozeway::View::Gui
