/*
 * Turns a map of backend balances into currency objects and puts them into the shared data holder
 * as one new list. A refresh runs from the remote load through ReplaceVirtualCurrency, which
 * builds the list with CreateCurrencies, and then on to the caller's callback.
 */
#include "progress/economics/economics_helper.h"

#include "platform/core/log.h"
#include "progress/data/data_holder_context.h"
#include "progress/data/remote_repository.h"
#include "progress/economics/currency.h"

namespace Economics {

std::shared_ptr<ICurrency> EconomicsHelper::CreateCurrency(const std::string& currencyCode,
                                                           std::int32_t initValue) {
    if (currencyCode == "HC") {
        return std::make_shared<HardCurrency>(initValue);
    }
    if (currencyCode == "SC") {
        return std::make_shared<SoftCurrency>(initValue);
    }
    // Any other code, "RM" and an empty one included, is kept as given, so the object's code
    // equals the key of its balance.
    return std::make_shared<RealMoneyCurrency>(currencyCode, initValue);
}

std::vector<std::shared_ptr<ICurrency>>
EconomicsHelper::CreateCurrencies(const std::map<std::string, std::int32_t>& balances) {
    std::vector<std::shared_ptr<ICurrency>> currencies;
    currencies.reserve(balances.size());
    for (const auto& [code, balance] : balances) {
        currencies.push_back(CreateCurrency(code, balance));
    }
    return currencies;
}

void EconomicsHelper::ReplaceVirtualCurrency(const std::map<std::string, std::int32_t>& balances) {
    Data::DataHelper::GlobalData()->SetVirtualCurrency(CreateCurrencies(balances));
}

void EconomicsHelper::RefreshVirtualCurrency(std::function<void()> onRefreshed) {
    Data::RemoteRepository::LoadVirtualCurrency(
        [onRefreshed = std::move(onRefreshed)](const std::map<std::string, std::int32_t>& balances) {
            ReplaceVirtualCurrency(balances);
            // The new list is in place by now, so onRefreshed reads fresh balances. The default
            // argument is an empty function, and calling that would throw.
            if (onRefreshed) {
                onRefreshed();
            }
        },
        [](const std::string& error) { Platform::Log::Error(error); });
}

} // namespace Economics
