#pragma once

#include "gameplay/elements/teleport.h"
#include "platform/core/result.h"
#include "tools/solver/board.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Tools::Solver {

/// One swipe: which slime (board order) and where to.
struct Move {
    std::int32_t slime = 0;
    Solver::Direction direction = Solver::Direction::Up;

    friend bool operator==(const Move&, const Move&) = default;
};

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

/// The states after each move of `moves` from the initial state (first entry: the initial state), or an
/// error naming the first move that is not playable.
Platform::Result<std::vector<State>> Replay(const Board& board, const std::vector<Move>& moves);

/// The play command's form of a move sequence: Play::FormatSwipe's "x,y:D" per swipe (the slime's cell
/// before it), separated by single blanks. The moves must replay (see Replay).
std::string FormatSwipes(const Board& board, const std::vector<Move>& moves);

/// Reads that form back with Play::ParseSwipe (and its errors), finding each swipe's slime by its cell in
/// the replayed state.
Platform::Result<std::vector<Move>> ParseSwipes(const Board& board, std::string_view text);

/// Seconds a slide of `cells` cells lasts as the slime moves: Slime::SPEED × √(2t) units per second while
/// t < Slime::accTime (half a second), Slime::SPEED after.
double SlideSeconds(std::int32_t cells);
/// Seconds of one teleport pass (shrinking at the entry, growing at the exit).
inline constexpr double TELEPORT_PASS_SECONDS = 2.0 * Logic::GameField::Teleport::SPIN_SECONDS;
/// Time a player is granted to see and make each swipe, on top of the slide itself, when a time limit is
/// judged.
inline constexpr double THINKING_SECONDS_PER_MOVE = 2.0;

/// Seconds the moves take to play out on the field (slides and teleport passes, no thinking time).
double PlaySeconds(const Board& board, const std::vector<Move>& moves);
/// Whether a time limit leaves room for the moves: none, or at least PlaySeconds plus
/// THINKING_SECONDS_PER_MOVE per move.
bool FitsTimeLimit(const Board& board, const std::vector<Move>& moves);

} // namespace Oozeway::Tools::Solver
