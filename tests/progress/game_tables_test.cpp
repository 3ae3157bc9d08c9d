/*
 * Loads the registered tables through the shared runtime database and, apart from that, feeds two
 * table types JSON by hand to check how their records read it. The database is reached through
 * static calls and outlives a test, so the first test resets it before registering the tables and
 * again at its end.
 */
#include "framework/database/runtime_database.h"
#include "platform/core/log.h"
#include "progress/tables/game_tables.h"
#include "progress/tables/store_content_table.h"
#include "progress/tables/tutorial_steps_table.h"

#include <gtest/gtest.h>

using Korvane::Database::UDB;
using Oozeway::Data::Records::TutorialStepRecord;
using Oozeway::Data::Tables::TutorialStepsTable;

namespace {

TEST(GameTables, TheShippedTablesDatabaseListsTheStoreAndTutorialTables) {
    UDB::Reset();
    Oozeway::Data::Tables::RegisterGameTables();
    // The capture starts before RuntimeInstance is asked for, so that messages logged while the
    // database loads are caught.
    Platform::LogCapture log;
    auto& database = UDB::RuntimeInstance();
    // The message is evaluated only when the check fails, so front() never meets an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    EXPECT_NE(database.GetTable<Store::StoreItemRecord>(), nullptr);
    EXPECT_NE(database.GetTable<TutorialStepRecord>(), nullptr);
    EXPECT_NE(database.GetTableDirectly<Store::StoreContentTable>(), nullptr);
    EXPECT_NE(database.GetTableDirectly<TutorialStepsTable>(), nullptr);
    UDB::Reset();
}

TEST(GameTables, RowsReadTheirAuthoredFields) {
    Store::StoreContentTable store;
    ASSERT_TRUE(store.LoadRecords(nlohmann::json::parse(
        R"([{"id":0,"contentType":"Coins","itemId":"coins500","icon":"Icons/purse500"},{"id":1,"contentType":0}])")));
    EXPECT_EQ(store.GetRecord(0)->ItemId(), "coins500");
    EXPECT_EQ(store.GetRecord(0)->IconPath(), "Icons/purse500");
    // The content type reads as a name or as its number: 0 is Coins.
    EXPECT_EQ(store.GetRecord(1)->ContentType(), Store::StoreContentType::Coins);
    EXPECT_EQ(store.GetRecord(0)->Icon(), nullptr) << "no engine, no sprite";
    EXPECT_FALSE(store.LoadRecords(nlohmann::json::parse(R"([{"contentType":"Gems"}])")));

    TutorialStepsTable tutorial;
    ASSERT_TRUE(tutorial.LoadRecords(
        nlohmann::json::parse(R"([{"id":3,"targetLevel":2,"tutorialStepTemplate":"Tutorial/Step2"}])")));
    EXPECT_EQ(tutorial.GetRecord(3)->TargetLevel(), 2);
    EXPECT_EQ(tutorial.GetRecord(3)->TutorialStepTemplate(), "Tutorial/Step2");
}

} // namespace
