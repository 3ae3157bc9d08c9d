/*
 * Turns dotted text into a comparable version, taking one part per pass and refusing the whole
 * text at the first part that does not fit.
 */
#include "services/prompts/version_number.h"

#include <charconv>
#include <fmt/format.h>

namespace Tartlings::Logic {

Platform::Result<VersionNumber> VersionNumber::Parse(std::string_view text) {
    auto invalid = [&] {
        return Platform::Error{fmt::format("'{0}' is not a version (major.minor[.build[.revision]])", text)};
    };
    VersionNumber version;
    std::size_t count = 0;
    std::string_view rest = text;
    while (true) {
        std::size_t dot = rest.find('.');
        std::string_view part = rest.substr(0, dot);
        // The count test comes first to keep parts[count] in bounds. Requiring a leading digit
        // stops from_chars from accepting "-1", the missing-part marker. In "1.2." the last pass
        // sees an empty part and fails.
        if (count == version.parts.size() || part.empty() || part.front() < '0' || part.front() > '9') {
            return invalid();
        }
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), version.parts[count]);
        if (error != std::errc{} || end != part.data() + part.size()) {
            return invalid();
        }
        ++count;
        if (dot == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    if (count < 2) {
        return invalid();
    }
    return version;
}

} // namespace Tartlings::Logic
