#include "backend/embedded_backend.h"
#include "platform/core/log.h"
#include "progress/data/data_holder_context.h"
#include "progress/data/remote_repository.h"
#include "progress/economics/currency.h"
#include "progress/economics/economics_helper.h"
#include "progress/rewards/rewarder.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

#include <fstream>
#include <gmock/gmock.h>

namespace {

using Data::DataHelper;
using Oozeway::Backend::Testing::TestBackend;
using Platform::LogType;
using Tartlings::Logic::Rewarder;

struct RewardsTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        Connect(backend.BaseUrl(), "device-rewards");
        // As start-up leaves it: the 500 coins every new player starts with.
        DataHelper::GlobalData()->SetVirtualCurrency(
            Data::CurrencyList{Economics::EconomicsHelper::CreateCurrency("SC", 500)});
        before = DataHelper::GlobalData()->VirtualCurrency()->at(0);
    }

    bool Refreshed() const {
        const auto& list = DataHelper::GlobalData()->VirtualCurrency();
        return list && (list->size() != 1 || list->at(0) != before);
    }

    TestBackend backend;
    std::shared_ptr<Economics::ICurrency> before;
};

TEST_F(RewardsTest, TheAwardArrivesBeforeTheRefreshedBalanceWhichHoldsOnlyTheCoins) {
    std::optional<std::int32_t> award;
    bool refreshedAtCallback = true;
    Rewarder::Reward(1, 2, 14, 37.5f, [&](std::int32_t coins) {
        award = coins;
        refreshedAtCallback = Refreshed();
    });
    ASSERT_TRUE(RunUntil([&] { return award.has_value(); }));
    EXPECT_EQ(*award, 30) << "the first win with 2 stars";
    EXPECT_FALSE(refreshedAtCallback) << "onComplete does not wait for the refresh";

    ASSERT_TRUE(RunUntil([&] { return Refreshed(); }));
    const auto& list = *DataHelper::GlobalData()->VirtualCurrency();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(dynamic_cast<Economics::SoftCurrency*>(list[0].get()), nullptr);
    EXPECT_EQ(list[0]->CurrencyCode(), "SC");
    EXPECT_EQ(list[0]->Current(), 530);
    EXPECT_EQ(before->Current(), 500) << "the old list is replaced, not changed";
}

TEST_F(RewardsTest, ARefusedRewardIsLoggedAndCallsNothingBack) {
    Platform::LogCapture log;
    bool called = false;
    Rewarder::Reward(100, 3, 12, 29.0f, [&](std::int32_t) { called = true; });
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogType::Error) > 0; }));
    Settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "levelComplete: 'FunctionParameter.Level' must be an integer from 1 to 99"));
    EXPECT_FALSE(Refreshed()) << "no refresh, the old balance stays";
}

TEST_F(RewardsTest, AFailedRefreshKeepsTheOldList) {
    Platform::LogCapture log;
    Connect(Oozeway::Backend::Testing::UnusedLoopbackUrl(), "");
    bool refreshed = false;
    Economics::EconomicsHelper::RefreshVirtualCurrency([&] { refreshed = true; });
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogType::Error) > 0; }));
    EXPECT_FALSE(refreshed);
    EXPECT_FALSE(Refreshed());
}

TEST_F(BackendTest, APlayerWithoutCurrencyGetsAnEmptyDictionaryAndAnEmptyList) {
    Oozeway::Testing::TempDir dir;
    Oozeway::Backend::Testing::WriteSeed(dir.Path() / "seed", {});
    std::ofstream(dir.Path() / "seed" / "backend" / "new_player.json")
        << R"({"InitialBalances":{},"InitialInventory":[]})";
    auto embedded = Oozeway::Backend::EmbeddedBackend::Start({dir.Path() / "data", dir.Path() / "seed"});
    ASSERT_TRUE(embedded) << embedded.ErrorMessage();
    Connect(embedded.Value()->BaseUrl(), "device-penniless");

    std::optional<Data::RemoteRepository::Balances> balances;
    Data::RemoteRepository::LoadVirtualCurrency([&](const auto& loaded) { balances = loaded; },
                                                [](const std::string& error) { ADD_FAILURE() << error; });
    bool refreshed = false;
    Economics::EconomicsHelper::RefreshVirtualCurrency([&] { refreshed = true; });
    ASSERT_TRUE(RunUntil([&] { return balances && refreshed; }));
    EXPECT_TRUE(balances->empty());
    ASSERT_TRUE(DataHelper::GlobalData()->VirtualCurrency());
    EXPECT_TRUE(DataHelper::GlobalData()->VirtualCurrency()->empty());

    // The clients go before the service.
    Framekit::Services::Container::Clear();
    services.reset();
}

} // namespace
