/*
 * Builds and recognises the names of copies set aside, doing no file or store access itself.
 * NewName joins Prefix and Stamp and adds a number while the caller's check reports the name as
 * taken. Surplus goes the other way: Order parses each given name back into stamp and number,
 * names that do not parse are dropped, and the rest are sorted to find the oldest. Stamp and Order
 * must therefore agree on the format, or copies would no longer be found for removal.
 */
#include "platform/storage/aside_copies.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <optional>
#include <utility>

namespace Platform {
namespace {

// "yyyymmddTHHMMSSZ": fixed width, so that stamps sort as the times they name.
constexpr std::size_t STAMP_SIZE = 16;

std::string Stamp(Clock::TimePoint now) {
    using namespace std::chrono;
    // Flooring drops the fraction of a second, so 18:15:00.9 is stamped 181500, and copies made
    // within one second share a stamp.
    const auto second = floor<seconds>(now);
    const auto day = floor<days>(second);
    const year_month_day date{day};
    const hh_mm_ss clock{second - day};
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The stamp and the number after it (1 for none) of a copy's name, or none when it is not a copy's.
std::optional<std::pair<std::string, unsigned long>> Order(std::string_view prefix, std::string_view name) {
    if (!name.starts_with(prefix) || name.size() < prefix.size() + STAMP_SIZE) {
        return std::nullopt;
    }
    const std::string_view stamp = name.substr(prefix.size(), STAMP_SIZE);
    if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != 'T' || !AllDigits(stamp.substr(9, 6)) ||
        stamp[15] != 'Z') {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(prefix.size() + STAMP_SIZE);
    if (rest.empty()) {
        return std::pair(std::string(stamp), 1UL);
    }
    // Accepts a dash and one to nine digits: "-2" passes and "-wal" does not. Nine digits also fit
    // an unsigned long of 32 bits, so std::stoul cannot overflow.
    if (rest.size() > 10 || rest[0] != '-' || !AllDigits(rest.substr(1))) {
        return std::nullopt;
    }
    return std::pair(std::string(stamp), std::stoul(std::string(rest.substr(1))));
}

} // namespace

std::string AsideCopies::Prefix(std::string_view original) {
    return std::string(original) + ".corrupt-";
}

std::string AsideCopies::NewName(std::string_view original, Clock::TimePoint now,
                                 const std::function<bool(const std::string&)>& taken) {
    const std::string stamped = Prefix(original) + Stamp(now);
    std::string name = stamped;
    for (int number = 2; taken(name); ++number) {
        name = fmt::format("{0}-{1}", stamped, number);
    }
    return name;
}

std::vector<std::string> AsideCopies::Surplus(std::string_view original,
                                              const std::vector<std::string>& names) {
    const std::string prefix = Prefix(original);
    std::vector<std::pair<std::pair<std::string, unsigned long>, std::string>> copies;
    for (const std::string& name : names) {
        if (auto order = Order(prefix, name)) {
            copies.emplace_back(std::move(*order), name);
        }
    }
    // Pairs compare by stamp, then by number as a number, so "-10" comes after "-9", where sorting
    // the names as text would put it before "-2".
    std::sort(copies.begin(), copies.end());
    std::vector<std::string> surplus;
    // Adding KEEP to i avoids an unsigned wrap when there are fewer copies than KEEP. With 7
    // copies and KEEP at 5, indexes 0 and 1 are listed.
    for (std::size_t i = 0; i + KEEP < copies.size(); ++i) {
        surplus.push_back(copies[i].second);
    }
    return surplus;
}

} // namespace Platform
