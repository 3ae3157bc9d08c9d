/*
 * Tests the store below the HTTP API, calling it directly. Changes go through Write, which runs a
 * given function inside a transaction: a returned success commits it, and a returned error or an
 * exception undoes it. The tests check that records read back as written, that balances and their
 * ledger rows stay in step, and that several threads or several stores on one database do not
 * spoil each other's work. Most run on both databases by way of the fixture's subject, and the
 * last one looks only at the page size of SQLite files.
 */
#include "backend/storage/sqlite_store.h"
#include "tests/backend/support/store_under_test.h"
#include "tests/backend/support/test_backend.h"

#include <atomic>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace Oozeway::Backend::Testing {
namespace {

using Platform::Error;
using Platform::Success;

class backendStore : public BothStoresTest {};

/// Creates a player in its own write; its key.
PlayerKey NewPlayer(IStore& store, const std::string& deviceHash, const std::string& playerId) {
    // Stays 0 if the write fails. The failure is reported but does not stop the caller, which goes
    // on with that key.
    PlayerKey key = 0;
    auto status = store.Write([&](IWriteTransaction& tx) -> Status {
        // No balance is set here, so the ledger of a player made this way starts empty and the row
        // counts in the tests are exact.
        auto created = tx.CreatePlayer({deviceHash, playerId, "os", "model", 7});
        if (!created) {
            return Error{created.ErrorMessage()};
        }
        key = created.Value().key;
        return Success();
    });
    EXPECT_TRUE(status.Ok()) << status.ErrorMessage();
    return key;
}

/// Turns a failed result into the write's failure.
#define OOZEWAY_TRY(expression)                                                                              \
    do {                                                                                                     \
        if (auto tried = (expression); !tried) {                                                             \
            return Error{tried.ErrorMessage()};                                                              \
        }                                                                                                    \
    } while (false)

// Every write and read of the store, on both databases: what one writes the other reads back alike.
TEST_P(backendStore, EveryRecordReadsBackAsWritten) {
    // Each Open gives a separate store on the subject's one database; the tests with two nodes
    // rely on that.
    auto store = subject->Open();
    ASSERT_TRUE(store);
    PlayerKey alice = NewPlayer(*store, "dev-a", "PA");
    PlayerKey bob = NewPlayer(*store, "dev-b", "PB");
    EXPECT_NE(alice, bob);
    // Filled in inside the write and checked after it, so that the values outlive the transaction.
    std::int64_t notification = 0;
    std::optional<StoredReply> reply;
    std::optional<LevelRecord> level;
    std::optional<std::int64_t> noBalance;
    ASSERT_TRUE(
        store
            ->Write([&](IWriteTransaction& tx) -> Status {
                OOZEWAY_TRY(tx.LockPlayer(alice));
                auto found = tx.FindPlayerByDevice("dev-a");
                OOZEWAY_TRY(found);
                EXPECT_EQ(found.Value()->key, alice);
                EXPECT_FALSE(tx.FindPlayerById("nobody").Value().has_value());
                // The two sessions expire at 100 and 300 with the cut at 200, so that exactly one
                // of them goes.
                OOZEWAY_TRY(tx.SaveSession("ticket-old", alice, 100));
                OOZEWAY_TRY(tx.SaveSession("ticket-new", alice, 300));
                OOZEWAY_TRY(tx.DeleteExpiredSessions(alice, 200));
                // Each change returns the new balance: 0 + 500 = 500, then 500 - 120 = 380. It
                // also adds the ledger row that is read back further down.
                EXPECT_EQ(tx.ApplyBalanceChange({alice, "SC", 500, "initial", "r1", 10}).Value(), 500);
                EXPECT_EQ(tx.ApplyBalanceChange({alice, "SC", -120, "subtract", "r2", 11}).Value(), 380);
                EXPECT_EQ(tx.ReadBalance(alice, "SC").Value(), 380);
                // A currency that was never changed has no balance at all, which is not the same
                // as a balance of 0.
                noBalance = tx.ReadBalance(alice, "XC").Value();
                // Neither in ascending nor in descending order, and all with the same time, so
                // that the order read back can come only from the order of insertion.
                for (const char* item : {"i3", "i1", "i2"}) {
                    OOZEWAY_TRY(tx.AddInventoryItem(alice, {"sword", item, "Store"}, 12));
                }
                OOZEWAY_TRY(tx.SaveReply(alice, "key-1", {"hash", 201, R"({"a":1})"}, 13));
                reply = tx.FindReply(alice, "key-1").Value();
                OOZEWAY_TRY(tx.SaveLevelRecord(alice, 4, {2, 1}));
                // A second save for the same level replaces the first, which is why 3 stars and 2
                // completions are expected below.
                OOZEWAY_TRY(tx.SaveLevelRecord(alice, 4, {3, 2}));
                OOZEWAY_TRY(tx.SaveLevelRecord(alice, 12, {1, 1}));
                // Level 9 is saved after level 12, so a query for the latest record would give 9
                // instead of the highest.
                OOZEWAY_TRY(tx.SaveLevelRecord(alice, 9, {1, 1}));
                level = tx.ReadLevelRecord(alice, 4).Value();
                EXPECT_FALSE(tx.ReadLevelRecord(alice, 5).Value().has_value());
                notification = tx.AddNotification({0, bob, alice, "Alice", "Hi", "Body", 14}).Value();
                OOZEWAY_TRY(tx.SavePushDevice(alice, "token", false, 15));
                // Registering the same token again must update its entry and not fail as a
                // duplicate; this result decides whether the whole write commits.
                return tx.SavePushDevice(alice, "token", true, 16);
            })
            .Ok());
    EXPECT_FALSE(noBalance.has_value());
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->requestHash, "hash");
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, R"({"a":1})");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->bestStars, 3);
    EXPECT_EQ(level->completions, 2);

    // The other session's row is gone, while the one past the cut still leads to its player's key
    // and public id.
    EXPECT_FALSE(store->FindSession("ticket-old").Value().has_value());
    auto session = store->FindSession("ticket-new").Value();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->player, alice);
    EXPECT_EQ(session->playerId, "PA");
    EXPECT_EQ(session->expiresAt, 300);
    EXPECT_EQ(store->FindPlayerById("PB").Value()->key, bob);
    EXPECT_EQ(store->ReadHighestLevel(alice).Value(), 12) << "the highest level, not the latest";
    EXPECT_FALSE(store->ReadHighestLevel(bob).Value().has_value());
    EXPECT_EQ(store->ReadBalances(alice).Value(), (std::map<std::string, std::int64_t>{{"SC", 380}}));
    std::vector<std::string> order;
    auto inventory = store->ReadInventory(alice).Value();
    for (const auto& item : inventory) {
        order.push_back(item.instanceId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"i3", "i1", "i2"}))
        << "inventory keeps the order of acquisition";
    auto ledger = store->ReadLedger(alice).Value();
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_LT(ledger[0].id, ledger[1].id);
    EXPECT_EQ(ledger[1].delta, -120);
    EXPECT_EQ(ledger[1].balanceAfter, 380);
    EXPECT_EQ(ledger[1].reason, "subtract");
    EXPECT_EQ(ledger[1].requestId, "r2");
    EXPECT_EQ(ledger[1].createdAt, 11);
    auto inbox = store->ReadNotifications(bob).Value();
    ASSERT_EQ(inbox.size(), 1u);
    // The id handed out inside the transaction is the one the committed row carries.
    EXPECT_EQ(inbox[0].id, notification);
    EXPECT_EQ(inbox[0].sender, alice);
    EXPECT_EQ(inbox[0].senderName, "Alice");
    EXPECT_EQ(inbox[0].body, "Body");

    // The purges remove what is old, at most `limit` at a time.
    std::int64_t sessionsPurged = 0;
    std::int64_t repliesPurged = 0;
    ASSERT_TRUE(store
                    ->Write([&](IWriteTransaction& tx) -> Status {
                        // Now two sessions, expiring at 300 and 250, lie before the cut of 1000,
                        // but the limit of 1 lets only one go. The single reply was saved at 13,
                        // just before its cut of 14.
                        OOZEWAY_TRY(tx.SaveSession("ticket-b", bob, 250));
                        sessionsPurged = tx.PurgeSessions(1000, 1).Value();
                        repliesPurged = tx.PurgeReplies(14, 10).Value();
                        return Success();
                    })
                    .Ok());
    EXPECT_EQ(sessionsPurged, 1);
    EXPECT_EQ(repliesPurged, 1);
    // Adds two booleans: exactly one session is left, without saying which, as the purge promises
    // no order here.
    EXPECT_EQ(store->FindSession("ticket-new").Value().has_value() +
                  store->FindSession("ticket-b").Value().has_value(),
              1);
}

