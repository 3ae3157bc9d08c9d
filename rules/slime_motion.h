#pragma once

namespace Oozeway::Rules {

/// How fast things move on the field, which the game's slime and teleport play out and the rules time a
/// played level by: full speed in units per second, reached by SLIME_SPEED × √(2t) over the first
/// SLIME_ACCELERATION_SECONDS; each half of a teleport pass (shrinking at the entry, growing at the exit).
inline constexpr float SLIME_SPEED = 1500.0f;
inline constexpr float SLIME_ACCELERATION_SECONDS = 0.5f;
inline constexpr float TELEPORT_SPIN_SECONDS = 1.5f;

} // namespace Oozeway::Rules
