/*
 * Formats a vector as text, x first: (3, -1).
 */
#include "rules/int_vector2.h"

#include <fmt/format.h>

namespace Oozeway::Helpers {

std::string IntVector2::ToString() const {
    return fmt::format("({0}, {1})", x, y);
}

} // namespace Oozeway::Helpers
