#pragma once

#include "platform/core/result.h"

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>

namespace Tartlings::Logic {

/// A dotted version, major.minor[.build[.revision]], compared part by part; a missing part counts lower
/// than any present one, so 1.2 < 1.2.0 < 1.2.0.0 < 1.2.1.
class VersionNumber {
public:
    /// Two to four parts of decimal digits, each at most 2147483647, separated by single dots and nothing
    /// else around them ("1.2", "2.0.13"); an error naming the text for anything else.
    static Platform::Result<VersionNumber> Parse(std::string_view text);

    friend std::strong_ordering operator<=>(const VersionNumber&, const VersionNumber&) = default;
    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;

private:
    /// -1 marks a missing part.
    std::array<std::int32_t, 4> parts{-1, -1, -1, -1};
};

} // namespace Tartlings::Logic