// The database itself refuses a balance below zero: the change and its ledger row are both undone.
TEST_P(backendStore, TheDatabaseRefusesANegativeBalance) {
    auto store = subject->Open();
    ASSERT_TRUE(store);
    // The player gets 50 SC first, so the refusals below have a real balance to protect.
    PlayerKey player = NewPlayer(*store, "dev", "P");
    ASSERT_TRUE(store
                    ->Write([&](IWriteTransaction& tx) -> Status {
                        OOZEWAY_TRY(tx.ApplyBalanceChange({player, "SC", 50, "add", "r1", 0}));
                        return Success();
                    })
                    .Ok());
    // 50 - 51 = -1 is the smallest possible overdraft; -1000 is one far beyond it.
    for (std::int64_t delta : {-51, -1000}) {
        auto status = store->Write([&](IWriteTransaction& tx) -> Status {
            OOZEWAY_TRY(tx.ApplyBalanceChange({player, "SC", delta, "overdraw", "r2", 0}));
            return Success();
        });
        EXPECT_FALSE(status.Ok()) << delta;
    }
    // XC has no row yet, so this change would have to create one at -1. That is another path than
    // lowering an existing balance, and it must be refused as well.
    auto status = store->Write([&](IWriteTransaction& tx) -> Status {
        OOZEWAY_TRY(tx.ApplyBalanceChange({player, "XC", -1, "new currency below zero", "r3", 0}));
        return Success();
    });
    EXPECT_FALSE(status.Ok());
    // No XC entry is left over and the ledger holds only the first change, so the refused writes
    // left neither half behind.
    EXPECT_EQ(store->ReadBalances(player).Value(), (std::map<std::string, std::int64_t>{{"SC", 50}}));
    EXPECT_EQ(store->ReadLedger(player).Value().size(), 1u);
}

