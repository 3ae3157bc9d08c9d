#pragma once

#include "platform/core/enum_names.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Purchasing {

/// What buying a product does: a consumable (a coin pack) may be bought again and again; nothing of it
/// stays owned.
enum class ProductType { Consumable, NonConsumable, Subscription };

/// A product the game sells: its own id, and the id each app store knows it by ("GooglePlay" →
/// "coins500"); a store not named uses `id`.
struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeSpecificIds;
};

/// What the app store says about a product in the player's country.
struct ProductMetadata {
    std::string localizedPriceString; ///< the price as the store shows it ("€1.99")
    double localizedPrice = 0;        ///< the same price as a number (1.99)
    std::string isoCurrencyCode;      ///< "EUR"; may be empty
    std::string localizedTitle;
};

/// A product as the store knows it; for a purchase being delivered, also its order and signed receipt.
struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    std::string transactionId; ///< the store's order id of the purchase; empty outside a purchase
    std::string store;         ///< the store that signed `receipt` ("Sandbox")
    std::string receipt;       ///< the exact signed receipt text
    std::string signature;     ///< Base64 of the store's signature of `receipt`

    bool HasReceipt() const { return !receipt.empty(); }
};

enum class InitializationFailureReason {
    /// Purchasing is switched off on the device, or the store cannot be reached.
    PurchasingUnavailable,
    /// None of the configured products is known to the store.
    NoProductsAvailable,
    /// The store does not know the app.
    AppNotKnown,
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    /// Another purchase is waiting for the player's answer.
    ExistingPurchasePending,
    ProductUnavailable,
    /// The player declined the payment.
    UserCancelled,
    /// The player chose to pay later: the order waits in the store and is offered again at the next
    /// start; nothing was paid yet.
    PaymentDeferred,
    Unknown,
};

/// The listener's answer to a delivered purchase.
enum class PurchaseProcessingResult {
    /// The game has what was bought: the store may forget the purchase.
    Complete,
    /// Not yet (the backend did not credit it): the store keeps the purchase and delivers it again at
    /// every start until the game confirms it with ConfirmPendingPurchase.
    Pending,
};

/// Given to the listener once the store is ready: the products and purchases. Main thread only.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    /// The configured products the store knows, with their local prices.
    virtual const std::vector<Product>& Products() const = 0;
    /// Starts buying; the outcome comes later through the listener (ProcessPurchase or OnPurchaseFailed).
    virtual void InitiatePurchase(const std::string& productId) = 0;
    /// Tells the store that a purchase answered with Pending is now in the game's hands.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

/// The game's side of the store. Every call comes on the main thread, never from inside the call that
/// caused it.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    /// A paid purchase, new or redelivered at a start because it was never completed.
    virtual PurchaseProcessingResult ProcessPurchase(const Product& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

/// The products to ask the store for.
class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(std::string id, ProductType type,
                                     std::map<std::string, std::string> storeSpecificIds = {});
    /// Whether the store's own catalogue (its products file) supplies the local prices.
    bool useCatalogProvider = false;
    const std::vector<ProductDefinition>& Products() const { return products; }

private:
    std::vector<ProductDefinition> products;
};

/// A phone's in-app purchasing service, or the desktop sandbox. Main thread only.
class IPurchasingService {
public:
    virtual ~IPurchasingService() = default;
    /// Starts the store with the configured products; exactly one of the listener's OnInitialized or
    /// OnInitializeFailed follows. The service keeps only a weak reference to the listener: one that is
    /// gone hears nothing, and its purchases stay in the store for the next start.
    virtual void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) = 0;
};

} // namespace Platform::Purchasing

template <>
inline constexpr auto Platform::EnumNames<Platform::Purchasing::InitializationFailureReason> =
    Platform::Names("PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown");

template <>
inline constexpr auto Platform::EnumNames<Platform::Purchasing::PurchaseFailureReason> =
    Platform::Names("PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable", "UserCancelled",
                    "PaymentDeferred", "Unknown");
