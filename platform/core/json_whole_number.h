#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Platform {

/// How a JSON value reads where a whole number is expected.
enum class WholeNumberRead { Read, NotWhole, OutOfRange };

/// Reads a whole number of type `Integer` from a JSON value (nlohmann::json or ordered_json) however it
/// is written: 5, -3, 5.0 or 5e3 are whole numbers, since writers in other languages store every number
/// as a floating one. 2.5, text and every other kind are NotWhole; a whole number beyond `Integer` is
/// OutOfRange. `out` changes only when the result is Read. Any thread.
template <class Integer, class Json>
WholeNumberRead ReadWholeNumber(const Json& value, Integer& out) {
    using Limits = std::numeric_limits<Integer>;
    if (value.is_number_unsigned()) {
        auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max())) {
            return WholeNumberRead::OutOfRange;
        }
        out = static_cast<Integer>(number);
        return WholeNumberRead::Read;
    }
    if (value.is_number_integer()) {
        auto number = value.template get<std::int64_t>();
        if (number < static_cast<std::int64_t>(Limits::min()) ||
            (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max()))) {
            return WholeNumberRead::OutOfRange;
        }
        out = static_cast<Integer>(number);
        return WholeNumberRead::Read;
    }
    if (!value.is_number_float()) {
        return WholeNumberRead::NotWhole;
    }
    double number = value.template get<double>();
    if (!std::isfinite(number) || number != std::trunc(number)) {
        return WholeNumberRead::NotWhole;
    }
    // Both bounds are powers of two, so exact as doubles: [min, 2^digits).
    if (number < static_cast<double>(Limits::min()) || number >= std::ldexp(1.0, Limits::digits)) {
        return WholeNumberRead::OutOfRange;
    }
    out = static_cast<Integer>(number);
    return WholeNumberRead::Read;
}

} // namespace Platform