// Two nodes (two stores on one database) log one new device in at the same moment: one account, both
// answers name it, and neither is a failure.
TEST_P(backendStore, TwoNodesCreatingOneDeviceAtOnceMakeOneAccount) {
    auto first = subject->Open();
    auto second = subject->Open();
    ASSERT_TRUE(first && second);
    constexpr int ROUNDS = 20;
    // The collision depends on timing, so it is tried repeatedly, with a new device in each round.
    for (int round = 0; round < ROUNDS; ++round) {
        auto device = "device-" + std::to_string(round);
        // Each thread writes only its own slot, so the arrays need no lock; they are read after
        // the threads are joined.
        std::array<PlayerKey, 4> keys{};
        std::array<std::string, 4> problems;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                // Threads 0 and 2 use the first store, 1 and 3 the second, so they compete both
                // within a node and between nodes.
                IStore& store = t % 2 == 0 ? *first : *second;
                auto status = store.Write([&](IWriteTransaction& tx) -> Status {
                    // Clears the slot on entry, so that if the body is run more than once, no key
                    // from an undone attempt remains.
                    keys[t] = 0;
                    auto found = tx.FindPlayerByDevice(device);
                    OOZEWAY_TRY(found);
                    if (found.Value()) {
                        keys[t] = found.Value()->key;
                        return Success();
                    }
                    // The player id differs per thread while the device is the same, so the device
                    // is what must keep the account single.
                    auto created = tx.CreatePlayer({device, device + "-" + std::to_string(t), "", "", 0});
                    OOZEWAY_TRY(created);
                    keys[t] = created.Value().key;
                    // Credits in the same transaction that creates the account: whoever finds the
                    // player instead returns earlier and adds nothing.
                    return tx.ApplyBalanceChange({keys[t], "SC", 500, "initial balance", "login", 0}).Ok()
                               ? Success()
                               : Status(Error{"initial balance failed"});
                });
                if (!status) {
                    problems[t] = status.ErrorMessage();
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(problems[t], "") << "round " << round;
            // Comparing with slot 0 is enough to show that all four agree; a failed write would be
            // named by the check above.
            EXPECT_EQ(keys[t], keys[0]) << "round " << round;
        }
        // One row although four threads tried, so the initial 500 was credited once.
        EXPECT_EQ(first->ReadLedger(keys[0]).Value().size(), 1u) << "one initial balance";
    }
}

