/*
 * Buys coin packs through StoreManager with a sandbox store and a test backend, and checks that
 * each paid order is credited once, whatever interrupts it. A purchase passes from the store's
 * decision to an approved order, then to the backend's credit, and only then to a completed order.
 * The tests follow it from both ends: Orders() reads the order file and api asks the backend for
 * the balance. Start() can be called again within a test to play the next game start, because the
 * order file stays in the test's folder.
 */
#include "framework/analytics/events_controller.h"
#include "platform/core/log.h"
#include "platform/purchasing/sandbox_store.h"
#include "progress/data/data_holder_context.h"
#include "progress/store/purchasing_setup.h"
#include "progress/store/store_manager.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

#include <fstream>

namespace {

using namespace Platform::Purchasing;
using Oozeway::Backend::Testing::Api;
using Oozeway::Backend::Testing::ReceiptSigner;
using Oozeway::Backend::Testing::TestBackend;
using Oozeway::Backend::Testing::UnusedLoopbackUrl;

/// A StoreManager over a sandbox store whose files live in the test's folder, signing with the key the
/// test backend trusts; "next start" is a new store and manager over the same files.
struct StoreManagerTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Start() opens it.
        std::ofstream(directory / "key.pem") << ReceiptSigner().PrivateKeyPem();
        // The data differs from the listing on purpose: coins500 has an empty currency and
        // coins750 is absent, which gives the fallback currency and the empty price text something
        // to act on.
        std::ofstream(directory / "products.json") << R"({"Products": [
            {"Id": "coins250", "Title": "250 Coins", "Price": 1.99, "PriceText": "€1.99", "Currency": "EUR"},
            {"Id": "coins500", "Title": "500 Coins", "Price": 3.99, "PriceText": "€3.99", "Currency": ""}]})";
    }

    /// What start-up holds before it creates the manager: the catalogue and the listing of the packs.
    void LoadListing() {
        auto data = Data::DataHelper::GlobalData();
        // The catalogue lacks coins9999, which the listing below contains, so that pack must be
        // left out. The listing's amounts, such as 99 for coins250, also differ from the store's
        // 1.99, so a test can tell which price is shown.
        data->SetCatalog(std::vector<Platform::Backend::CatalogItem>{{"coins250", "250 Coins", "A pouch"},
                                                                     {"coins500", "500 Coins", "A bag"},
                                                                     {"coins750", "750 Coins", "A sack"}});
        std::vector<Platform::Backend::StoreItem> listing{{"coins250", std::nullopt, {{{"RM", 99}}}},
                                                          {"coins500", std::nullopt, {{{"RM", 199}}}},
                                                          {"coins750", std::nullopt, {{{"RM", 279}}}},
                                                          {"coins9999", std::nullopt, {{{"RM", 1}}}}};
        data->SetStores(std::map<std::string, std::vector<Platform::Backend::StoreItem>>{{"Coins", listing}});
    }

    /// A game start: the purchasing service and the store manager, run until the store is ready.
    std::shared_ptr<Store::StoreManager> Start(SandboxDecision decision) {
        // The order matters: the listing and the purchasing service must both be in place before
        // Create(), which looks for them. Replacing the service lets a second start in the same
        // test bring its own decision.
        LoadListing();
        auto sandbox = SandboxStore::Open(
            {directory / "orders.sqlite3", directory / "products.json", directory / "key.pem", decision});
        EXPECT_TRUE(sandbox.Ok()) << (sandbox ? "" : sandbox.ErrorMessage());
        Framekit::Services::Container::AddOrReplace(
            std::make_shared<Store::PurchasingSetup>(sandbox.Value()));
        auto manager = Store::StoreManager::Create();
        // Ends on any state other than Initializing, a failed one included, so a test that needs a
        // ready store checks for it.
        EXPECT_TRUE(RunUntil([&] { return manager->State() != Store::StoreState::Initializing; }));
        return manager;
    }

    // Searches what the manager offers and not the raw listing. Callers dereference the result, so
    // ask only for ids that are offered.
    std::shared_ptr<Store::IStoreItem> Pack(Store::StoreManager& manager, const std::string& id) {
        for (const auto& item : manager.GetContent(Store::StoreContentType::Coins)) {
            if (item->ItemInfo().ItemId() == id) {
                return item;
            }
        }
        ADD_FAILURE() << "no pack " << id;
        return nullptr;
    }

    // Opens the order file on its own, so it reports what was written to disk and not what the
    // manager remembers. A query that fails counts as 0.
    std::size_t Orders(OrderState state) {
        auto orders = SandboxOrders::Open(directory / "orders.sqlite3");
        auto found = orders.Value()->InState(state);
        return found.Ok() ? found.Value().size() : 0;
    }

    // Must stay declared before api, whose initializer asks it for its address.
    TestBackend backend;
    Api api{backend.BaseUrl()};
};

