/*
 * Checks the key-value store against real SQLite files in a temporary folder. Tests write through
 * one store, close it and open another on the same file, so that what they read must come from
 * disk. Others prepare the file by hand, as garbage or through plain SQL, to see how opening
 * treats damaged, older and newer files. The clock is pinned where file names contain the time.
 */
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <sstream>

namespace fs = std::filesystem;
using Platform::KeyValueStore;
using Platform::LogCapture;
using Platform::LogType;

namespace {

struct KeyValueStoreTest : ::testing::Test {
    void SetUp() override { file = (directory / "store.sqlite3").string(); }

    // Returns null after a non-fatal failure, so tests that go on to use the store first assert
    // the pointer.
    std::unique_ptr<KeyValueStore> OpenStore() {
        auto opened = KeyValueStore::Open(file);
        EXPECT_TRUE(opened) << (opened ? "" : opened.ErrorMessage());
        return opened ? std::move(opened.Value()) : nullptr;
    }

    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay above directory, which refers to a path held by this object.
    Oozeway::Testing::TempDir temp;
    const std::filesystem::path& directory = temp.Path();
    std::string file;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningAndKeepTheirKind) {
    {
        // The inner block closes this store before the next one opens the file.
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // Digits stored as text must stay text, so that the integer getter gives its fallback and
        // not 5.
        ASSERT_TRUE(store->SetString("text", "5"));
        ASSERT_TRUE(store->SetString("empty", ""));
        ASSERT_TRUE(store->SetString("unicode", "Gu\xC3\xA9st \"quoted\"\n"));
        ASSERT_TRUE(store->SetInt("min", std::numeric_limits<std::int32_t>::min()));
        ASSERT_TRUE(store->SetInt("max", std::numeric_limits<std::int32_t>::max()));
        ASSERT_TRUE(store->SetFloat("float", 3.0f));
        ASSERT_TRUE(store->SetFloat("fraction", 0.1f));
        ASSERT_TRUE(store->SetInt("replaced", 1));
        // Writing a key again replaces the kind as well as the value: afterwards the integer
        // getter finds no integer.
        ASSERT_TRUE(store->SetString("replaced", "now text"));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("text", "default"), "5");
    EXPECT_EQ(store->GetInt("text", -7), -7) << "the text \"5\" is not an integer";
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("unicode", ""), "Gu\xC3\xA9st \"quoted\"\n");
    EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetFloat("float", -1), 3.0f);
    EXPECT_EQ(store->GetInt("float", -1), -1) << "a float is not an integer, even a whole one";
    // An exact comparison works because a float widened to SQLite's double and narrowed again is
    // unchanged.
    EXPECT_EQ(store->GetFloat("fraction", -1), 0.1f);
    EXPECT_EQ(store->GetFloat("max", -1), -1) << "an integer is not a float";
    EXPECT_EQ(store->GetString("float", "default"), "default");
    EXPECT_EQ(store->GetString("replaced", ""), "now text");
    EXPECT_EQ(store->GetInt("replaced", 0), 0);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    // The getters cannot tell a missing key from a stored default. ReadString can: the read
    // succeeds but holds no value.
    auto read = store->ReadString("absent");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.Value().has_value());
}

TEST_F(KeyValueStoreTest, DeletedKeysStayDeleted) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetInt("rateUs", 2));
        ASSERT_TRUE(store->SetInt("kept", 1));
        ASSERT_TRUE(store->DeleteKey("rateUs"));
        // Deleting a key that does not exist counts as success.
        ASSERT_TRUE(store->DeleteKey("never there"));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("rateUs"));
    EXPECT_EQ(store->GetInt("rateUs", 0), 0);
    EXPECT_EQ(store->GetInt("kept", 0), 1);
}

