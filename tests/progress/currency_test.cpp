/*
 * Checks the currency objects and the JSON form of a reward. Codes select the class that
 * CreateCurrency returns, balance lists become sorted sets of such objects, and changes of an
 * amount notify handlers. The enum of codes and the reward data are checked for exact names and
 * strict parsing.
 */
#include "progress/data/serialization/json_serializer.h"
#include "progress/economics/currency.h"
#include "progress/economics/currency_code.h"
#include "progress/economics/economics_helper.h"
#include "progress/rewards/reward_data.h"

#include <gtest/gtest.h>

namespace {

using Economics::EconomicsHelper;

TEST(Currencies, CreateCurrencyPicksTheKindByTheExactCode) {
    struct Case {
        const char* code;
        int amount;
        const char* kind;
    };
    // Only "SC" and "HC" in capitals have classes of their own; every other code falls back to
    // real money and keeps its text unchanged, so "sc" is a real currency and not a soft one.
    const Case cases[] = {{"SC", 120, "soft"}, {"HC", 7, "hard"}, {"EUR", 3, "real"},
                          {"sc", 5, "real"},   {"RM", 0, "real"}, {"", -2, "real"}};
    for (const auto& c : cases) {
        auto currency = EconomicsHelper::CreateCurrency(c.code, c.amount);
        ASSERT_NE(currency, nullptr);
        std::string kind = dynamic_cast<Economics::SoftCurrency*>(currency.get())        ? "soft"
                           : dynamic_cast<Economics::HardCurrency*>(currency.get())      ? "hard"
                           : dynamic_cast<Economics::RealMoneyCurrency*>(currency.get()) ? "real"
                                                                                         : "?";
        EXPECT_EQ(kind, c.kind) << c.code;
        EXPECT_EQ(currency->CurrencyCode(), c.code);
        EXPECT_EQ(currency->Current(), c.amount) << c.code;
    }
}

TEST(Currencies, ChangesRaiseChangedOnceEachAndSpendingHasNoFloor) {
    Economics::SoftCurrency coins(4);
    int raised = 0;
    std::int32_t seen = 0;
    coins.Changed() += [&] {
        ++raised;
        seen = coins.Current();
    };
    // Spending 10 out of 4 is not refused or cut off at zero but leaves -6, so a caller that must
    // not overdraw has to check first. Adding 906 then gives 900.
    coins.Decrease(10);
    EXPECT_EQ(coins.Current(), -6);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, -6) << "handlers see the new amount";
    coins.Increase(906);
    EXPECT_EQ(coins.Current(), 900);
    EXPECT_EQ(raised, 2);
}

TEST(Currencies, ABalanceListBecomesOneCurrencyPerCodeInKeyOrder) {
    // Given with SC first, but the result is sorted by code, so callers cannot rely on the order
    // in which they wrote the balances.
    auto list = EconomicsHelper::CreateCurrencies({{"SC", 700}, {"HC", 2}, {"EUR", 5}});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->CurrencyCode(), "EUR");
    EXPECT_EQ(list[1]->CurrencyCode(), "HC");
    EXPECT_EQ(list[2]->CurrencyCode(), "SC");
    EXPECT_EQ(list[2]->Current(), 700);
    EXPECT_TRUE(EconomicsHelper::CreateCurrencies({}).empty());
}

TEST(Currencies, CurrencyCodeValuesAreNamedByTheirCodes) {
    using Economics::CurrencyCode;
    EXPECT_EQ(Platform::EnumToString(CurrencyCode::HC), "HC");
    EXPECT_EQ(Platform::EnumToString(CurrencyCode::SC), "SC");
    EXPECT_EQ(Platform::EnumToString(CurrencyCode::RM), "RM");
    EXPECT_EQ(Platform::EnumToString(CurrencyCode::USD), "USD");
    EXPECT_EQ(static_cast<int>(CurrencyCode::USD), 3);
    EXPECT_EQ(Platform::EnumFromString<CurrencyCode>("SC"), CurrencyCode::SC);
    // Names match by exact case, and an unknown one gives an empty optional instead of a default
    // value.
    EXPECT_EQ(Platform::EnumFromString<CurrencyCode>("sc"), std::nullopt);
}

TEST(Currencies, RewardDataIsTheObjectWithOneKeyCurrency) {
    using Data::Serialization::JsonSerializer;
    Battle::RewardData reward;
    reward.SetCurrency(25);
    auto text = JsonSerializer::Serialize(reward);
    ASSERT_TRUE(text);
    EXPECT_EQ(text.Value(), R"({"Currency":25})");

    // Unknown keys are skipped, so extra fields do not break reading.
    auto read = JsonSerializer::Deserialize<Battle::RewardData>(R"({"Other":1,"Currency":30})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.Value().Currency(), 30);
    // Valid JSON is not enough: the value must be an object, a number in quotes is not converted,
    // and 3000000000 is refused because it exceeds 2147483647, the largest signed 32-bit value.
    // The last entry is cut-off JSON.
    for (const char* bad : {"30", "[]", R"({"Currency":"30"})", R"({"Currency":3000000000})", "{"}) {
        EXPECT_FALSE(JsonSerializer::Deserialize<Battle::RewardData>(bad)) << bad;
    }
}

} // namespace