TEST_F(StoreManagerTest, PacksShowTheStoresPriceTextAndOnlyCataloguedPacksAreListed) {
    Connect(backend.BaseUrl(), "device-prices");
    auto manager = Start(SandboxDecision::Approve);
    ASSERT_EQ(manager->State(), Store::StoreState::Ready);
    auto items = manager->GetContent(Store::StoreContentType::Coins);
    ASSERT_EQ(items.size(), 3u) << "coins9999 has no catalogue entry";
    EXPECT_EQ(items[0]->PriceText(), "€1.99");
    ASSERT_EQ(items[0]->Currencies().size(), 1u);
    EXPECT_EQ(items[0]->Currencies()[0]->CurrencyCode(), "EUR");
    // The price 1.99 becomes 199, the amount in hundredths.
    EXPECT_EQ(items[0]->Currencies()[0]->Current(), 199) << "whole cents, not the price cut to 1";
    EXPECT_EQ(items[1]->Currencies()[0]->CurrencyCode(), "USD") << "an empty ISO code reads as USD";
    EXPECT_EQ(items[2]->PriceText(), "") << "a pack the app store does not sell has no price text";
}

TEST_F(StoreManagerTest, ABuyCreditsOnceThenCompletesAndTheCallbacksSayWhatHappened) {
    Connect(backend.BaseUrl(), "device-buy");
    // The test logs in with the same device id as the game, so both see one account and the ticket
    // can read its balance.
    auto ticket = api.Login("device-buy");
    auto manager = Start(SandboxDecision::Approve);
    // Created after the start and before the purchase, so the first event captured is the one the
    // purchase sends.
    EventsCapture events;
    int successes = 0;
    int errors = 0;
    manager->TryUnlock(
        *Pack(*manager, "coins500"), [&](int, const std::string&) { ++successes; }, [&] { ++errors; });
    // Waits for either callback, so a failed purchase ends the wait at once instead of running
    // into the time limit.
    ASSERT_TRUE(RunUntil([&] { return successes + errors > 0; }));
    Settle();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(errors, 0);
    // The account opens with 500 coins and the pack adds 500.
    EXPECT_EQ(api.Coins(ticket), 1000);
    EXPECT_EQ(Orders(OrderState::Completed), 1u);
    EXPECT_EQ(Orders(OrderState::Approved), 0u);
    EXPECT_EQ(events.Events().front(),
              (SentEvent("Purchase_initiate", {{"ContentType", "Store.StoreItemInfo"},
                                               {"ContentID", "coins500"},
                                               {"Currency", "EUR"},
                                               {"Value", "3.99"}})));
    ASSERT_TRUE(Data::DataHelper::GlobalData()->VirtualCurrency());
    EXPECT_EQ(Data::DataHelper::GlobalData()->VirtualCurrency()->front()->Current(), 1000)
        << "the balances were reloaded before onSuccess";

    Platform::LogCapture log;
    // The counters carry on from the first purchase, so the wait below looks for a total above 1.
    // The balance goes from 1000 to 1250.
    manager->TryUnlock(
        *Pack(*manager, "coins250"), [&](int, const std::string&) { ++successes; }, [&] { ++errors; });
    // Wait for the second outcome itself: under load the credit takes longer than any fixed pause.
    ASSERT_TRUE(RunUntil([&] { return successes + errors > 1; }));
    EXPECT_EQ(errors, 0) << "a store that is ready buys again";
    EXPECT_EQ(api.Coins(ticket), 1250);
}

// Both decisions end in the error callback with the balance still at 500, but they leave different
// orders: a declined one is finished, while a deferred one waits and can still be paid.
TEST_F(StoreManagerTest, DeclinedAndDeferredPaymentsCreditNothingAndADeferredOneIsOfferedAtTheNextStart) {
    Connect(backend.BaseUrl(), "device-later");
    auto ticket = api.Login("device-later");
    for (auto decision : {SandboxDecision::Decline, SandboxDecision::Later}) {
        auto manager = Start(decision);
        int errors = 0;
        manager->TryUnlock(*Pack(*manager, "coins500"), {}, [&] { ++errors; });
        ASSERT_TRUE(RunUntil([&] { return errors > 0; }));
        EXPECT_EQ(api.Coins(ticket), 500);
    }
    EXPECT_EQ(Orders(OrderState::Declined), 1u);
    EXPECT_EQ(Orders(OrderState::Awaiting), 1u);
    // The next start approves the order left for later, without a new tap.
    auto manager = Start(SandboxDecision::Approve);
    // No purchase is made after this start, so the completed order can only be the deferred one;
    // its 500 coins bring the balance to 1000.
    ASSERT_TRUE(RunUntil([&] { return Orders(OrderState::Completed) == 1; }));
    Settle();
    EXPECT_EQ(api.Coins(ticket), 1000);
    EXPECT_EQ(Orders(OrderState::Awaiting), 0u);
}

