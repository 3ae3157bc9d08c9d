/*
 * Tests SqliteStore directly, without the HTTP layer, on database files in temporary directories.
 * The first two tests put threads on one store: writers that fail at different points must not
 * disturb one another, and readers must not see half of a seed while another thread replaces it.
 * Both join their threads before judging the totals. The last test inspects the database files
 * through the plain SQLite API to see which page size the store leaves them with.
 */
#include "backend/storage/sqlite_store.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

TEST(backendStore, AFailedWriteRollsBackOnlyItselfWhileOthersCommit) {
    TempDir dir;
    auto opened = SqliteStore::Open({(dir.Path() / "store.sqlite3").string()});
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
    auto store = opened.Value();
    // Filled inside the transaction and used after it, so the writers below have an existing
    // player to charge.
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
    // Atomic because the writer threads add to it at the same time.
    std::atomic<int> reportedOk{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < WRITERS; ++w) {
        // The loop counter is copied, since it moves on while the thread runs. The rest is
        // captured by reference, which holds because the threads are joined before those variables
        // go away.
        threads.emplace_back([&, w] {
            auto status = store->Write([&](IWriteTransaction& tx) -> Status {
                auto changed = tx.ApplyBalanceChange({player, "SC", 10, "test", "w" + std::to_string(w), 0});
                if (!changed) {
                    return Platform::Error{changed.ErrorMessage()};
                }
                // The balance has already changed when this fails, so there is something to undo.
                // By remainder of w, 0 returns an error, 1 throws and 2 succeeds.
                if (w % 3 == 0) {
                    return Platform::Error{"refused after the change"};
                }
                // Write must turn the exception into a failed status; one that left the thread
                // function would end the whole test program.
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
    // 48 / 3 = 16 writers may report success. A higher count would mean that a failed write was
    // reported as done.
    EXPECT_EQ(reportedOk.load(), WRITERS / 3);
    auto balances = store->ReadBalances(player);
    ASSERT_TRUE(balances.Ok());
    // 16 changes of 10 give 160. A lost commit lowers the sum and a missed rollback raises it.
    EXPECT_EQ(balances.Value()["SC"], 10 * (WRITERS / 3));
    auto ledger = store->ReadLedger(player);
    ASSERT_TRUE(ledger.Ok());
    ASSERT_EQ(ledger.Value().size(), static_cast<std::size_t>(WRITERS / 3));
    for (const auto& row : ledger.Value()) {
        // Request ids are w plus the writer's number, so w17 gives 17 and 17 % 3 = 2. The row
        // count alone wouldn't notice a failed writer's row standing in for a good one.
        EXPECT_EQ(std::stoi(row.requestId.substr(1)) % 3, 2) << row.requestId;
    }
}

TEST(backendStore, ListingsAndTheEconomyAreEachReadFromOneCommit) {
    TempDir dir;
    auto opened = SqliteStore::Open({(dir.Path() / "store.sqlite3").string()});
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();
    auto store = opened.Value();
    // Seeds alternate between a full one and an empty one; a read that saw the listing of one and the
    // items of the other would find a listing without its items.
    std::vector<nlohmann::json> items = {{{"ItemId", "a"}}, {{"ItemId", "b"}}, {{"ItemId", "c"}}};
    SeedData full;
    full.catalogs = {{"Store", items}};
    full.stores = {{"Store", "Coins", items}};
    // There are as many balances as inventory entries, two of each, and the check in the readers
    // relies on it. An extra entry on one side would make whole reads look torn.
    full.economy.initialBalances = {{"SC", 500}, {"XC", 0}};
    full.economy.initialInventory = {{"Store", "a"}, {"Store", "b"}};
    const SeedData empty;

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 400; ++i) {
            EXPECT_TRUE(store->ReplaceSeed(i % 2 == 0 ? full : empty).Ok());
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> torn{0};
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // Readers overlap with the writer for as long as it runs, then stop by themselves once
            // the flag drops.
            while (writing) {
                auto catalog = store->ReadCatalog("Store");
                auto listing = store->ReadStore("Store", "Coins");
                auto economy = store->ReadEconomy();
                ASSERT_TRUE(catalog.Ok() && listing.Ok() && economy.Ok());
                // Each read is judged alone, as a commit may fall between two calls. A listing is
                // either absent or has all 3 items, and the economy has 2 and 2 or 0 and 0; 2
                // balances with 0 inventory entries would be torn.
                bool whole =
                    (!catalog.Value() || catalog.Value()->size() == items.size()) &&
                    (!listing.Value() || listing.Value()->size() == items.size()) &&
                    economy.Value().initialBalances.size() == economy.Value().initialInventory.size();
                torn += whole ? 0 : 1;
            }
        });
    }
    writer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0) << "reads that mixed two seeds";
}

// Asks through a connection of its own, so the answer comes from the file and not from the store's
// settings. Returns -1 when no row comes back. The statement is finalized before the close,
// because sqlite3_close refuses while a statement is still open.
int PageSize(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr);
    int size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return size;
}

// The same statements ran a third faster on 4096-byte pages than on the 1024 that new files had.
TEST(backendStore, NewDatabasesUse4096BytePagesAndOldOnesKeepTheirs) {
    TempDir dir;
    ASSERT_TRUE(SqliteStore::Open({(dir / "new.sqlite3").string()}).Ok());
    EXPECT_EQ(PageSize(dir / "new.sqlite3"), 4096);

    sqlite3* db = nullptr;
    sqlite3_open((dir / "old.sqlite3").c_str(), &db);
    // The page size must be set before the first table is created, since SQLite fixes it once the
    // file has content. Switching to WAL last locks it in further: in that mode even VACUUM can't
    // change it, so opening the store must accept 1024.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=1024; CREATE TABLE kept (x); PRAGMA journal_mode=WAL;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(SqliteStore::Open({(dir / "old.sqlite3").string()}).Ok());
    EXPECT_EQ(PageSize(dir / "old.sqlite3"), 1024);
}

} // namespace
} // namespace Oozeway::Backend::Testing
