/*
 * Tests tables of records at three levels: lookups in a single table, lookups across the tables
 * that a RuntimeDatabase holds, and loading both from JSON files through TableAssets and UDB. A
 * TablesDatabase is itself a table whose rows point to other tables, and the order of its rows
 * decides which table answers. Across all levels a lookup that finds nothing gives null, while bad
 * assets give an error or a log line. UDB keeps one shared instance, so the fixture for the file
 * tests resets it around each test.
 */
#include "framework/database/runtime_database.h"
#include "platform/core/log.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace Korvane::Database;
using Platform::LogCapture;
using Platform::LogType;

namespace {

// Reads the base part, with the id, first and stops at the first failure, so the reported error is
// that of the earliest bad field. A row without "level" loads with level 0.
class LevelRecord : public BaseRecord {
public:
    LevelRecord() = default;
    LevelRecord(std::int32_t id, std::int32_t level) : BaseRecord(id), level(level) {}
    std::int32_t Level() const { return level; }
    Platform::Status Read(const nlohmann::json& row) override {
        if (auto read = BaseRecord::Read(row); !read) {
            return read;
        }
        return ReadInt(row, "level", level);
    }

private:
    std::int32_t level = 0;
};

class NameRecord : public BaseRecord {
public:
    Platform::Status Read(const nlohmann::json& row) override {
        if (auto read = BaseRecord::Read(row); !read) {
            return read;
        }
        return ReadString(row, "name", name);
    }
    std::string name;
};

// This class and the next hold the same record type, so a lookup by record type and one by table
// class can give different answers.
class LevelTable : public BaseTable<LevelRecord> {
public:
    using BaseTable::BaseTable;
};
class OtherLevelTable : public BaseTable<LevelRecord> {
public:
    using BaseTable::BaseTable;
};
class NameTable : public BaseTable<NameRecord> {};

/// Says it holds LevelRecords but is no ITable<LevelRecord>.
class PretendingTable : public AssetTable {
public:
    std::type_index RecordType() const override { return typeid(LevelRecord); }
    Platform::Status LoadRecords(const nlohmann::json&) override { return Platform::Success(); }
};

// Each row's id is its position in the list. A null table still makes a row, one that points to no
// table.
std::shared_ptr<TablesDatabase> DatabaseOf(std::vector<std::shared_ptr<const AssetTable>> tables) {
    std::vector<TableRecord> rows;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        rows.emplace_back(static_cast<std::int32_t>(i), tables[i]);
    }
    return std::make_shared<TablesDatabase>(std::move(rows));
}

TEST(DatabaseTable, LookupsScanInOrderAndTheFirstMatchWins) {
    LevelTable table({{3, 30}, {1, 10}, {3, 31}, {7, 70}});
    ASSERT_NE(table.GetRecord(3), nullptr);
    EXPECT_EQ(table.GetRecord(3)->Level(), 30);
    EXPECT_EQ(table.GetRecord(2), nullptr);
    // The ids run 3, 1, 3, 7. NextRecord(3) stops at the first 3 and gives the record with level
    // 10; NextRecord(1) then gives the second 3, with level 31. Stepping by id from there finds
    // the first 3 again, so walking a table with duplicate ids this way never reaches id 7.
    ASSERT_NE(table.NextRecord(3), nullptr);
    EXPECT_EQ(table.NextRecord(3)->Level(), 10) << "after the first record with that id";
    EXPECT_EQ(table.NextRecord(1)->Level(), 31);
    EXPECT_EQ(table.NextRecord(7), nullptr) << "the last record has no next";
    EXPECT_EQ(table.NextRecord(99), nullptr);
    EXPECT_EQ(table.Records().size(), 4u);
    EXPECT_EQ(table.RecordType(), typeid(LevelRecord));

    EXPECT_EQ(LevelRecord().Id(), IdGenerator::INVALID_ID);
    EXPECT_EQ(IdGenerator::INVALID_ID, -1);
    EXPECT_EQ(TableRecord().Table(), nullptr);
}

