#pragma once

#include "progress/economics/icurrency.h"

#include <string>

namespace Economics {

/// The amount and code shared by every currency kind. Main thread only.
class Currency : public ICurrency {
public:
    Platform::Event<>& Changed() override { return changed; }
    const std::string& CurrencyCode() const override { return currencyCode; }
    std::int32_t Current() const override { return current; }
    void Increase(std::int32_t increaseValue) override;
    /// No lower bound: the backend refuses spending beyond the balance, so a local copy below zero
    /// only shows what was asked.
    void Decrease(std::int32_t decreaseValue) override;

protected:
    Currency(std::int32_t initValue, std::string currencyCode)
        : current(initValue), currencyCode(std::move(currencyCode)) {}

private:
    Platform::Event<> changed;
    std::int32_t current = 0;
    std::string currencyCode;
};

/// The hard currency, code "HC".
class HardCurrency : public Currency {
public:
    explicit HardCurrency(std::int32_t initValue) : Currency(initValue, "HC") {}
};

/// The coins, code "SC".
class SoftCurrency : public Currency {
public:
    explicit SoftCurrency(std::int32_t initValue) : Currency(initValue, "SC") {}
};

/// A real-money amount under the code it was made with (an ISO code such as "EUR", or "RM").
class RealMoneyCurrency : public Currency {
public:
    RealMoneyCurrency(std::string currencyCode, std::int32_t initValue)
        : Currency(initValue, std::move(currencyCode)) {}
};

} // namespace Economics
