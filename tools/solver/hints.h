#pragma once

#include "rules/board.h"
#include "rules/level_design.h"
#include "tools/solver/solver.h"

#include <vector>

namespace Oozeway::Tools::Solver {

/// Most hints a level gets.
inline constexpr std::int32_t MAX_HINTS = 3;

/// The authored hints of a level, made from one of its solutions: up to MAX_HINTS positions a few moves
/// apart (after every ceil(n / 3) moves, the last after the final move), each showing every slime where it
/// stands then, hiding the walls broken and sweets eaten by then (listed with the slime that removed them),
/// and saying which swipes lead there. `board` must be built from `design`, and `solution` must replay.
std::vector<Hint> MakeHints(const Board& board, const std::vector<Move>& solution);

} // namespace Oozeway::Tools::Solver
