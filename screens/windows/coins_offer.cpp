#include "screens/windows/coins_offer.h"

#include "platform/backend/backend_client.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "progress/data/backend_services.h"
#include "progress/economics/icurrency.h"
#include "screens/windows/window_parts.h"

#include <fmt/format.h>

namespace Oozeway::View::Windows {

struct CoinsOffer::State {
    std::string key = Platform::Backend::NewIdempotencyKey();
    int pending = 0;
    bool bought = false;
};

CoinsOffer::CoinsOffer(int price) : price(price), state(std::make_shared<State>()) {}

CoinsOffer::~CoinsOffer() = default;

bool CoinsOffer::Affordable() const {
    const Economics::ICurrency* coins = FindCoins();
    return coins && coins->Current() >= price;
}

void CoinsOffer::Renew() {
    // The old state stays with the requests in flight, which find it is no longer the offer's.
    state = std::make_shared<State>();
}

bool CoinsOffer::Pending() const {
    return state->pending > 0;
}

bool CoinsOffer::IsBought() const {
    return state->bought;
}

void CoinsOffer::Buy(Bought onBought, Failed onFailed) {
    if (state->bought) {
        return;
    }
    std::string reason;
    auto services = Data::BackendServices::Reachable(reason);
    if (!services) {
        // Answered later, as a call would be, so that callers see one order whatever happens.
        Platform::MainThreadDispatcher::Post([onFailed = std::move(onFailed), reason] {
            if (onFailed) {
                onFailed(Failure::NoAnswer, reason);
            }
        });
        return;
    }
    ++state->pending;
    std::weak_ptr<State> offer = state;
    int charged = price;
    services->Client()->SubtractVirtualCurrency(
        {"SC", price, state->key},
        [offer, charged, onBought = std::move(onBought)](const Platform::Backend::CurrencyChangeResult&) {
            auto live = offer.lock();
            if (!live) {
                Platform::Log::Error(fmt::format(
                    "CoinsOffer: {0} SC were charged for an offer that was given up; nothing granted",
                    charged));
                return;
            }
            --live->pending;
            // A second request of the same offer is answered with the same charge; it grants nothing more.
            if (live->bought) {
                return;
            }
            live->bought = true;
            if (onBought) {
                onBought(live->key);
            }
        },
        [offer, onFailed = std::move(onFailed)](const Platform::Backend::BackendError& error) {
            Platform::Log::Error("CoinsOffer: " + error.ErrorMessage);
            auto live = offer.lock();
            if (!live) {
                return;
            }
            --live->pending;
            if (live->bought) {
                return;
            }
            // An error status is the backend's own refusal: nothing changed. Without one (no reply, or a
            // reply that could not be read) the charge may have happened, so the key must stay.
            bool refused = error.HttpCode >= 400;
            if (refused) {
                live->key = Platform::Backend::NewIdempotencyKey();
            }
            if (onFailed) {
                onFailed(refused ? Failure::Refused : Failure::NoAnswer, error.ErrorMessage);
            }
        });
}

} // namespace Oozeway::View::Windows
