/*
 * Builds the bounded change from the transaction's own virtual read and apply calls, so a store
 * that overrides neither limit check nor order still gets both.
 */
#include "backend/storage/store.h"

namespace Oozeway::Backend {

Result<BoundedChange> IWriteTransaction::ApplyBalanceChangeWithin(const BalanceChange& change,
                                                                  std::int64_t min, std::int64_t max) {
    auto balance = ReadBalance(change.player, change.currency);
    if (!balance) {
        return Platform::Error{balance.ErrorMessage()};
    }
    // No row for the currency counts as 0.
    std::int64_t current = balance.Value().value_or(0);
    // With 30 held, a delta of -50 and a min of 0, -20 is refused: a normal result carrying the
    // unchanged 30, not an error.
    if (current + change.delta < min || current + change.delta > max) {
        return BoundedChange{false, current};
    }
    auto after = ApplyBalanceChange(change);
    if (!after) {
        return Platform::Error{after.ErrorMessage()};
    }
    return BoundedChange{true, after.Value()};
}

} // namespace Oozeway::Backend
