#pragma once

#include "platform/core/result.h"
#include "rules/board.h"
#include "rules/level_design.h"
#include "rules/moves.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Tools::Solver {

/// The solver searches over the rules model of a level; its names read as the solver's own.
using namespace Oozeway::Rules;

/// What a search looks for and how far it may go.
struct SearchOptions {
    /// Stars the winning move must have collected; 0 accepts any win.
    std::int32_t starsNeeded = 0;
    /// Optimal solutions are counted up to this number.
    std::uint64_t countCap = 1000;
    /// The search gives up after storing this many states.
    std::size_t maxStates = 4'000'000;
};

/// The outcome of one breadth-first search.
struct SearchResult {
    bool solved = false;
    /// The state budget ran out before the search was complete (the solution count may be partial).
    bool gaveUp = false;
    /// Swipes of the optimal solution (a bump against an adjacent destroyable wall is a swipe but no step).
    std::int32_t moves = 0;
    /// Steps the level controller records for that solution.
    std::int32_t steps = 0;
    std::vector<Move> solution;
    /// Distinct swipe sequences of `moves` swipes that win, counted up to the cap.
    std::uint64_t solutions = 0;
    bool solutionsCapped = false;
    /// States stored.
    std::size_t states = 0;
};

/// Breadth-first search over the full state (slime cells, eaten sweets, wall lives, collected stars when
/// stars are needed, steps taken when the level has a step limit) for the fewest swipes that win within the
/// board's step limit. Swipes that change nothing or kill a slime are not played; a move that
/// reaches the step limit without winning loses. Deterministic: slimes in board order, directions in
/// DIRECTIONS order. Runs on the calling thread; the board is only read.
SearchResult Search(const Board& board, const SearchOptions& options);

} // namespace Oozeway::Tools::Solver
