/*
 * Checks that stored replies and sessions are deleted once they are older than the retention. The
 * fixture drives a Retention object by hand: tests set the clock, write rows dated before or after
 * it, call PurgeNow and count what is left through a separate read-only SQLite connection. The
 * last test instead lets a running service purge on its own timer. Rows have to be committed
 * before they are counted, since the second connection sees only committed data.
 */
#include "backend/service/retention.h"
#include "tests/backend/support/test_backend.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace Oozeway::Backend::Testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Times in this test are whole seconds.
constexpr std::int64_t HOUR = 3600;
constexpr std::int64_t START = 1'700'000'000;

/// One number from the database file, read as another process would.
std::int64_t Query(const std::filesystem::path& database, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // -1 stands for an error or an empty result. It can't be mistaken for a count, so a failed
    // query never passes as "no rows left".
    std::int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Returns null on failure: the fatal ASSERT macros work only in functions that return void.
std::shared_ptr<SqliteStore> OpenStore(const std::filesystem::path& path) {
    auto opened = SqliteStore::Open({path.string()});
    EXPECT_TRUE(opened.Ok()) << opened.ErrorMessage();
    return opened.Ok() ? opened.Value() : nullptr;
}

struct backendRetention : ::testing::Test {
    // Runs after the member initialisers below, so the store is already open. Sessions and replies
    // are saved under a player's key, so one player is created first.
    backendRetention() {
        EXPECT_TRUE(store
                        ->Write([&](IWriteTransaction& tx) -> Status {
                            auto created = tx.CreatePlayer({"hash", "P1", "", "", START});
                            if (!created) {
                                return Platform::Error{created.ErrorMessage()};
                            }
                            player = created.Value().key;
                            return Platform::Success();
                        })
                        .Ok());
    }

    /// Sessions that expire at the given times and replies made at the given times, in one commit.
    void Write(const std::vector<std::int64_t>& sessionExpiries,
               const std::vector<std::int64_t>& replyTimes) {
        ASSERT_TRUE(store
                        ->Write([&](IWriteTransaction& tx) -> Status {
                            for (auto expiry : sessionExpiries) {
                                // The counter is shared by sessions and replies and never reset,
                                // so ids stay unique over all calls to Write.
                                if (auto saved = tx.SaveSession(fmt::format("s{0}", next++), player, expiry);
                                    !saved) {
                                    return saved;
                                }
                            }
                            for (auto made : replyTimes) {
                                if (auto saved = tx.SaveReply(player, fmt::format("k{0}", next++),
                                                              {"hash", 200, R"({"Balance":500})"}, made);
                                    !saved) {
                                    return saved;
                                }
                            }
                            return Platform::Success();
                        })
                        .Ok());
    }

    std::int64_t Count(const char* table) {
        return Query(path, fmt::format("SELECT COUNT(*) FROM {0}", table).c_str());
    }

    // The order of these members matters: the path needs the directory, the store needs the path,
    // and retention needs the store and the settings. Destruction runs the other way, so the store
    // is released before its directory.
    TempDir directory;
    std::filesystem::path path = directory / "backend.sqlite3";
    std::shared_ptr<SqliteStore> store = OpenStore(path);
    PlayerKey player = 0;
    int next = 0;
    // The clock retention reads through its callback; assigning to it moves time without waiting.
    std::int64_t now = START;
    RetentionSettings settings{48 * HOUR, 10min, 500};
    Retention retention{store, settings, [this] { return now; }, {}};
};

TEST_F(backendRetention, PurgesWhatIsPastRetentionInBatchesAndKeepsTheRest) {
    now = START + 100 * HOUR;
    std::vector<std::int64_t> old(1200, now - 49 * HOUR);
    // The cutoff is 48 hours before now. The session that expired 49 hours ago goes; those that
    // expired 47 hours and 1 hour ago stay, as does the one still valid. All 1200 old replies are
    // past the cutoff.
    Write({now - 49 * HOUR, now - 47 * HOUR, now - HOUR, now + HOUR}, old);
    Write({}, {now - 47 * HOUR, now});

    auto purged = retention.PurgeNow();
    ASSERT_TRUE(purged.Ok()) << purged.ErrorMessage();
    EXPECT_EQ(purged.Value().sessions, 1) << "only the session expired longer than the retention";
    EXPECT_EQ(purged.Value().replies, 1200) << "more than one batch";
    EXPECT_EQ(Count("sessions"), 3);
    EXPECT_EQ(Count("idempotent_replies"), 2);
    // Nothing past the cutoff is left for a second purge.
    EXPECT_EQ(retention.PurgeNow().Value().replies, 0);
}

// Stored replies and sessions used to be kept for ever: a load of a few minutes left hundreds of
// megabytes behind. Past the retention the database reuses the space it frees.
TEST_F(backendRetention, TheDatabaseOfASteadyLoadStopsGrowing) {
    std::int64_t pagesAfterThreeDays = 0;
    for (int hour = 1; hour <= 6 * 24; ++hour) {
        now = START + hour * HOUR;
        // A session is valid for 24 hours and kept for 48 more, so about three days after the
        // start as many rows go each hour as come. That is why the page count at hour 72 serves as
        // the baseline.
        Write(std::vector<std::int64_t>(5, now + 24 * HOUR), std::vector<std::int64_t>(50, now));
        ASSERT_TRUE(retention.PurgeNow().Ok());
        if (hour == 3 * 24) {
            pagesAfterThreeDays = Query(path, "PRAGMA page_count");
        }
    }
    auto pagesAfterSixDays = Query(path, "PRAGMA page_count");
    // Allows a tenth more: from 200 pages the file may reach 220.
    EXPECT_LE(pagesAfterSixDays, pagesAfterThreeDays + pagesAfterThreeDays / 10)
        << "the database grew from " << pagesAfterThreeDays << " to " << pagesAfterSixDays << " pages";
    // At hour 144 the cutoff is hour 96, and a reply made exactly then is kept. Hours 96 to 144
    // are 49 rounds of 50 replies, 2450 in all.
    EXPECT_EQ(Count("idempotent_replies"), 50 * (48 + 1)) << "two days of replies stay, the limit included";
}

TEST(backendRetentionInTheService, TheServicePurgesInTheBackground) {
    // A short interval, so that a purge comes round soon after the clock is moved.
    TestBackend backend(DefaultLevels(), [](ServerOptions& o) { o.retention.interval = 10ms; });
    Api api(backend.BaseUrl());
    auto ticket = api.Login("device-purged");
    ASSERT_EQ(
        api.Post("/api/v1/currency/subtract", json{{"VirtualCurrency", "SC"}, {"Amount", 5}}, ticket, "key-1")
            .status,
        200);
    // Shows that the reply was stored, so the zero awaited below can only come from a purge.
    ASSERT_EQ(Query(backend.DatabasePath(), "SELECT COUNT(*) FROM idempotent_replies"), 1);
    // The session expires after a day and goes two days later, with the reply.
    backend.Advance(std::chrono::hours(24 + 48 + 1));
    // The purge runs in the background, so the test polls with an empty step, for at most 30
    // seconds of real time.
    EXPECT_TRUE(Oozeway::Testing::StepUntil(
        [&] {
            return Query(backend.DatabasePath(), "SELECT COUNT(*) FROM idempotent_replies") == 0 &&
                   Query(backend.DatabasePath(), "SELECT COUNT(*) FROM sessions") == 0;
        },
        [] {}, 30s));
}

} // namespace
} // namespace Oozeway::Backend::Testing
