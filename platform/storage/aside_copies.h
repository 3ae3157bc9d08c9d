#pragma once

#include "platform/core/date_time.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Names for the copies of damaged data kept aside for recovery by hand: the store file that SQLite cannot
/// read ("store.sqlite3.corrupt-20261224T181500Z") and a stored profile that cannot be read (the key
/// "PlayerProfile.corrupt-20261224T181500Z"). Each copy is stamped with the UTC second it was made, a
/// second copy within that second gets "-2", "-3" …, so no copy ever replaces another; of the copies of one
/// original only the newest KEEP stay. Pure functions, any thread.
class AsideCopies {
public:
    /// How many copies of one original are kept.
    static constexpr std::size_t KEEP = 5;

    /// What every copy's name of `original` begins with: the original and ".corrupt-".
    static std::string Prefix(std::string_view original);
    /// The name for a new copy of `original` made at `now`: the first of the stamped name, then "-2",
    /// "-3" … after it, for which `taken` is false.
    static std::string NewName(std::string_view original, Clock::TimePoint now,
                               const std::function<bool(const std::string&)>& taken);
    /// Of `names`, the copies of `original` beyond the newest KEEP, oldest first: the ones to remove.
    /// Names that are no such copy (other files, keys, a copy's "-wal" beside it) are never listed.
    static std::vector<std::string> Surplus(std::string_view original, const std::vector<std::string>& names);
};

} // namespace Platform
