#include "platform/storage/schema_migrations.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Platform::MigrateSchema;
using Platform::SchemaMigration;

namespace {

// Step 3 adds a row, so a step that ran twice would show as a second row.
constexpr SchemaMigration kSteps[] = {
    {1, "the notes table", "CREATE TABLE notes (text TEXT NOT NULL)"},
    {2, "the tags table", "CREATE TABLE tags (name TEXT PRIMARY KEY)"},
    {3, "the first tag", "INSERT INTO tags (name) VALUES ('first')"},
};

/// One SQLite connection to a file in the test's own folder.
class Database {
public:
    // EXPECT is used because ASSERT returns from the function on failure in a way a constructor
    // does not allow.
    explicit Database(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A connection that finds the file locked retries for up to 10 seconds instead of failing
        // at once with SQLITE_BUSY, which the racing test depends on.
        sqlite3_busy_timeout(db, 10000);
    }
    ~Database() { sqlite3_close(db); }
    // A copy would hold the same handle, and both destructors would close it.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Get() const { return db; }
    void Run(const std::string& sql) {
        // A failed ASSERT leaves only Run; the calling test carries on.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    /// The first column of the first row, or -1 when the query fails or yields nothing.
    int Number(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        int value = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
        }
        // Runs on the failure path too: the statement is still null when prepare fails, and
        // finalizing null does nothing.
        sqlite3_finalize(statement);
        return value;
    }
    int Version() const { return Number("PRAGMA user_version"); }
    // The index SQLite makes for the primary key of tags has another type, so the full list of
    // steps counts as 2 tables.
    int Tables() const { return Number("SELECT count(*) FROM sqlite_master WHERE type = 'table'"); }

private:
    sqlite3* db = nullptr;
};

struct SchemaMigrationsTest : ::testing::Test {
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oozeway-migrations-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    // Database objects are locals of the test bodies, so their connections are closed before the
    // folder is removed.
    void TearDown() override { fs::remove_all(directory); }

    fs::path File() const { return directory / "data.sqlite3"; }

    fs::path directory;
};

TEST_F(SchemaMigrationsTest, EachStepRunsOnceAndOnlyTheMissingOnesRun) {
    {
        Database db(File());
        // Leaves a file at version 1, as a program knowing only the first step would.
        ASSERT_TRUE(MigrateSchema(db.Get(), std::span(kSteps).first(1)));
        EXPECT_EQ(db.Version(), 1);
        db.Run("INSERT INTO notes (text) VALUES ('kept')");
    }
    // The first pass goes from version 1 to 3 by running steps 2 and 3; the second finds version 3
    // and has nothing to run.
    for (int start = 0; start < 2; ++start) {
        Database db(File());
        auto migrated = MigrateSchema(db.Get(), kSteps);
        ASSERT_TRUE(migrated) << migrated.ErrorMessage();
        EXPECT_EQ(db.Version(), 3);
        EXPECT_EQ(db.Number("SELECT count(*) FROM notes WHERE text = 'kept'"), 1);
        EXPECT_EQ(db.Number("SELECT count(*) FROM tags"), 1) << "start " << start;
    }
}

TEST_F(SchemaMigrationsTest, AFailingStepUndoesTheWholeRun) {
    const SchemaMigration broken[] = {
        kSteps[0], kSteps[1], {3, "a broken step", "INSERT INTO missing VALUES (1)"}};
    Database db(File());
    // Starts at the opposite of the expected result, so the check below passes only if
    // MigrateSchema wrote to it.
    int code = SQLITE_OK;
    auto migrated = MigrateSchema(db.Get(), broken, &code);
    ASSERT_FALSE(migrated);
    EXPECT_NE(migrated.ErrorMessage().find("step 3 (a broken step)"), std::string::npos)
        << migrated.ErrorMessage();
    EXPECT_NE(migrated.ErrorMessage().find("no such table: missing"), std::string::npos)
        << migrated.ErrorMessage();
    EXPECT_EQ(code, SQLITE_ERROR);
    // 0 is the version of a new database, so the version number is rolled back along with the
    // tables.
    EXPECT_EQ(db.Version(), 0);
    EXPECT_EQ(db.Tables(), 0) << "steps 1 and 2 are rolled back with step 3";
    EXPECT_TRUE(MigrateSchema(db.Get(), kSteps)) << "the failed run left nothing in the way";
    EXPECT_EQ(db.Version(), 3);
}

TEST_F(SchemaMigrationsTest, AFileNewerThanTheListIsRefusedUnchanged) {
    Database db(File());
    ASSERT_TRUE(MigrateSchema(db.Get(), kSteps));
    // Only the number changes; the tables stay as step 3 left them, so any later difference comes
    // from the refused call.
    db.Run("PRAGMA user_version = 7");
    int code = SQLITE_ERROR;
    auto migrated = MigrateSchema(db.Get(), kSteps, &code);
    ASSERT_FALSE(migrated);
    EXPECT_NE(migrated.ErrorMessage().find("schema version 7, newer than version 3"), std::string::npos)
        << migrated.ErrorMessage();
    EXPECT_EQ(code, SQLITE_OK) << "a refusal is not a damaged file";
    EXPECT_EQ(db.Version(), 7);
    EXPECT_EQ(db.Tables(), 2);
    EXPECT_EQ(db.Number("SELECT count(*) FROM tags"), 1);
}

TEST_F(SchemaMigrationsTest, ConnectionsMigratingAtOnceRunEachStepOnce) {
    // Each round is a new file, so that every round races from version 0 again.
    for (int round = 0; round < 10; ++round) {
        fs::path file = directory / ("race" + std::to_string(round) + ".sqlite3");
        std::vector<std::thread> starts;
        std::vector<std::string> failures(4);
        for (std::size_t i = 0; i < failures.size(); ++i) {
            // The index is captured by value because the loop changes it while threads run. The
            // file and failures are captured by reference and outlive the joins below.
            starts.emplace_back([&, i] {
                Database db(file);
                auto migrated = MigrateSchema(db.Get(), kSteps);
                if (!migrated) {
                    // Each thread writes only its own element and the main thread reads after
                    // joining, so no lock is needed.
                    failures[i] = migrated.ErrorMessage();
                }
            });
        }
        for (auto& start : starts) {
            start.join();
        }
        for (const auto& failure : failures) {
            EXPECT_EQ(failure, "");
        }
        Database db(file);
        EXPECT_EQ(db.Version(), 3);
        EXPECT_EQ(db.Number("SELECT count(*) FROM tags"), 1) << "round " << round;
    }
}

} // namespace