// A change bounded to a range: applied inside it (also on a currency the player has no row of yet), and
// out of it nothing changes and the answer is the balance as it stands.
TEST_P(backendStore, ABoundedChangeAppliesWithinItsRangeOnly) {
    auto store = subject->Open();
    ASSERT_TRUE(store);
    PlayerKey player = NewPlayer(*store, "dev-bounded", "PBD");
    std::vector<BoundedChange> outcomes;
    ASSERT_TRUE(
        store
            ->Write([&](IWriteTransaction& tx) -> Status {
                OOZEWAY_TRY(tx.LockPlayer(player));
                // In the range 0 to 1000: 300 applies; -301 would give -1 and is refused at 300;
                // -300 gives 0, so the lower end is allowed; 1001 is too much. For GM, which has
                // no row, -1 is refused with a balance of 0, and 5 then applies.
                for (auto [currency, delta] : std::vector<std::pair<const char*, std::int64_t>>{
                         {"SC", 300}, {"SC", -301}, {"SC", -300}, {"SC", 1001}, {"GM", -1}, {"GM", 5}}) {
                    auto outcome = tx.ApplyBalanceChangeWithin(
                        {player, currency, delta, "test", fmt::format("r{0}", outcomes.size()), 1}, 0, 1000);
                    // A change outside the range is not an error: the call succeeds and says so
                    // through its applied flag. An error here would undo the whole sequence.
                    OOZEWAY_TRY(outcome);
                    outcomes.push_back(outcome.Value());
                }
                return Platform::Success();
            })
            .Ok());
    const std::vector<std::pair<bool, std::int64_t>> expected = {{true, 300}, {false, 300}, {true, 0},
                                                                 {false, 0},  {false, 0},   {true, 5}};
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outcomes[i].applied, expected[i].first) << "change " << i;
        EXPECT_EQ(outcomes[i].balance, expected[i].second) << "change " << i;
    }
    // Applied were 300, -300 and the 5 GM, hence three rows.
    EXPECT_EQ(store->ReadLedger(player).Value().size(), 3u) << "a ledger row for each change applied only";
}

// A seed replaced through one node is what every other node's next economy read gives.
TEST_P(backendStore, AReseedOnOneNodeIsSeenByTheOthers) {
    auto reader = subject->Open();
    auto writer = subject->Open();
    ASSERT_TRUE(reader && writer);
    SeedData seed;
    seed.economy.initialBalances = {{"SC", 500}};
    ASSERT_TRUE(writer->ReplaceSeed(seed).Ok());
    // This read matters for what follows: if the reader keeps a copy of the economy, it now has
    // one that the next seed makes stale.
    EXPECT_EQ(reader->ReadEconomy().Value().initialBalances, seed.economy.initialBalances);
    seed.economy.initialBalances = {{"SC", 700}, {"GM", 3}};
    seed.economy.initialInventory = {{"Store", "hat"}};
    ASSERT_TRUE(writer->ReplaceSeed(seed).Ok());
    auto economy = reader->ReadEconomy();
    ASSERT_TRUE(economy.Ok()) << economy.ErrorMessage();
    // The full map must match, so both the raised SC and the added GM have to arrive, not just one
    // of them.
    EXPECT_EQ(economy.Value().initialBalances, seed.economy.initialBalances);
    ASSERT_EQ(economy.Value().initialInventory.size(), 1u);
    EXPECT_EQ(economy.Value().initialInventory[0].itemId, "hat");
    EXPECT_TRUE(reader->HasSeed().Value());
    EXPECT_TRUE(reader->Ping().Ok());
}

