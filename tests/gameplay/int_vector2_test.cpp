/*
 * Pins down two small value types the rules rest on: a grid vector, normalised per component and
 * compared by value, and the slime colour's conversion to and from text.
 */
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;

TEST(IntVector2, NormalizeClampsEachComponentAndLeavesTheVector) {
    IntVector2 v(5, -3);
    EXPECT_EQ(v.Normalize(), IntVector2(1, -1));
    EXPECT_EQ(v, IntVector2(5, -3));
    EXPECT_EQ(IntVector2(0, 7).Normalize(), IntVector2(0, 1));
    EXPECT_EQ(IntVector2(0, 0).Normalize(), IntVector2(0, 0));
    EXPECT_EQ(IntVector2(-4, 0).Normalize(), IntVector2(-1, 0));
}

TEST(IntVector2, EqualByValueInListSearches) {
    std::vector<IntVector2> list{IntVector2(2, 3)};
    // std::find compares with operator==, so a separately built (2, 3) has to match the stored
    // one.
    EXPECT_NE(std::find(list.begin(), list.end(), IntVector2(2, 3)), list.end());
    EXPECT_NE(IntVector2(2, 3), IntVector2(3, 2));
}

TEST(SlimeColor, NamesRoundTrip) {
    EXPECT_EQ(Platform::EnumToString(SlimeColor::Yellow), "Yellow");
    EXPECT_EQ(Platform::EnumFromString<SlimeColor>("Destroyer"), SlimeColor::Destroyer);
    EXPECT_FALSE(Platform::EnumFromString<SlimeColor>("Purple").has_value());
    // 9 names no colour, so EnumText falls back to the number.
    EXPECT_EQ(Platform::EnumText(static_cast<SlimeColor>(9)), "9");
}
