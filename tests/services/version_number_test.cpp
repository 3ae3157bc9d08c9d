/*
 * Checks with tables of texts how dotted version numbers are parsed, refused and ordered.
 */
#include "services/prompts/version_number.h"

#include <gtest/gtest.h>

namespace {

using Tartlings::Logic::VersionNumber;

// A text that does not parse fails the test but yields 0.0, so the value of a failed result is
// never read.
VersionNumber V(const char* text) {
    auto parsed = VersionNumber::Parse(text);
    EXPECT_TRUE(parsed.Ok()) << text;
    return parsed.Ok() ? parsed.Value() : VersionNumber::Parse("0.0").Value();
}

TEST(VersionNumberTest, VersionsCompareByPartAndAMissingPartCountsLowerThanAnyPresentOne) {
    struct Case {
        const char* published;
        const char* own;
        bool newer;
    };
    const Case cases[] = {
        {"1.2.0", "1.2", true}, // a present part beats a missing one
        {"1.2", "1.2", false},      {"1.2.0", "1.2.0", false},   {"1.2", "1.2.0", false},
        {"1.2.0.0", "1.2.0", true}, {"1.10", "1.9", true}, // numbers, not text
        {"1.9", "1.10", false},     {"2.0", "1.99.99.99", true}, {"1.2.3", "1.3", false},
        {"0.1", "0.0.9", true},     {"01.2", "1.2", false}, // leading zeros are the same number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.published) + " against " + c.own);
        EXPECT_EQ(V(c.published) > V(c.own), c.newer);
    }
    // Greater-than is false for older and equal versions alike, so equality is checked separately.
    EXPECT_EQ(V("01.2"), V("1.2"));
}

TEST(VersionNumberTest, TextThatIsNotADottedVersionOfTwoToFourPartsIsAnError) {
    for (const char* text : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "v1.2", "1.2-beta", " 1.2", "1.2 ",
                             "1.-2", "1.+2", "1.2a", "2147483648.0", "abc"}) {
        SCOPED_TRACE(text);
        auto parsed = VersionNumber::Parse(text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_EQ(parsed.ErrorMessage(),
                  "'" + std::string(text) + "' is not a version (major.minor[.build[.revision]])");
    }
    // The largest signed 32-bit number is still a valid part; one more, 2147483648, is refused in
    // the list above.
    EXPECT_TRUE(VersionNumber::Parse("2147483647.0").Ok());
}

} // namespace