TEST_P(backendStore, AFailedWriteRollsBackOnlyItselfWhileOthersCommit) {
    auto store = subject->Open();
    ASSERT_TRUE(store);
    PlayerKey player = NewPlayer(*store, "hash", "P1");

    // Many writers at once, so that they share commits; every third one fails after changing the balance.
    constexpr int WRITERS = 48;
    std::atomic<int> reportedOk{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < WRITERS; ++w) {
        threads.emplace_back([&, w] {
            auto status = store->Write([&](IWriteTransaction& tx) -> Status {
                // Comes before the failures below, so that each failing write has something to
                // undo. The request id records which writer made the change.
                auto changed = tx.ApplyBalanceChange({player, "SC", 10, "test", "w" + std::to_string(w), 0});
                if (!changed) {
                    return Platform::Error{changed.ErrorMessage()};
                }
                if (w % 3 == 0) {
                    return Platform::Error{"refused after the change"};
                }
                // Write has to turn the exception into a failed status. If it got out of the
                // thread's function, the program would end.
                if (w % 3 == 1) {
                    throw std::runtime_error("thrown after the change");
                }
                return Platform::Success();
            });
            if (status) {
                reportedOk.fetch_add(1);
            } else if (w % 3 == 2) {
                // Only writers that were meant to succeed are reported; a failure of the others is
                // the expected result.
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
    // 16 successful writers at 10 each make 160. More would mean that an undone change was kept,
    // less that a good one was lost with its neighbours.
    EXPECT_EQ(balances.Value()["SC"], 10 * (WRITERS / 3));
    auto ledger = store->ReadLedger(player);
    ASSERT_TRUE(ledger.Ok());
    ASSERT_EQ(ledger.Value().size(), static_cast<std::size_t>(WRITERS / 3));
    for (const auto& row : ledger.Value()) {
        // Takes the number from the request id, so "w17" gives 17, and 17 % 3 = 2 marks a writer
        // that succeeded. This checks which rows were kept and not just how many.
        EXPECT_EQ(std::stoi(row.requestId.substr(1)) % 3, 2) << row.requestId;
    }
}

TEST_P(backendStore, ListingsAndTheEconomyAreEachReadFromOneCommit) {
    auto store = subject->Open();
    ASSERT_TRUE(store);
    // Seeds alternate between a full one and an empty one; a read that saw the listing of one and the
    // items of the other would find a listing without its items.
    std::vector<nlohmann::json> items = {{{"ItemId", "a"}}, {{"ItemId", "b"}}, {{"ItemId", "c"}}};
    SeedData full;
    full.catalogs = {{"Store", items}};
    full.stores = {{"Store", "Coins", items}};
    // Two balances and two starting items on purpose: the empty seed has none of either, so equal
    // counts mean one seed and unequal ones a mixture.
    full.economy.initialBalances = {{"SC", 500}, {"XC", 0}};
    full.economy.initialInventory = {{"Store", "a"}, {"Store", "b"}};
    const SeedData empty;

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Even rounds write the full seed and odd ones the empty one, so each replacement changes
        // what a reader should see.
        for (int i = 0; i < 400; ++i) {
            EXPECT_TRUE(store->ReplaceSeed(i % 2 == 0 ? full : empty).Ok());
        }
        // Ends the readers' loops; without it they would not stop and the joins below would hang.
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> torn{0};
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (writing) {
                // The three calls may well see different seeds, so each result is checked for
                // itself and never against another.
                auto catalog = store->ReadCatalog("Store");
                auto listing = store->ReadStore("Store", "Coins");
                auto economy = store->ReadEconomy();
                // Inside a thread's function the fatal check leaves only that function; the other
                // threads carry on.
                ASSERT_TRUE(catalog.Ok() && listing.Ok() && economy.Ok());
                // For the listings, no value (the empty seed) and all three items (the full one)
                // are both whole. A listing that is found but has another number of items is not.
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

INSTANTIATE_TEST_SUITE_P(Stores, backendStore, BothStores(), StoreKindName);

int PageSize(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    // Opens the file with SQLite itself and not through the store, so the answer is what the file
    // says.
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr);
    int size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    // Must come before the close, which refuses while a statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return size;
}

// The same statements ran a third faster on 4096-byte pages than on the 1024 that new files had.
TEST(backendSqliteStore, NewDatabasesUse4096BytePagesAndOldOnesKeepTheirs) {
    TempDir dir;
    // The store is a temporary that is gone at the end of this statement; only the file it made is
    // looked at afterwards.
    ASSERT_TRUE(SqliteStore::Open({(dir / "new.sqlite3").string()}).Ok());
    EXPECT_EQ(PageSize(dir / "new.sqlite3"), 4096);

    sqlite3* db = nullptr;
    sqlite3_open((dir / "old.sqlite3").c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=1024; CREATE TABLE kept (x); PRAGMA journal_mode=WAL;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(SqliteStore::Open({(dir / "old.sqlite3").string()}).Ok());
    // Opening an existing file must work and leave its 1024-byte pages alone.
    EXPECT_EQ(PageSize(dir / "old.sqlite3"), 1024);
}

} // namespace
} // namespace Oozeway::Backend::Testing
