#include "backend/storage/sqlite_store.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

TEST(backendStore, AFailedWriteRollsBackOnlyItselfWhileOthersCommit) {
    TempDir dir;
    auto opened = SqliteStore::Open({(dir.Path() / "store.sqlite3").string()});
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
    auto store = opened.Value();
    PlayerKey player = 0;
    ASSERT_TRUE(store
                    ->Write([&](IWriteTransaction& tx) -> Status {
                        auto created = tx.CreatePlayer({"hash", "P1", "", "", 0});
                        if (!created) {
                            return Platform::Error{created.ErrorMessage()};
                        }
                        player = created.Value().key;
                        return Platform::Success();
                    })
                    .Ok());

    // Many writers at once, so that they share commits; every third one fails after changing the balance.
    constexpr int WRITERS = 48;
    std::atomic<int> reportedOk{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < WRITERS; ++w) {
        threads.emplace_back([&, w] {
            auto status = store->Write([&](IWriteTransaction& tx) -> Status {
                auto changed = tx.ApplyBalanceChange({player, "SC", 10, "test", "w" + std::to_string(w), 0});
                if (!changed) {
                    return Platform::Error{changed.ErrorMessage()};
                }
                if (w % 3 == 0) {
                    return Platform::Error{"refused after the change"};
                }
                if (w % 3 == 1) {
                    throw std::runtime_error("thrown after the change");
                }
                return Platform::Success();
            });
            if (status) {
                reportedOk.fetch_add(1);
            } else if (w % 3 == 2) {
                ADD_FAILURE() << status.ErrorMessage();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(reportedOk.load(), WRITERS / 3);
    auto balances = store->ReadBalances(player);
    ASSERT_TRUE(balances.Ok());
    EXPECT_EQ(balances.Value()["SC"], 10 * (WRITERS / 3));
    auto ledger = store->ReadLedger(player);
    ASSERT_TRUE(ledger.Ok());
    ASSERT_EQ(ledger.Value().size(), static_cast<std::size_t>(WRITERS / 3));
    for (const auto& row : ledger.Value()) {
        EXPECT_EQ(std::stoi(row.requestId.substr(1)) % 3, 2) << row.requestId;
    }
}

} // namespace
} // namespace Oozeway::Backend::Testing