TEST(DatabaseRuntime, FindsTablesByRecordTypeOrClassInRowOrder) {
    auto first = std::make_shared<OtherLevelTable>(std::vector<LevelRecord>{{1, 100}});
    auto second = std::make_shared<LevelTable>(std::vector<LevelRecord>{{1, 200}});
    auto names = std::make_shared<NameTable>();
    // The null row comes first to show that it does not stop the search. `first` stands before
    // `second`, so it answers for LevelRecord although both hold a record with id 1.
    auto rows = DatabaseOf({nullptr, first, names, second});
    RuntimeDatabase database(rows);

    EXPECT_EQ(database.GetTable<LevelRecord>(), first.get()) << "the first of two tables of LevelRecords";
    EXPECT_EQ(database.GetTable<NameRecord>(), names.get());
    // The list of tables is not searched as a table itself, neither by its record type here nor by
    // its class below.
    EXPECT_EQ(database.GetTable<TableRecord>(), nullptr);
    ASSERT_NE(database.GetRecord<LevelRecord>(1), nullptr);
    EXPECT_EQ(database.GetRecord<LevelRecord>(1)->Level(), 100);
    EXPECT_EQ(database.GetRecord<LevelRecord>(2), nullptr);
    EXPECT_EQ(database.GetTableDirectly<LevelTable>(), second.get());
    EXPECT_EQ(database.GetTableDirectly<TablesDatabase>(), nullptr);
    EXPECT_EQ(database.Tables().size(), 3u) << "the row without a table is skipped";
}

TEST(DatabaseRuntime, ATableOfTheWrongInterfaceOrNoDatabaseGivesNull) {
    auto pretender = std::make_shared<PretendingTable>();
    auto real = std::make_shared<LevelTable>(std::vector<LevelRecord>{{1, 1}});
    // The pretender stands first and reports LevelRecord as its type. The search settles on it,
    // finds the wrong interface and gives null without going on to the real table behind it.
    RuntimeDatabase database(DatabaseOf({pretender, real}));
    EXPECT_EQ(database.GetTable<LevelRecord>(), nullptr) << "the first match by record type decides";
    EXPECT_EQ(database.GetRecord<LevelRecord>(1), nullptr);

    LogCapture log;
    // A null database is reported once at construction, and the object stays usable: its lookups
    // give null.
    RuntimeDatabase empty(nullptr);
    EXPECT_TRUE(
        log.Contains(LogType::Error,
                     "RuntimeDatabase: the tables database value given to the runtime database is invalid."));
    EXPECT_EQ(empty.GetTable<LevelRecord>(), nullptr);
    EXPECT_EQ(empty.GetRecord<LevelRecord>(1), nullptr);
    EXPECT_EQ(empty.GetTableDirectly<LevelTable>(), nullptr);
}

struct DatabaseAssetsTest : ::testing::Test {
    void SetUp() override {
        // These names are what the "class" field of the JSON files below refers to. SetUp runs
        // before each test, so the same names are registered repeatedly.
        AssetTableTypes::Register<LevelTable>("LevelTable");
        AssetTableTypes::Register<NameTable>("NameTable");
        UDB::Reset();
    }
    void TearDown() override { UDB::Reset(); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(directory / (name + ".json")) << text;
    }

    Oozeway::Testing::TempDir temp;
    // A reference into `temp`, so it has to be declared after it.
    const std::filesystem::path& directory = temp.Path();
};

