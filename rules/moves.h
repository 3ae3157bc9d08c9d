#pragma once

#include "platform/core/result.h"
#include "rules/board.h"
#include "rules/slime_motion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Rules {

/// One swipe: which slime (board order) and where to.
struct Move {
    std::int32_t slime = 0;
    Rules::Direction direction = Rules::Direction::Up;

    friend bool operator==(const Move&, const Move&) = default;
};

/// The states after each move of `moves` from the initial state (first entry: the initial state), or an
/// error naming the first move that is not playable.
Platform::Result<std::vector<State>> Replay(const Board& board, const std::vector<Move>& moves);

/// The play command's form of a move sequence: Play::FormatSwipe's "x,y:D" per swipe (the slime's cell
/// before it), separated by single blanks. The moves must replay (see Replay).
std::string FormatSwipes(const Board& board, const std::vector<Move>& moves);

/// Reads that form back with Play::ParseSwipe (and its errors), finding each swipe's slime by its cell in
/// the replayed state.
Platform::Result<std::vector<Move>> ParseSwipes(const Board& board, std::string_view text);

/// The swipe's direction for a grid step of the notation (U is (0, 1)); none for any other step.
std::optional<Direction> DirectionOf(Helpers::IntVector2 step);

/// Seconds a slide of `cells` cells lasts as the slime moves: SLIME_SPEED × √(2t) units per second while
/// t < SLIME_ACCELERATION_SECONDS (half a second), SLIME_SPEED after.
double SlideSeconds(std::int32_t cells);
/// Seconds of one teleport pass (shrinking at the entry, growing at the exit).
inline constexpr double TELEPORT_PASS_SECONDS = 2.0 * TELEPORT_SPIN_SECONDS;
/// Time a player is granted to see and make each swipe, on top of the slide itself, when a level's time
/// limit is judged fair.
inline constexpr double THINKING_SECONDS_PER_MOVE = 2.0;

/// Seconds one swipe's outcome takes to play out on the field: its slides and teleport passes.
double OutcomeSeconds(const MoveOutcome& outcome);
/// Seconds the moves take to play out on the field (slides and teleport passes, no thinking time).
double PlaySeconds(const Board& board, const std::vector<Move>& moves);
/// Whether a time limit leaves room for the moves: none, or at least PlaySeconds plus
/// THINKING_SECONDS_PER_MOVE per move.
bool FitsTimeLimit(const Board& board, const std::vector<Move>& moves);

} // namespace Oozeway::Rules
