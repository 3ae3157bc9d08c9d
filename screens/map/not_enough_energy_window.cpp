#include "screens/map/not_enough_energy_window.h"

#include "framework/services/container.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "progress/economics/economics_helper.h"
#include "progress/logic/player_profile.h"
#include "services/ads/watch_ads_button.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

NotEnoughEnergyWindow& NotEnoughEnergyWindow::Build(Platform::Transform& parent) {
    Windows::CoinsShopParts parts = Windows::BuildCoinsShopWindow(
        parent, ID, "Energy", "Icons/Molniya", fmt::format("+{0} energy", ENERGY_GAIN), PRICE);
    auto& window = parts.root.AddComponent<NotEnoughEnergyWindow>();
    window.coinsView = Platform::Ref<Platform::Kit::CounterText>(parts.coins);
    Platform::Kit::OnClick(parts.buy, window, &NotEnoughEnergyWindow::OnBuyButtonClicked);
    Platform::Kit::OnClick<Windows::CoinsShopWindow<NotEnoughEnergyWindowData>>(
        parts.close, window, &NotEnoughEnergyWindow::OnCloseButtonClicked);
    // Between the offer and Buy/Close: the energy for a watched video instead of coins.
    Tartlings::View::WatchAdsButton::Build(
        parts.panel, Platform::Kit::At(Platform::Kit::Anchor::Bottom, {0, -190}, {300, 80}));
    return window;
}

void NotEnoughEnergyWindow::OnBought() {
    using Framekit::Services::Container;
    if (Container::Contains<Logic::PlayerProfile>()) {
        auto profile = Container::Get<Logic::PlayerProfile>();
        profile->SetEnergyAmount(profile->EnergyAmount() + ENERGY_GAIN);
    }
    Platform::Ref<NotEnoughEnergyWindow> self(this);
    // The energy is the player's once the charge is confirmed; the balances follow when they arrive,
    // and a failed reload leaves the overlay to its own timeout, never up for good.
    Economics::EconomicsHelper::RefreshVirtualCurrency([self] {
        NotEnoughEnergyWindow* window = self.Get();
        if (!window) {
            return;
        }
        if (Platform::Kit::CounterText* coins = window->coinsView.Get()) {
            Windows::ShowCoins(*coins);
        }
        if (LoadingOverlay* overlay = Windows::SceneOverlay(*window)) {
            overlay->Hide();
        }
        if (NotEnoughEnergyWindowData* data = window->Target(); data && data->OnComplete) {
            auto complete = std::move(data->OnComplete);
            data->OnComplete = {};
            complete();
        }
    });
}

} // namespace Oozeway::View::Gui
