/*
 * Checks how a won level turns into coins: Rewarder sends the win to the service, hands the award
 * to its callback, and the player's currency list in DataHelper's global data is then replaced by
 * a refreshed one. The fixture puts a known list in place and keeps its single entry, so that a
 * test can tell whether a refresh has happened. Failures call nothing back, so the tests wait for
 * an error in the captured log instead. The last test uses a backend whose new players own no
 * currency.
 */
#include "backend/embedded_backend.h"
#include "platform/core/log.h"
#include "progress/data/data_holder_context.h"
#include "progress/data/remote_repository.h"
#include "progress/economics/currency.h"
#include "progress/economics/economics_helper.h"
#include "progress/rewards/rewarder.h"
#include "tests/backend/support/stub_server.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <httplib.h>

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
        // Holding the old entry keeps it alive after the list is replaced, so its address cannot
        // be reused by a new entry and Refreshed can compare pointers.
        before = DataHelper::GlobalData()->VirtualCurrency()->at(0);
    }

    // Compares the entry's identity, not its amount, so a refresh that brings the same 500 coins
    // still counts. A missing list counts as not refreshed, an empty one as refreshed.
    bool Refreshed() const {
        const auto& list = DataHelper::GlobalData()->VirtualCurrency();
        return list && (list->size() != 1 || list->at(0) != before);
    }

    TestBackend backend;
    std::shared_ptr<Economics::ICurrency> before;
};

TEST_F(RewardsTest, TheAwardArrivesBeforeTheRefreshedBalanceWhichHoldsOnlyTheCoins) {
    std::optional<std::int32_t> award;
    // Starts as true so that the check below passes only if the callback ran and found the old
    // list.
    bool refreshedAtCallback = true;
    const auto win = Oozeway::Backend::Testing::CertifiedThreeStars(1);
    Rewarder::Reward(1, 3, win.steps, 37.5f, win.moves, [&](std::int32_t coins) {
        award = coins;
        // Must be read inside the callback: by the time RunUntil returns, later callbacks may have
        // replaced the list.
        refreshedAtCallback = Refreshed();
    });
    ASSERT_TRUE(RunUntil([&] { return award.has_value(); }));
    EXPECT_EQ(*award, 40) << "the first win with 3 stars";
    EXPECT_FALSE(refreshedAtCallback) << "onComplete does not wait for the refresh";

    ASSERT_TRUE(RunUntil([&] { return Refreshed(); }));
    // Taken after the refresh, because the refresh puts a new list in place of the one from SetUp.
    const auto& list = *DataHelper::GlobalData()->VirtualCurrency();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(dynamic_cast<Economics::SoftCurrency*>(list[0].get()), nullptr);
    EXPECT_EQ(list[0]->CurrencyCode(), "SC");
    // The 500 coins from the start plus the award of 40.
    EXPECT_EQ(list[0]->Current(), 540);
    EXPECT_EQ(before->Current(), 500) << "the old list is replaced, not changed";
}

TEST_F(RewardsTest, ARefusedRewardIsLoggedAndCallsNothingBack) {
    Platform::LogCapture log;
    bool called = false;
    // One above the highest level the service accepts, 1000000.
    Rewarder::Reward(1'000'001, 3, 12, 29.0f, "0,0:R", [&](std::int32_t) { called = true; });
    // The error in the log is the sign to wait for, since a refused reward calls nothing back.
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogType::Error) > 0; }));
    Settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(
        LogType::Error, "Rewarder: levelComplete failed: levelComplete: 'FunctionParameter.Level' must be an "
                        "integer from 1 to 1000000"));
    EXPECT_FALSE(Refreshed()) << "no refresh, the old balance stays";
}

