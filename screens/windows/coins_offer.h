#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Oozeway::View::Windows {

/// Something the player buys for coins on the backend (5 steps, 10 seconds), sold once per offer.
///
/// Each offer carries one idempotency key, reused by the client's own retries and by every Buy of the
/// same offer, so the backend charges it at most once however often the request goes out or its reply
/// is lost. The key is renewed only when the backend refused (nothing was charged, and the stored
/// refusal must not answer the next try) and for a new offer. `onBought` runs once per offer, after the
/// backend confirmed the charge, never on the client's word. Main thread only.
class CoinsOffer {
public:
    /// Why a Buy did not buy.
    enum class Failure {
        /// The backend answered with a refusal (too few coins there, a fault); nothing was charged.
        Refused,
        /// No backend to ask, or no answer within the client's own time-outs: nothing was granted, and
        /// another Buy of this offer cannot charge twice.
        NoAnswer,
    };
    /// Receives the idempotency key the backend charged under: the proof of the purchase it can look up.
    using Bought = std::function<void(const std::string& key)>;
    using Failed = std::function<void(Failure, const std::string& error)>;

    explicit CoinsOffer(int price);
    CoinsOffer(const CoinsOffer&) = delete;
    CoinsOffer& operator=(const CoinsOffer&) = delete;
    ~CoinsOffer();

    int Price() const { return price; }
    /// Whether the coins in memory cover the price (false while no coin balance is loaded).
    bool Affordable() const;
    /// Starts a new offer: a new key; answers still coming for the old one grant nothing.
    void Renew();
    /// Asks the backend to subtract the price in "SC" under the offer's key. Exactly one of the two
    /// handlers runs later for this request (none once the offer was renewed or this object is gone);
    /// nothing is sent once the offer was bought.
    void Buy(Bought onBought, Failed onFailed);
    /// Whether a request of this offer has not answered yet.
    bool Pending() const;
    bool IsBought() const;

private:
    struct State;
    int price;
    std::shared_ptr<State> state;
};

} // namespace Oozeway::View::Windows