TEST_F(KeyValueStoreTest, KeysAreListedByTheirExactPrefix) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // In a LIKE pattern the underscore and the percent sign are wildcards, so a search for a_b.
    // would also find aXb.1. The bare a_b lacks the dot and must not match either.
    for (const char* key : {"a_b.2", "a_b.1", "aXb.1", "a_b", "a%b.1", "b"}) {
        ASSERT_TRUE(store->SetInt(key, 1));
    }
    // The keys come back sorted, although a_b.2 was stored first.
    EXPECT_EQ(store->KeysStartingWith("a_b.").Value(), (std::vector<std::string>{"a_b.1", "a_b.2"}))
        << "no wildcards";
    EXPECT_EQ(store->KeysStartingWith("a%").Value(), (std::vector<std::string>{"a%b.1"}));
    EXPECT_EQ(store->KeysStartingWith("").Value().size(), 6u);
}

TEST_F(KeyValueStoreTest, TheFileUsesTheWriteAheadLog) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("x", 1));
    // The first 20 bytes are just enough to include bytes 18 and 19.
    std::string header = ReadAll(file).substr(0, 20);
    ASSERT_EQ(header.size(), 20u);
    // Bytes 18 and 19 of a database header are the read and write format versions: 2 means WAL.
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

/// Bytes that are no SQLite database, different for each `seed`.
std::string Garbage(int seed) {
    std::string garbage(8192, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        // Cycles through the alphabet from a start given by the seed: 0 begins with abc, 1 with
        // bcd. Seeds that differ by a multiple of 26 would give the same bytes.
        garbage[i] = static_cast<char>('a' + (i + static_cast<std::size_t>(seed)) % 26);
    }
    return garbage;
}

Platform::Clock::TimePoint ChristmasEve() {
    using namespace std::chrono;
    // sys_days counts in UTC, so this moment appears in file names as 20261224T181500Z.
    return sys_days(year(2026) / December / 24) + hours(18) + minutes(15);
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndAnEmptyStoreStarts) {
    const std::string garbage = Garbage(0);
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the store opens the file.
    std::ofstream(file, std::ios::binary) << garbage;
    Platform::Clock::Pin(ChristmasEve());
    LogCapture log;
    auto store = OpenStore();
    // Unpinned before the first assertion, since a failed one leaves the test at once and would
    // keep the clock pinned for the tests after it.
    Platform::Clock::Unpin();
    ASSERT_TRUE(store);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_FALSE(store->HasKey("PlayerProfile"));
    ASSERT_TRUE(store->SetString("PlayerProfile", "{}"));
    EXPECT_EQ(ReadAll(file + ".corrupt-20261224T181500Z"), garbage)
        << "the damaged bytes are kept, not destroyed";
    // Closes the new store, so the next line shows that the replacement file keeps its values too.
    store.reset();
    EXPECT_EQ(OpenStore()->GetString("PlayerProfile", ""), "{}");
}

TEST_F(KeyValueStoreTest, EveryDamagedFileGetsItsOwnStampedCopyAndTheNewestFiveStay) {
    // Seven damaged stores, the last two in one second: a copy never replaces another, the oldest go.
    using namespace std::chrono;
    // Adding 400 days to 24 December 2026 gives 28 January 2028. The last two moments differ by
    // half a second, which the stamp does not show.
    const std::vector<Platform::Clock::TimePoint> times{ChristmasEve(),
                                                        ChristmasEve() + 1s,
                                                        ChristmasEve() + 1min,
                                                        ChristmasEve() + 1h,
                                                        ChristmasEve() + days(1),
                                                        ChristmasEve() + days(400),
                                                        ChristmasEve() + days(400) + 500ms};
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Overwrites the healthy store that the previous round left behind, so each round starts
        // with a damaged file. The loop index as seed makes every copy recognisable.
        std::ofstream(file, std::ios::binary) << Garbage(static_cast<int>(i));
        Platform::Clock::Pin(times[i]);
        LogCapture quiet;
        // The store is a temporary and closes again before the next round writes to the file.
        ASSERT_TRUE(OpenStore());
    }
    Platform::Clock::Unpin();
    std::map<std::string, std::string> kept;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("store.sqlite3.corrupt")) {
            kept[name] = ReadAll(entry.path());
        }
    }
    // Of seven copies the two oldest, stamped 181500 and 181501 on the first day, are gone. The
    // last two share a second, so the later one gets the suffix -2.
    EXPECT_EQ(kept,
              (std::map<std::string, std::string>{{"store.sqlite3.corrupt-20261224T181600Z", Garbage(2)},
                                                  {"store.sqlite3.corrupt-20261224T191500Z", Garbage(3)},
                                                  {"store.sqlite3.corrupt-20261225T181500Z", Garbage(4)},
                                                  {"store.sqlite3.corrupt-20280128T181500Z", Garbage(5)},
                                                  {"store.sqlite3.corrupt-20280128T181500Z-2", Garbage(6)}}));
}

