#pragma once

#include "platform/crypto/ed25519.h"
#include "platform/purchasing/purchasing.h"
#include "platform/purchasing/sandbox_orders.h"
#include "platform/purchasing/sandbox_payment_sheet.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Platform::Purchasing {

struct SandboxSettings {
    /// The store's SQLite file of orders ("sandbox_store.sqlite3" in the data folder).
    std::filesystem::path ordersFile;
    /// Its products and local prices (content/sandbox_store/products.json).
    std::filesystem::path productsFile;
    /// The Ed25519 private key in PEM that signs its receipts (content/sandbox_store/receipt_key.pem, a
    /// test key published with the source).
    std::filesystem::path keyFile;
    /// Ask shows the payment sheet; the others answer every order at once, for headless runs and tests.
    SandboxDecision decision = SandboxDecision::Ask;
};

/// The desktop stand-in for a phone's app store: it sells the products of its own file at their local
/// prices, takes the player's answer on its payment sheet, signs each approved order's receipt (order
/// id, product id, purchase time, purchase token) under the store name "Sandbox", and keeps every order
/// in its own SQLite file. An approved order is delivered to the listener at every start until the game
/// completes it; an order left for later is offered again at the next start. Main thread only.
class SandboxStore final : public IPurchasingService,
                           public IStoreController,
                           public std::enable_shared_from_this<SandboxStore> {
public:
    static constexpr const char* STORE_NAME = "Sandbox";

    /// Opens the orders file and reads the products and the key; a missing or damaged one is an error.
    static Result<std::shared_ptr<SandboxStore>> Open(SandboxSettings settings);

    void Initialize(std::weak_ptr<IStoreListener> listener, const ConfigurationBuilder& builder) override;
    const std::vector<Product>& Products() const override { return products; }
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const Product& product) override;

private:
    struct Offer {
        std::string id;
        ProductMetadata metadata;
    };
    SandboxStore(SandboxSettings settings, std::vector<Offer> catalogue, Crypto::Ed25519SigningKey key,
                 std::unique_ptr<SandboxOrders> orders);

    const Product* Find(const std::string& productId) const;
    /// After initialization: the orders that wait for an answer or for the game.
    void Resume();
    void Decide(SandboxOrder order);
    void Answer(SandboxOrder order, SandboxDecision decision);
    void Deliver(const SandboxOrder& order);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    /// Posts `call` to the listener, if it still exists, on a later drain of the main thread.
    void Later(std::function<void(IStoreListener&)> call);

    SandboxSettings settings;
    std::vector<Offer> catalogue;
    Crypto::Ed25519SigningKey key;
    std::unique_ptr<SandboxOrders> orders;
    std::weak_ptr<IStoreListener> listener;
    std::vector<Product> products;
    bool initialized = false;
    /// The order whose sheet is up; one at a time.
    std::optional<std::string> asking;
};

} // namespace Platform::Purchasing
