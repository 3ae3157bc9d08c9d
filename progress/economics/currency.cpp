#include "progress/economics/currency.h"

namespace Economics {

// Wrapping arithmetic: the backend keeps balances within 32 bits, and a local copy that overflows
// must not be undefined behaviour.
void Currency::Increase(std::int32_t increaseValue) {
    current = static_cast<std::int32_t>(static_cast<std::uint32_t>(current) +
                                        static_cast<std::uint32_t>(increaseValue));
    changed.Invoke();
}

void Currency::Decrease(std::int32_t decreaseValue) {
    current = static_cast<std::int32_t>(static_cast<std::uint32_t>(current) -
                                        static_cast<std::uint32_t>(decreaseValue));
    changed.Invoke();
}

} // namespace Economics
