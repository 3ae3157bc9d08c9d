#pragma once

#include "progress/economics/icurrency.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Economics {

/// Builds the in-memory currencies from backend balances and runs the currency refresh. No state.
/// Main thread only.
class EconomicsHelper {
public:
    /// A HardCurrency for exactly "HC", a SoftCurrency for exactly "SC", otherwise a RealMoneyCurrency
    /// carrying `currencyCode` (the comparison is case-sensitive: "sc" is not the coins).
    static std::shared_ptr<ICurrency> CreateCurrency(const std::string& currencyCode, std::int32_t initValue);

    /// One currency per code of `balances`, in the dictionary's key order.
    static std::vector<std::shared_ptr<ICurrency>>
    CreateCurrencies(const std::map<std::string, std::int32_t>& balances);

    /// Replaces the data holder's VirtualCurrency with a new list made from `balances`.
    static void ReplaceVirtualCurrency(const std::map<std::string, std::int32_t>& balances);

    /// The currency refresh, run after every change of a balance on the backend: reloads the balances
    /// and replaces the data holder's VirtualCurrency, then calls `onRefreshed` (may be empty). A failed
    /// reload is written to the error log and keeps the old list; `onRefreshed` is not called then.
    static void RefreshVirtualCurrency(std::function<void()> onRefreshed = {});
};

} // namespace Economics
