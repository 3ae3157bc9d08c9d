#pragma once

#include "platform/core/event.h"

#include <cstdint>
#include <string>

namespace Economics {

/// One of the player's balances as the game's in-memory copy holds it. The copy is never the truth: the
/// backend is, and a currency refresh replaces the whole list, so a handler subscribed to `Changed` of
/// an old object hears nothing more from it. Main thread only.
class ICurrency {
public:
    virtual ~ICurrency() = default;

    /// Raised after every Increase and Decrease, with no arguments.
    virtual Platform::Event<>& Changed() = 0;
    /// The backend's currency code ("SC", "HC", or a real-money code such as "EUR").
    virtual const std::string& CurrencyCode() const = 0;
    virtual std::int32_t Current() const = 0;
    /// Adds to the amount, then raises Changed.
    virtual void Increase(std::int32_t increaseValue) = 0;
    /// Subtracts from the amount (it may go below zero), then raises Changed.
    virtual void Decrease(std::int32_t decreaseValue) = 0;
};

} // namespace Economics
