#pragma once

#include "framework/services/container.h"
#include "platform/core/event.h"
#include "platform/purchasing/purchasing.h"
#include "progress/store/coins_content.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Store {

/// Where the purchasing service stands, as the store screen shows it.
enum class StoreState {
    Initializing,
    Ready,
    /// It could not start (FailureText says why): nothing can be bought this run.
    Failed,
};

/// The store logic the store screen uses. Main thread only.
class IStoreManager : public Framekit::Services::IService {
public:
    using Success = std::function<void(int amount, const std::string& currencyCode)>;
    using Failure = std::function<void()>;

    std::type_index ServiceType() const override { return typeid(IStoreManager); }
    /// Makes `contentType` the current category and returns its items.
    virtual StoreItems GetContent(StoreContentType contentType) = 0;
    virtual StoreItems GetContent() = 0;
    /// Buys `storeItem`. One purchase is followed at a time: a new call replaces the callbacks of the
    /// one before. `onSuccess` runs once the backend credited the pack and the balances were reloaded;
    /// `onError` when the payment did not happen or the credit did not arrive (the purchase then stays
    /// in the store and is credited later, see RetryUnfinished).
    virtual void TryUnlock(const IStoreItem& storeItem, Success onSuccess, Failure onError) = 0;
};

/// Links the game to the platform's purchasing service: configures the products of the coin listing,
/// shows the store's price texts, and credits every paid purchase through the backend, which checks
/// its signed receipt and credits each order once. A purchase is reported complete to the store only
/// after the backend credited it; until then the store keeps it and delivers it again at every start,
/// so coins are never lost and never given twice. Created by start-up once the listing is loaded.
class StoreManager final : public IStoreManager,
                           public Platform::Purchasing::IStoreListener,
                           public std::enable_shared_from_this<StoreManager> {
public:
    static constexpr const char* NOT_READY = "The store is not available right now.";
    static constexpr const char* CREDIT_FAILED =
        "Your payment is safe: the coins will be added as soon as the server answers.";

    /// Builds the manager, registers it under IStoreManager (replacing any other) and starts the
    /// purchasing service of the Container's PurchasingSetup; without one the store fails at once.
    static std::shared_ptr<StoreManager> Create();

    StoreItems GetContent(StoreContentType contentType) override;
    StoreItems GetContent() override;
    void TryUnlock(const IStoreItem& storeItem, Success onSuccess, Failure onError) override;

    StoreState State() const { return state; }
    /// Why the store failed; empty otherwise.
    const std::string& FailureText() const { return failureText; }
    /// Paid purchases whose credit has not been confirmed by the backend yet.
    std::size_t UnfinishedCount() const { return unfinished.size(); }
    /// Whether a receipt is on its way to the backend now.
    bool Crediting() const { return !validating.empty(); }
    /// Asks the backend again to credit every unfinished purchase (the store screen's Retry).
    void RetryUnfinished();
    /// Raised when State, FailureText or UnfinishedCount change.
    Platform::Event<> Changed;

    void OnInitialized(Platform::Purchasing::IStoreController& controller) override;
    void OnInitializeFailed(Platform::Purchasing::InitializationFailureReason reason) override;
    Platform::Purchasing::PurchaseProcessingResult
    ProcessPurchase(const Platform::Purchasing::Product& purchase) override;
    void OnPurchaseFailed(const Platform::Purchasing::Product& product,
                          Platform::Purchasing::PurchaseFailureReason reason) override;

private:
    StoreManager();
    void Start();
    /// Sends the purchase's receipt to the backend unless it is on its way already.
    void Validate(const Platform::Purchasing::Product& purchase);
    void OnCredited(const Platform::Purchasing::Product& purchase);
    void OnCreditFailed(const Platform::Purchasing::Product& purchase, const std::string& error);

    Success onSuccess;
    Failure onError;
    /// The product of the purchase in progress: only its credit answers onSuccess and onError.
    std::string buying;
    IStoreContent* currentCategory = nullptr;
    Platform::Purchasing::IStoreController* controller = nullptr;
    std::map<StoreContentType, std::unique_ptr<IStoreContent>> categories;
    StoreContent::CoinsContent* coins = nullptr;
    /// Keeps the service alive while it may call back.
    std::shared_ptr<Platform::Purchasing::IPurchasingService> purchasing;
    StoreState state = StoreState::Initializing;
    std::string failureText;
    /// By order id: paid, not yet confirmed by the backend.
    std::map<std::string, Platform::Purchasing::Product> unfinished;
    /// Order ids whose validation is in flight.
    std::set<std::string> validating;
};

} // namespace Store
