#pragma once

#include "framework/analytics/events_controller.h"
#include "framework/view/viewer.h"
#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/selectable.h"
#include "screens/windows/coins_offer.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/window_parts.h"

#include <string>

namespace Oozeway::View::Windows {

/// The parts of a window that sells something for coins.
struct CoinsShopParts {
    /// Carries the window's id; the window's component goes here.
    Platform::SceneObject& root;
    /// The panel the content is laid out in, for what a window adds.
    Platform::Transform& panel;
    /// "<id>/Coins": the player's coins.
    Platform::Kit::CounterText& coins;
    /// "<id>/Buy", showing the price.
    Platform::Button& buy;
    /// "<id>/Close".
    Platform::Button& close;
};

/// A window in the game's style under `parent` (a screen canvas) that offers `gain` (with its `icon`)
/// for `price` coins: the coins, the offer, Buy with the price and Close. Main thread only.
CoinsShopParts BuildCoinsShopWindow(Platform::Transform& parent, const std::string& id,
                                    const std::string& title, const std::string& icon,
                                    const std::string& gain, int price);

/// The loading overlay of the scene `from` lives in; null when it has none.
Gui::LoadingOverlay* SceneOverlay(const Platform::Component& from);

/// Opens the coin store of the scene `from` lives in, when it has one.
void OpenSceneStore(const Platform::Component& from);

/// A window that sells something for coins (energy, undo moves), shown with a `TData` record. Each
/// shown record is one offer with its own idempotency key; what is bought is given in OnBought, which
/// runs only after the backend confirmed the charge. With too few coins, or when the backend refuses,
/// the window closes and the scene's store opens. The scene's loading overlay covers the charge. Main
/// thread only.
template <class TData>
class CoinsShopWindow : public Framekit::View::BaseTargetViewer<TData> {
public:
    using Framekit::View::BaseTargetViewer<TData>::Show;
    /// A new record is a new offer; the coins are shown as they stand.
    void Show(TData* data) override {
        if (data != this->Target()) {
            offer.Renew();
        }
        Framekit::View::BaseTargetViewer<TData>::Show(data);
        if (Platform::Kit::CounterText* coins = coinsView.Get()) {
            ShowCoins(*coins);
        }
    }
    void OnCloseButtonClicked() { this->Hide(); }

    Platform::Ref<Platform::Kit::CounterText> coinsView;

protected:
    CoinsShopWindow(const char* id, int price, const char* spendType)
        : id(id), spendType(spendType), offer(price) {}

    /// The buy control.
    void Buy() {
        if (offer.Pending()) {
            return;
        }
        if (!offer.Affordable()) {
            this->Hide();
            OpenSceneStore(*this);
            return;
        }
        EventsController::SendEvent("Spend_vitualy_currency",
                                    {{"Value", std::to_string(offer.Price())}, {"Type", spendType}});
        Spending();
        if (Gui::LoadingOverlay* overlay = SceneOverlay(*this)) {
            overlay->Show();
        }
        Platform::Ref<CoinsShopWindow> self(this);
        offer.Buy(
            [self](const std::string&) {
                if (CoinsShopWindow* window = self.Get()) {
                    window->OnBought();
                }
            },
            [self](CoinsOffer::Failure, const std::string& error) {
                if (CoinsShopWindow* window = self.Get()) {
                    window->OnFailed(error);
                }
            });
    }
    /// After "Spend_vitualy_currency", before the charge: further analytics of the window.
    virtual void Spending() {}
    /// The backend confirmed the charge: give what was bought, and hide the overlay when done.
    virtual void OnBought() = 0;

private:
    void OnFailed(const std::string& error) {
        Platform::Log::Error(std::string(id) + ": " + error);
        if (Gui::LoadingOverlay* overlay = SceneOverlay(*this)) {
            overlay->Hide();
        }
        this->Hide();
        OpenSceneStore(*this);
    }

    const char* id;
    const char* spendType;
    CoinsOffer offer;
};

} // namespace Oozeway::View::Windows
