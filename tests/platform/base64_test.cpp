/*
 * Checks that Base64 encoding and decoding undo each other and that decoding accepts a single
 * spelling of each byte string.
 */
#include "platform/core/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, KnownVectorsRoundTrip) {
    // RFC 4648's test vectors, which cover every padding length.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Platform::Base64Encode(bytes), text);
        EXPECT_EQ(Platform::Base64Decode(text), bytes) << text;
    }
    const std::string allBytes = [] {
        std::string bytes;
        // 256 is 85 groups of three plus one byte, so this text ends in two padding signs.
        for (int i = 0; i < 256; ++i) {
            bytes.push_back(static_cast<char>(i));
        }
        return bytes;
    }();
    EXPECT_EQ(Platform::Base64Decode(Platform::Base64Encode(allBytes)), allBytes);
}

TEST(Base64Test, RefusesEverythingButOneCanonicalText) {
    // In Zh== and Zm9= the last character before the padding carries leftover bits that are not
    // zero, so only the length is right.
    for (const char* text :
         {"Zg", "Zg=", "Z===", "Zh==", "Zm9=", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm-v", "=Zm9"}) {
        EXPECT_EQ(Platform::Base64Decode(text), std::nullopt) << text;
    }
}

} // namespace