// The game killed after the store approved and the backend credited, before the reply arrived: the
// order stays unfinished, and the next start validates it again, which credits nothing twice.
TEST_F(StoreManagerTest, AKilledGameCreditsTheOrderOnceAtTheNextStart) {
    Connect(backend.BaseUrl(), "device-killed");
    auto ticket = api.Login("device-killed");
    {
        auto manager = Start(SandboxDecision::Approve);
        manager->TryUnlock(*Pack(*manager, "coins500"), {}, {});
        // Frames deliver the approval and send the receipt; the credit's reply is never let in.
        ASSERT_TRUE(RunUntil([&] { return manager->UnfinishedCount() == 1; }));
        // Steps with an empty function, so no frame runs while the backend is polled. The credit
        // is booked there, yet the client never gets to handle the reply.
        ASSERT_TRUE(Oozeway::Testing::StepUntil([&] { return api.Coins(ticket) == 1000; }, [] {},
                                                std::chrono::seconds(30)));
        // Dropping the services is the kill: nothing is left to acknowledge the order.
        Framekit::Services::Container::Clear();
        services.reset();
    }
    // Runs what was already queued for the main thread, so a late reply would have its chance to
    // complete the order before the next check.
    Platform::MainThreadDispatcher::Drain();
    EXPECT_EQ(Orders(OrderState::Approved), 1u) << "never acknowledged: the credit's answer was lost";

    Connect(backend.BaseUrl(), "device-killed");
    // Starts with Ask and not Approve, so the completed order comes from validating the approved
    // one again and not from a new automatic approval.
    auto manager = Start(SandboxDecision::Ask);
    ASSERT_TRUE(RunUntil([&] { return Orders(OrderState::Completed) == 1; }));
    Settle();
    EXPECT_EQ(manager->UnfinishedCount(), 0u);
    EXPECT_EQ(api.Coins(ticket), 1000) << "credited exactly once";
}

TEST_F(StoreManagerTest, ACreditThatFailedStaysUnfinishedUntilRetry) {
    // The game gets an address where nothing answers, while api still reaches the real backend.
    // The store can therefore approve the payment although the credit fails.
    Connect(UnusedLoopbackUrl(), "");
    auto ticket = api.Login("device-retry-buy");
    auto manager = Start(SandboxDecision::Approve);
    int successes = 0;
    int errors = 0;
    manager->TryUnlock(
        *Pack(*manager, "coins250"), [&](int, const std::string&) { ++successes; }, [&] { ++errors; });
    ASSERT_TRUE(RunUntil([&] { return errors > 0; }));
    EXPECT_EQ(manager->UnfinishedCount(), 1u);
    EXPECT_EQ(Orders(OrderState::Approved), 1u) << "the store keeps the paid order";

    // The same manager is kept and only the connection changes, now with the device id whose
    // balance is read below.
    Connect(backend.BaseUrl(), "device-retry-buy");
    manager->RetryUnfinished();
    ASSERT_TRUE(RunUntil([&] { return manager->UnfinishedCount() == 0; }));
    Settle();
    // The opening 500 and one credit of 250; a second credit would show as 1000.
    EXPECT_EQ(api.Coins(ticket), 750);
    EXPECT_EQ(Orders(OrderState::Completed), 1u);
    EXPECT_EQ(successes, 0) << "the failed purchase's callbacks were used up by its error";
}

// Does not use Start(), so no purchasing service is registered. The listing is still loaded
// because the pack must be found before buying it can fail.
TEST_F(StoreManagerTest, WithoutAPurchasingServiceABuyFailsAtOnce) {
    LoadListing();
    // The capture has to exist before Create(), which logs the message while it runs.
    Platform::LogCapture log;
    auto manager = Store::StoreManager::Create();
    // No frame has run since Create(), so the failed state is set at once.
    EXPECT_EQ(manager->State(), Store::StoreState::Failed);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Billing disabled!"));
    int errors = 0;
    manager->TryUnlock(*Pack(*manager, "coins250"), {}, [&] { ++errors; });
    // The error callback has already run when TryUnlock returns; nothing here waits for it.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Purchase failed"));
}

} // namespace