TEST_F(RewardsTest, AReplyWithoutCurrencyIsAnErrorAndAWholeNumberWithAFractionIsCoins) {
    // The service answers "levelComplete" with the given function result; every other call goes on to it.
    struct Case {
        const char* result;
        // Empty where the reply must be treated as an error.
        std::optional<std::int32_t> coins;
    };
    // The field name is case-sensitive, so "currency" is as good as missing. 25.0 has no
    // fractional part and is read as 25, while 2.5 is refused, not rounded.
    for (const Case& c : {Case{"{}", std::nullopt}, Case{R"({"currency": 25})", std::nullopt},
                          Case{R"({"Currency": 25.0})", 25}, Case{R"({"Currency": 2.5})", std::nullopt}}) {
        SCOPED_TRACE(c.result);
        const std::string target = backend.BaseUrl();
        const std::string reply =
            std::string(R"({"FunctionName":"levelComplete","FunctionResult":)") + c.result + "}";
        // The handler runs on the server's threads and holds its own copies of `target` and
        // `reply`. Logging in and all other calls are forwarded, so just the reward's reply is
        // made up.
        Oozeway::Backend::Testing::StubServer service(
            [target, reply](const httplib::Request& request, httplib::Response& response) {
                if (request.path == "/api/v1/functions/execute") {
                    response.set_content(reply, "application/json");
                } else {
                    Oozeway::Backend::Testing::Forward(target, request, response);
                }
            });
        Connect(service.BaseUrl(), "device-reply");
        // A new capture for each case, so that an error logged for an earlier one cannot end the
        // wait.
        Platform::LogCapture log;
        std::optional<std::int32_t> award;
        Rewarder::Reward(1, 2, 14, 37.5f, "0,0:R", [&](std::int32_t coins) { award = coins; });
        if (c.coins) {
            ASSERT_TRUE(RunUntil([&] { return award.has_value(); }));
            EXPECT_EQ(*award, *c.coins);
        } else {
            // An award also ends the wait, so a reply wrongly taken as a reward fails the check
            // below at once and not by time-out.
            ASSERT_TRUE(RunUntil([&] { return award.has_value() || log.Count(LogType::Error) > 0; }));
            Settle();
            EXPECT_FALSE(award.has_value()) << "no coins are reported for a reply that names none";
            EXPECT_TRUE(std::any_of(log.Entries().begin(), log.Entries().end(),
                                    [](const Platform::LogEntry& e) {
                                        return e.type == LogType::Error &&
                                               e.message.starts_with(
                                                   "Rewarder: the reply of levelComplete is not a reward: ");
                                    }))
                << (log.Entries().empty() ? "" : log.Entries().back().message);
        }
        // The stub ends with this round of the loop, long before TearDown, so the clients that
        // talk to it have to go here. Both the Container and the fixture hold a reference.
        Framekit::Services::Container::Clear();
        services.reset();
    }
}

TEST_F(RewardsTest, AFailedRefreshKeepsTheOldList) {
    Platform::LogCapture log;
    // Nothing listens at this address, so a login would fail the assertion in Connect; the empty
    // device name skips it.
    Connect(Oozeway::Backend::Testing::UnusedLoopbackUrl(), "");
    bool refreshed = false;
    Economics::EconomicsHelper::RefreshVirtualCurrency([&] { refreshed = true; });
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogType::Error) > 0; }));
    EXPECT_FALSE(refreshed);
    // The list set in SetUp is still in place, so the player goes on seeing the last known
    // balance.
    EXPECT_FALSE(Refreshed());
}

TEST_F(BackendTest, APlayerWithoutCurrencyGetsAnEmptyDictionaryAndAnEmptyList) {
    Oozeway::Testing::TempDir dir;
    Oozeway::Backend::Testing::WriteSeed(dir.Path() / "seed", {});
    // Written after WriteSeed, to replace the file for new players. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before the backend starts.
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
    // The two calls are answered independently, so both results are awaited.
    ASSERT_TRUE(RunUntil([&] { return balances && refreshed; }));
    EXPECT_TRUE(balances->empty());
    // The list must exist and be empty: a player without currency differs from one whose balance
    // has not been loaded.
    ASSERT_TRUE(DataHelper::GlobalData()->VirtualCurrency());
    EXPECT_TRUE(DataHelper::GlobalData()->VirtualCurrency()->empty());

    // The clients go before the service.
    Framekit::Services::Container::Clear();
    // TearDown would be too late, since `embedded` and `dir` are locals that are gone when the
    // test body returns.
    services.reset();
}

} // namespace
