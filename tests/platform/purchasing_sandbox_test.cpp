/*
 * Runs the sandbox store against real files in a temporary folder: a generated signing key, a
 * product list and an order database. Each test opens the store through Start, asks for purchases
 * and then drains the main thread dispatcher, since answers reach the listener from queued work
 * and not from inside the call. Recorder keeps those answers for checking and decides whether a
 * purchase counts as completed or stays pending. Opening the store again on the same folder plays
 * the part of a restart of the game.
 */
#include "platform/core/base64.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/purchasing/sandbox_store.h"
#include "tests/testing/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Platform::Purchasing;

/// Writes down what the store tells the game and completes every purchase at once.
struct Recorder final : IStoreListener {
    void OnInitialized(IStoreController& given) override { controller = &given; }
    void OnInitializeFailed(InitializationFailureReason reason) override { failed = reason; }
    PurchaseProcessingResult ProcessPurchase(const Product& purchase) override {
        purchases.push_back(purchase);
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        failures.emplace_back(product.definition.id, reason);
    }

    // Null until the store reports success, so a test can tell from it whether initialization went
    // through.
    IStoreController* controller = nullptr;
    std::optional<InitializationFailureReason> failed;
    std::vector<Product> purchases;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
    // Set this before Start when a test needs Pending: a purchase left over from an earlier run is
    // delivered without a new request, and the answer must be in place by then.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
};

struct SandboxStoreTest : ::testing::Test {
    void SetUp() override {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before a test opens the store.
        std::ofstream(temp.Path() / "key.pem") << key.PrivateKeyPem();
        std::ofstream(temp.Path() / "products.json")
            << R"({"Products":[{"Id":"coins500","Title":"500 Coins","Price":3.99,"PriceText":"€3.99","Currency":"EUR"}]})";
    }

    // The paths are the same on each call within a test, which is what lets a second Open find the
    // orders the first one stored.
    SandboxSettings Settings(SandboxDecision decision) {
        return {temp.Path() / "orders.sqlite3", temp.Path() / "products.json", temp.Path() / "key.pem",
                decision};
    }

    /// A start: the store opened on the same files, initialized for coins500 and coins750.
    std::shared_ptr<SandboxStore> Start(const std::shared_ptr<Recorder>& listener, SandboxDecision decision) {
        auto store = SandboxStore::Open(Settings(decision));
        EXPECT_TRUE(store.Ok()) << (store ? "" : store.ErrorMessage());
        ConfigurationBuilder builder;
        builder.AddProduct("coins500", ProductType::Consumable)
            .AddProduct("coins750", ProductType::Consumable);
        store.Value()->Initialize(listener, builder);
        // Runs the queued start-up work, so that a test can look at the listener's controller as
        // soon as Start returns.
        Platform::MainThreadDispatcher::Drain();
        return store.Value();
    }

    Oozeway::Testing::TempDir temp;
    Platform::Crypto::Ed25519SigningKey key = Platform::Crypto::Ed25519SigningKey::Generate();
};

