#pragma once

#include "framework/view/viewer.h"
#include "gameplay/outcome/window_data.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "screens/windows/coins_shop_window.h"

namespace Oozeway::View::Gui {

/// Sells ENERGY_GAIN energy for PRICE coins when the player has none to start a level. The coins are
/// charged on the backend under the offer's own idempotency key, and the energy is given only once the
/// backend confirmed the charge; then the window's OnComplete (the level start that was waiting) runs
/// once. With too few coins, or when the backend refuses, it closes and opens the store. Main thread
/// only.
class NotEnoughEnergyWindow : public Windows::CoinsShopWindow<NotEnoughEnergyWindowData> {
public:
    static constexpr int PRICE = 900;
    static constexpr int ENERGY_GAIN = 3;
    static constexpr const char* ID = "NotEnoughEnergyWindow";
    static constexpr const char* BUY_ID = "NotEnoughEnergyWindow/Buy";
    static constexpr const char* CLOSE_ID = "NotEnoughEnergyWindow/Close";
    static constexpr const char* COINS_ID = "NotEnoughEnergyWindow/Coins";

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static NotEnoughEnergyWindow& Build(Platform::Transform& parent);

    NotEnoughEnergyWindow() : CoinsShopWindow(ID, PRICE, "Energy") {}
    void OnBuyButtonClicked() { Buy(); }

protected:
    void OnBought() override;
};

} // namespace Oozeway::View::Gui
