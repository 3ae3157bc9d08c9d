/*
 * Drives the store window from the map through taps, once with no purchasing service and once with
 * a scripted one that the test starts by hand. The fixture fills the shared game data with two
 * coin packs, the store manager links that data to the purchasing service, and the tests read the
 * outcome from widget texts and captured analytics events. The scripted service has to be in the
 * container before the manager is created.
 */
#include "progress/data/data_holder_context.h"
#include "progress/store/purchasing_setup.h"
#include "progress/store/store_manager.h"
#include "screens/windows/store_view.h"
#include "tests/screens/map_fixture.h"

namespace {

using namespace Platform::Purchasing;
using Oozeway::View::Gui::StoreView;

/// A purchasing service that answers only when the test says so: it keeps the listener, sells what it
/// was configured with at "€0.99" and declines every payment.
struct ScriptedStore final : IPurchasingService, IStoreController {
    // Never reports back by itself, so the store stays in its starting state until the test calls
    // OnInitialized. The listener is held weakly, so this object does not keep it alive.
    void Initialize(std::weak_ptr<IStoreListener> given, const ConfigurationBuilder& builder) override {
        listener = std::move(given);
        for (const auto& definition : builder.Products()) {
            products.push_back({definition, {"€0.99", 0.99, "EUR", definition.id}, "", "", "", ""});
        }
    }
    const std::vector<Product>& Products() const override { return products; }
    // The refusal is delivered inside this call, so a purchase is already over when the call
    // returns.
    void InitiatePurchase(const std::string& productId) override {
        ++asked;
        listener.lock()->OnPurchaseFailed({{productId, ProductType::Consumable, {}}, {}, "", "", "", ""},
                                          PurchaseFailureReason::UserCancelled);
    }
    // Has nothing to do, as no payment ever succeeds and so none waits for confirmation.
    void ConfirmPendingPurchase(const Product&) override {}

    std::weak_ptr<IStoreListener> listener;
    std::vector<Product> products;
    int asked = 0;
};

// The catalogue gives the packs their names and the store lists them by id, so both lists use the
// same two ids.
struct StoreViewTest : MapTest {
    void SetUp() override {
        MapTest::SetUp();
        auto data = Data::DataHelper::GlobalData();
        data->SetCatalog(std::vector<Platform::Backend::CatalogItem>{{"coins250", "250 Coins", ""},
                                                                     {"coins500", "500 Coins", ""}});
        data->SetStores(std::map<std::string, std::vector<Platform::Backend::StoreItem>>{
            {"Coins",
             {{"coins250", std::nullopt, {{{"RM", 99}}}}, {"coins500", std::nullopt, {{{"RM", 199}}}}}}});
    }
};

TEST_F(StoreViewTest, WithoutAPurchasingServiceTheStoreSaysSoInsteadOfShowingNothing) {
    Store::StoreManager::Create();
    OpenMap();
    ASSERT_TRUE(Tap("Store"));
    ASSERT_NE(Visible(StoreView::ID), nullptr);
    EXPECT_EQ(TextOf(StoreView::STATUS_ID), Store::StoreManager::NOT_READY);
    // Drops the events of opening the map and the store, so the counts below belong to the
    // purchase alone.
    events.Clear();
    ASSERT_TRUE(Tap("Pack_coins250"));
    EXPECT_EQ(events.Count("Purchase_initiate"), 1);
    EXPECT_EQ(events.Count("Purchase_cancelled"), 1) << "no purchasing service: the error comes at once";
    EXPECT_NE(Visible(StoreView::ID), nullptr) << "the store stays";
    EXPECT_EQ(Visible("LoadingOverlay"), nullptr);
}

TEST_F(StoreViewTest, WhileTheStoreStartsALineSaysSoAndThenThePacksShowTheirPrices) {
    auto scripted = std::make_shared<ScriptedStore>();
    Framekit::Services::Container::AddOrReplace(std::make_shared<Store::PurchasingSetup>(scripted));
    auto manager = Store::StoreManager::Create();
    OpenMap();
    ASSERT_TRUE(Tap("Store"));
    EXPECT_EQ(TextOf(StoreView::STATUS_ID), StoreView::INITIALIZING);
    EXPECT_EQ(TextOf("Pack_coins500"), "500 Coins …") << "no price before the store gives one";
    // The test plays the service's part here. The scripted store is its own controller, so it
    // passes itself, and the frame that follows lets the window react.
    scripted->listener.lock()->OnInitialized(*scripted);
    host->RunFrame();
    EXPECT_EQ(Visible(StoreView::STATUS_ID), nullptr) << "nothing to say once ready";
    ASSERT_TRUE(Tap(StoreView::CLOSE_ID));
    ASSERT_TRUE(Tap("Store"));
    // The stored price of this pack is 199, yet the label reads €0.99: the text comes from the
    // purchasing service, not from the store data.
    EXPECT_EQ(TextOf("Pack_coins500"), "500 Coins €0.99");
    events.Clear();
    ASSERT_TRUE(Tap("Pack_coins500"));
    EXPECT_EQ(scripted->asked, 1);
    EXPECT_EQ(events.Count("Purchase_cancelled"), 1);
    EXPECT_NE(Visible(StoreView::ID), nullptr);
}

} // namespace
