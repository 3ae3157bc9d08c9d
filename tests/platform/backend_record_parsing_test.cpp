/*
 * Feeds JSON replies to the backend parsers and checks which spellings of a number are taken as an
 * integer. A value that is whole and in range passes, however it is written; otherwise the result
 * converts to false and carries a message, so it is tested before its value is read.
 */
#include "platform/backend/backend_record_parsing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Platform::Backend;
using nlohmann::json;

TEST(BackendRecordParsing, WholeNumbersMayBeWrittenWithAZeroFractionButNotWithAnyOther) {
    auto inventory =
        ParseInventoryResult(json::parse(R"({"Inventory": [], "VirtualCurrency": {"SC": 500.0}})"));
    ASSERT_TRUE(inventory) << inventory.ErrorMessage();
    EXPECT_EQ(inventory.Value().VirtualCurrency.at("SC"), 500);

    // The JSON library reads 3e1 as a floating-point 30, although it has no decimal point, so it
    // takes the same path as 530.0.
    auto change = ParseCurrencyChangeResult(
        json::parse(R"({"VirtualCurrency": "SC", "Balance": 530.0, "BalanceChange": 3e1})"));
    ASSERT_TRUE(change) << change.ErrorMessage();
    EXPECT_EQ(change.Value().Balance, 530);
    EXPECT_EQ(change.Value().BalanceChange, 30);

    EXPECT_EQ(ParseErrorReply(400, R"({"ErrorMessage": "no", "Error": 22.0})").Error,
              static_cast<ErrorCode>(22));

    auto fraction = ParseInventoryResult(json::parse(R"({"Inventory": [], "VirtualCurrency": {"SC": 2.5}})"));
    ASSERT_FALSE(fraction);
    EXPECT_EQ(
        fraction.ErrorMessage(),
        "The backend's inventory reply has a 'VirtualCurrency.SC' that is not an integer from -2147483648 to "
        "2147483647");
    // Whole, but above the limit of 2147483647, so the range and not the fraction rules it out.
    auto beyond = ParseInventoryResult(json::parse(R"({"Inventory": [], "VirtualCurrency": {"SC": 3e9}})"));
    EXPECT_FALSE(beyond);
}