TEST_F(DatabaseAssetsTest, UdbLoadsTheTablesDatabaseAndTheTablesItLists) {
    // Of the five rows, row 1 names a file that does not exist and logs the one expected error.
    // Row 2 names no table and is passed over silently. Rows 0, 3 and 4 remain, which gives the
    // three tables counted below.
    Write("TablesDatabase", R"({"class":"TablesDatabase","records":[{"id":0,"table":"Levels"},)"
                            R"({"id":1,"table":"Missing"},{"id":2},{"id":3,"table":"Names"},)"
                            R"({"id":4,"table":"Levels"}]})");
    Write("Levels", R"({"class":"LevelTable","records":[{"id":5,"level":12},{"level":13},{"id":6}]})");
    Write("Names", R"({"class":"NameTable","records":[{"id":0,"name":"first"}]})");
    // Comes before the first RuntimeInstance call, since that call creates the instance which
    // later calls return.
    UDB::SetTablesDirectory(directory.string());

    LogCapture log;
    IRuntimeDatabase& database = UDB::RuntimeInstance();
    EXPECT_EQ(&UDB::RuntimeInstance(), &database) << "created once";
    EXPECT_EQ(log.Count(LogType::Error), 1) << "the missing asset is reported";
    const ITable<LevelRecord>* levels = database.GetTable<LevelRecord>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->Records().size(), 3u);
    EXPECT_EQ(levels->Records()[1].Id(), IdGenerator::INVALID_ID) << "a row without an id";
    EXPECT_EQ(levels->Records()[1].Level(), 13);
    // The third row, {"id":6}, has no level and keeps the default of 0.
    EXPECT_EQ(levels->Records()[2].Level(), 0);
    EXPECT_EQ(database.GetRecord<LevelRecord>(5)->Level(), 12);
    EXPECT_EQ(database.GetRecord<NameRecord>(0)->name, "first");
    EXPECT_EQ(database.Tables().size(), 3u);
    EXPECT_EQ(database.Tables()[0], database.Tables()[2]) << "rows naming one asset share its table";
    // The table's name is that of its asset file, not its class, which is "LevelTable".
    EXPECT_EQ(database.GetTableDirectly<LevelTable>()->Name(), "Levels");
}

TEST_F(DatabaseAssetsTest, BadAssetsAreErrorsThatNameTheFile) {
    Write("NotJson", "{");
    Write("NoClass", R"({"records":[]})");
    Write("Unknown", R"({"class":"Nope","records":[]})");
    // The first row is fine and the second has a text id, so the error speaks of record 1: rows
    // are counted from 0.
    Write("BadRow", R"({"class":"LevelTable","records":[{"id":1},{"id":"two"}]})");
    Write("BadRows", R"({"class":"LevelTable","records":{}})");
    Write("Levels", R"({"class":"LevelTable","records":[]})");
    TableAssets assets(directory.string());
    struct Case {
        const char* name;
        const char* mentions;
    };
    // Each case pairs an asset name with a part of the message it must give. "../Levels" is
    // refused for its form, with a message other than the one for a file that cannot be opened.
    for (const Case& c :
         {Case{"NotJson", "NotJson.json is not a JSON object"}, Case{"NoClass", "no \"class\""},
          Case{"Unknown", "unknown class 'Nope'"}, Case{"BadRow", "record 1: 'id' must be"},
          Case{"BadRows", "'records' must be an array"}, Case{"Absent", "Absent.json cannot be opened"},
          Case{"../Levels", "not a table asset name"}}) {
        auto loaded = assets.Load(c.name);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.ErrorMessage().find(c.mentions), std::string::npos) << loaded.ErrorMessage();
    }
    // Levels is a valid table asset, so this error can only come from its class not being
    // TablesDatabase.
    auto notDatabase = assets.LoadTablesDatabase("Levels");
    ASSERT_FALSE(notDatabase);
    EXPECT_NE(notDatabase.ErrorMessage().find("is not a TablesDatabase"), std::string::npos);
}

TEST_F(DatabaseAssetsTest, WithoutATablesDatabaseEveryLookupIsNull) {
    // The directory does not exist, so loading gives null, yet RuntimeInstance still returns a
    // database object. Callers get null lookups and a logged error rather than a missing instance.
    UDB::SetTablesDirectory((directory / "nowhere").string());
    LogCapture log;
    EXPECT_EQ(UDB::LoadTablesDatabase(), nullptr);
    IRuntimeDatabase& database = UDB::RuntimeInstance();
    EXPECT_TRUE(
        log.Contains(LogType::Error,
                     "RuntimeDatabase: the tables database value given to the runtime database is invalid."));
    EXPECT_EQ(database.GetTable<LevelRecord>(), nullptr);
    EXPECT_EQ(database.GetRecord<LevelRecord>(0), nullptr);
    EXPECT_EQ(database.GetTableDirectly<LevelTable>(), nullptr);
}

} // namespace
