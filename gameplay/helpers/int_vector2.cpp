/*
 * Formats a vector for reading: x 3 and y -1 give "(3, -1)".
 */
#include "gameplay/helpers/int_vector2.h"

namespace Oozeway::Helpers {

std::string IntVector2::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

} // namespace Oozeway::Helpers
