/*
 * Builds the coin shop window that sells undo moves and supplies what is particular to this offer.
 * The shared shop layout makes the parts, and Build ties its buttons to the window component.
 * Spending reports the purchase to analytics, while OnBought credits the profile, tells listeners,
 * closes the window and then refreshes the coin balance.
 */
#include "screens/display/not_enough_boosters_window.h"

#include "framework/services/container.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

Platform::Event<>& NotEnoughBoostersWindow::PurchaseComplete() {
    static Platform::Event<> purchaseComplete;
    return purchaseComplete;
}

NotEnoughBoostersWindow& NotEnoughBoostersWindow::Build(Platform::Transform& parent) {
    Windows::CoinsShopParts parts = Windows::BuildCoinsShopWindow(
        parent, ID, "Undo", "Icons/Undo", fmt::format("+{0} undo moves", UNDO_GAIN), PRICE);
    auto& window = parts.root.AddComponent<NotEnoughBoostersWindow>();
    window.coinsView = Platform::Ref<Platform::Kit::CounterText>(parts.coins);
    Platform::Kit::OnClick(parts.buy, window, &NotEnoughBoostersWindow::OnBuyButtonClicked);
    // The close handler is inherited, so its member pointer has the base class's type; naming that
    // base lets the call accept the derived window.
    Platform::Kit::OnClick<Windows::CoinsShopWindow<NotEnoughBoostersWindowData>>(
        parts.close, window, &NotEnoughBoostersWindow::OnCloseButtonClicked);
    return window;
}

void NotEnoughBoostersWindow::Spending() {
    using Framekit::Services::Container;
    // Without a profile the event is still sent, with level 0.
    int level = Container::Contains<Logic::PlayerProfile>()
                    ? Container::Get<Logic::PlayerProfile>()->CurrentLevelIndex()
                    : 0;
    EventsController::SendEvent("Backturn_buy", "Level", std::to_string(level));
}

void NotEnoughBoostersWindow::OnBought() {
    using Framekit::Services::Container;
    if (Container::Contains<Logic::PlayerProfile>()) {
        auto profile = Container::Get<Logic::PlayerProfile>();
        // The gain is added to what is left, so 2 moves become 7. This comes before the event, so
        // listeners that read the profile see the new amount.
        profile->SetUndoAmount(profile->UndoAmount() + UNDO_GAIN);
    }
    PurchaseComplete()();
    Hide();
    // The refresh may answer after the window is destroyed, so the callback looks it up again
    // through the Ref before using it to find the overlay.
    Platform::Ref<NotEnoughBoostersWindow> self(this);
    Economics::EconomicsHelper::RefreshVirtualCurrency([self] {
        if (NotEnoughBoostersWindow* window = self.Get()) {
            if (LoadingOverlay* overlay = Windows::SceneOverlay(*window)) {
                overlay->Hide();
            }
        }
    });
}

} // namespace Oozeway::View::Gui