TEST_F(SandboxStoreTest, AnApprovedOrderCarriesAReceiptSignedWithTheStoresKey) {
    auto listener = std::make_shared<Recorder>();
    auto store = Start(listener, SandboxDecision::Approve);
    ASSERT_NE(listener->controller, nullptr);
    ASSERT_EQ(store->Products().size(), 1u) << "coins750 is not in the store's file";
    EXPECT_EQ(store->Products()[0].metadata.localizedPriceString, "€3.99");
    store->InitiatePurchase("coins500");
    EXPECT_TRUE(listener->purchases.empty()) << "answers come later, never inside the call";
    // An approved purchase is given two rounds of the dispatcher before the listener is checked;
    // the refusal of coins750 further down is expected after one.
    Platform::MainThreadDispatcher::Drain();
    Platform::MainThreadDispatcher::Drain();
    ASSERT_EQ(listener->purchases.size(), 1u);
    const Product& purchase = listener->purchases[0];
    EXPECT_EQ(purchase.store, "Sandbox");
    auto signature = Platform::Base64Decode(purchase.signature);
    ASSERT_TRUE(signature);
    // The signature covers the receipt's exact text, so it is checked against the string as
    // delivered. Parsing the JSON and writing it out again could change spacing or key order and
    // break the match.
    EXPECT_TRUE(Platform::Crypto::Ed25519VerifyKey::FromPem(key.PublicKeyPem())
                    .Value()
                    .Verify(purchase.receipt, *signature));
    auto receipt = nlohmann::json::parse(purchase.receipt);
    EXPECT_EQ(receipt["OrderId"], purchase.transactionId);
    EXPECT_EQ(receipt["ProductId"], "coins500");
    EXPECT_TRUE(receipt["PurchaseTime"].is_number_integer());
    EXPECT_FALSE(receipt["PurchaseToken"].get<std::string>().empty());

    // Start asks for coins750 but products.json does not list it, so the request must end as a
    // failure naming that product.
    store->InitiatePurchase("coins750");
    Platform::MainThreadDispatcher::Drain();
    ASSERT_EQ(listener->failures.size(), 1u);
    EXPECT_EQ(listener->failures[0],
              std::make_pair(std::string("coins750"), PurchaseFailureReason::ProductUnavailable));
}

TEST_F(SandboxStoreTest, APendingPurchaseIsDeliveredAtEveryStartUntilConfirmed) {
    auto first = std::make_shared<Recorder>();
    first->answer = PurchaseProcessingResult::Pending;
    auto store = Start(first, SandboxDecision::Approve);
    store->InitiatePurchase("coins500");
    Platform::MainThreadDispatcher::Drain();
    Platform::MainThreadDispatcher::Drain();
    ASSERT_EQ(first->purchases.size(), 1u);
    // Lets go of the first store before another is opened on the same database.
    store.reset();

    auto second = std::make_shared<Recorder>();
    second->answer = PurchaseProcessingResult::Pending;
    // Decline would refuse a new payment, so a delivery here can come only from the stored order.
    store = Start(second, SandboxDecision::Decline);
    Platform::MainThreadDispatcher::Drain();
    ASSERT_EQ(second->purchases.size(), 1u) << "delivered again, whatever the payment setting";
    // An equal transaction id and receipt show that it is the same order handed out again, not a
    // second purchase.
    EXPECT_EQ(second->purchases[0].transactionId, first->purchases[0].transactionId);
    EXPECT_EQ(second->purchases[0].receipt, first->purchases[0].receipt);
    store->ConfirmPendingPurchase(second->purchases[0]);
    store.reset();

    auto third = std::make_shared<Recorder>();
    store = Start(third, SandboxDecision::Approve);
    Platform::MainThreadDispatcher::Drain();
    EXPECT_TRUE(third->purchases.empty()) << "a confirmed purchase is not delivered again";
}

TEST_F(SandboxStoreTest, BrokenFilesAreClearErrors) {
    // Replaces the valid list from SetUp, as opening an ofstream truncates the file. The price is
    // a string here instead of a number, and other fields are absent.
    std::ofstream(temp.Path() / "products.json") << R"({"Products":[{"Id":"coins500","Price":"3.99"}]})";
    auto badProducts = SandboxStore::Open(Settings(SandboxDecision::Ask));
    ASSERT_FALSE(badProducts.Ok());
    EXPECT_NE(badProducts.ErrorMessage().find("every product needs"), std::string::npos)
        << badProducts.ErrorMessage();
    // An empty list takes the broken product out of the way, so the next failure has to come from
    // the key; the message is checked for its file name.
    std::ofstream(temp.Path() / "products.json") << R"({"Products":[]})";
    std::ofstream(temp.Path() / "key.pem") << key.PublicKeyPem();
    auto publicKey = SandboxStore::Open(Settings(SandboxDecision::Ask));
    ASSERT_FALSE(publicKey.Ok()) << "a public key cannot sign";
    EXPECT_NE(publicKey.ErrorMessage().find("key.pem"), std::string::npos) << publicKey.ErrorMessage();
}

} // namespace