/// Runs SQL on the file without the store, as an earlier or a later build would have.
void RunOnFile(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message belongs to SQLite and is copied before it is freed; freeing null does nothing.
    // The result is asserted only after the database is closed, so failing SQL does not leave it
    // open.
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Gives -1 if the file cannot be opened or queried, which differs from 0, the value SQLite reports
// when no version was ever set.
int UserVersion(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    // The statement must go before the connection, because sqlite3_close refuses to close while
    // one is left. Finalising null does nothing, so this also works after a failed open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

TEST_F(KeyValueStoreTest, AStoreMadeBeforeVersioningKeepsEveryValue) {
    // The table and pragmas exactly as stores were made before the schema had a version; the values
    // bound as the store binds each kind.
    RunOnFile(file, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                    "INSERT INTO kv (key, value) VALUES ('PlayerProfile', '{\"Level\":7}'), ('rateUs', 2),"
                    " ('volume', 0.5), ('digits', '5');");
    // Confirms the starting point: a file without a version, which opening must raise to 1.
    ASSERT_EQ(UserVersion(file), 0);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString("PlayerProfile", ""), "{\"Level\":7}");
        EXPECT_EQ(store->GetInt("rateUs", 0), 2);
        EXPECT_EQ(store->GetFloat("volume", 0), 0.5f);
        EXPECT_EQ(store->GetString("digits", ""), "5");
        // The quoted '5' was inserted as text, so it must not turn into an integer during the
        // upgrade.
        EXPECT_EQ(store->GetInt("digits", -1), -1);
        ASSERT_TRUE(store->SetInt("rateUs", 3));
    }
    EXPECT_EQ(UserVersion(file), 1);
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
    EXPECT_EQ(OpenStore()->GetInt("rateUs", 0), 3);
}

TEST_F(KeyValueStoreTest, AStoreOfANewerBuildIsRefusedAndLeftWhereItIs) {
    // The temporary store creates the file at version 1 and closes it at the end of the statement,
    // before plain SQL changes the version.
    ASSERT_TRUE(OpenStore()->SetString("PlayerProfile", "{}"));
    RunOnFile(file, "PRAGMA user_version = 2");
    LogCapture log;
    // Opened directly and not through OpenStore, which would record the expected refusal as a
    // failure.
    auto refused = KeyValueStore::Open(file);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.ErrorMessage().find("schema version 2, newer than version 1"), std::string::npos)
        << refused.ErrorMessage();
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    EXPECT_FALSE(fs::exists(file + ".corrupt")) << "a newer store is not a damaged one";
    // The refusal must not write its own version over the newer one.
    EXPECT_EQ(UserVersion(file), 2);
    // Setting the version back lets the store open again, which shows that the refusal left the
    // stored value intact.
    RunOnFile(file, "PRAGMA user_version = 1");
    EXPECT_EQ(OpenStore()->GetString("PlayerProfile", ""), "{}") << "nothing in it was touched";
}

TEST_F(KeyValueStoreTest, OpeningFailsWhereNoFileCanBeMade) {
    // Opening does not create missing folders, and the message must contain the path so that the
    // cause can be found.
    auto missingFolder = KeyValueStore::Open((directory / "missing" / "store.sqlite3").string());
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.ErrorMessage().find("missing"), std::string::npos)
        << missingFolder.ErrorMessage();
    EXPECT_FALSE(KeyValueStore::Open(directory.string())) << "a directory is not a store";
}

// Needs no fixture, since no file is involved.
TEST(KeyValueStoreInMemory, HoldsValuesWhileOpen) {
    auto store = KeyValueStore::OpenInMemory();
    ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    EXPECT_EQ(store->GetFloat("volume", 0), 0.5f);
}

} // namespace
