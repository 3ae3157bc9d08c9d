/*
 * Reads single fields of a JSON row into a record. An absent key is a success that leaves the
 * value as it was, so the record's defaults stand.
 */
#include "framework/database/record.h"

#include <fmt/format.h>
#include <limits>

namespace Korvane::Database {

Platform::Status BaseRecord::Read(const nlohmann::json& row) {
    return ReadInt(row, "id", id);
}

Platform::Status BaseRecord::ReadInt(const nlohmann::json& row, std::string_view key, std::int32_t& value) {
    auto found = row.find(std::string(key));
    if (found == row.end()) {
        return Platform::Success();
    }
    // The type test comes first, then the range is checked in 64 bits before narrowing: 2147483648
    // gives an error instead of wrapping to a negative number.
    if (!found->is_number_integer() ||
        found->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        found->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return Platform::Error{fmt::format("'{0}' must be a 32-bit integer, found {1}", key, found->dump())};
    }
    value = found->get<std::int32_t>();
    return Platform::Success();
}

Platform::Status BaseRecord::ReadString(const nlohmann::json& row, std::string_view key, std::string& value) {
    auto found = row.find(std::string(key));
    // Null counts as absent here, whereas ReadInt reports it as an error.
    if (found == row.end() || found->is_null()) {
        return Platform::Success();
    }
    if (!found->is_string()) {
        return Platform::Error{fmt::format("'{0}' must be a string, found {1}", key, found->dump())};
    }
    value = found->get<std::string>();
    return Platform::Success();
}

} // namespace Korvane::Database
