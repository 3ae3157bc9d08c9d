/*
 * Carries a list of moves through a board to replay it, to convert it to and from swipe text, and
 * to estimate how long it takes. Each walk starts at the board's initial state and feeds the state
 * after one move into the next, so a list only has meaning in order and from the start. Replay is
 * the one that rejects unplayable moves; formatting and timing apply moves unchecked and need
 * slime indexes that fit the board.
 */
#include "rules/moves.h"

#include "rules/swipe_notation.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Rules {

// On success the result holds one state more than there are moves, the initial state being first.
// Error messages count moves from 1.
Platform::Result<std::vector<State>> Replay(const Board& board, const std::vector<Move>& moves) {
    std::vector<State> states{board.InitialState()};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // Refers into the vector, so it must not be used after the push_back below, which may
        // reallocate.
        const State& state = states.back();
        const Move& move = moves[i];
        // Must precede the calls below, which use the index to look up the slime.
        if (move.slime < 0 || move.slime >= static_cast<std::int32_t>(board.Slimes().size())) {
            return Platform::Error{fmt::format("move {}: no slime {}", i + 1, move.slime)};
        }
        if (board.Released(state, move.slime)) {
            return Platform::Error{fmt::format("move {}: the {} slime is already released", i + 1,
                                               Platform::EnumToString(board.Slimes()[move.slime].color))};
        }
        const MoveOutcome outcome = board.Apply(state, move.slime, move.direction);
        if (!outcome.Playable(state)) {
            return Platform::Error{fmt::format("move {}: the swipe {} ends with {}", i + 1,
                                               Platform::EnumToString(move.direction),
                                               outcome.after == state ? std::string_view("no change")
                                                                      : Platform::EnumToString(outcome.end))};
        }
        states.push_back(outcome.after);
    }
    return states;
}

std::string FormatSwipes(const Board& board, const std::vector<Move>& moves) {
    std::string text;
    State state = board.InitialState();
    for (const Move& move : moves) {
        if (!text.empty()) {
            text += ' ';
        }
        // A swipe is written from the cell where the slime stands before the move, so the text is
        // made before the state advances.
        text += Play::FormatSwipe({Board::CellPosition(state.slimeCell[move.slime]), Offset(move.direction)});
        state = board.Apply(state, move.slime, move.direction).after;
    }
    return text;
}

// The inverse of Offset: a step matches only when it equals a direction's offset exactly,
// otherwise the result is none.
std::optional<Direction> DirectionOf(Helpers::IntVector2 step) {
    const auto found =
        std::find_if(DIRECTIONS.begin(), DIRECTIONS.end(), [&](Direction d) { return Offset(d) == step; });
    if (found == DIRECTIONS.end()) {
        return std::nullopt;
    }
    return *found;
}

Platform::Result<std::vector<Move>> ParseSwipes(const Board& board, std::string_view text) {
    std::vector<Move> moves;
    State state = board.InitialState();
    for (std::string_view token : Play::SplitAtBlanks(text)) {
        auto swipe = Play::ParseSwipe(token);
        if (!swipe) {
            return Platform::Error{swipe.ErrorMessage()};
        }
        // The text names a cell, not a slime, so the lookup depends on all earlier swipes having
        // been applied.
        const std::int32_t slime = board.SlimeOn(state, swipe.Value().cell);
        if (slime < 0) {
            return Platform::Error{fmt::format("'{}': no slime stands on ({}, {})", token,
                                               swipe.Value().cell.x, swipe.Value().cell.y)};
        }
        // Dereferenced without a test, so ParseSwipe has to yield only steps that are some
        // direction's offset.
        const Direction direction = *DirectionOf(swipe.Value().direction);
        moves.push_back({slime, direction});
        state = board.Apply(state, slime, direction).after;
    }
    return moves;
}

double SlideSeconds(std::int32_t cells) {
    constexpr double SPEED = SLIME_SPEED;
    constexpr double ACCELERATION_SECONDS = SLIME_ACCELERATION_SECONDS;
    // Distance covered while accelerating: the integral of SPEED·√(2t) over the first half second.
    const double accelerationDistance =
        SPEED * std::sqrt(2.0) * (2.0 / 3.0) * std::pow(ACCELERATION_SECONDS, 1.5);
    const double distance = CELL_SIZE * cells;
    if (distance <= accelerationDistance) {
        // Solves the same integral for time. At the boundary distance it gives 0.5 s, so both
        // branches meet; zero cells give 0.
        return std::pow(distance / (SPEED * std::sqrt(2.0) * (2.0 / 3.0)), 2.0 / 3.0);
    }
    // The rest runs at constant speed: a distance equal to SPEED takes 0.5 + 2/3, about 1.17 s.
    return ACCELERATION_SECONDS + (distance - accelerationDistance) / SPEED;
}

double OutcomeSeconds(const MoveOutcome& outcome) {
    return SlideSeconds(outcome.cellsTravelled) + TELEPORT_PASS_SECONDS * outcome.teleportPasses;
}

double PlaySeconds(const Board& board, const std::vector<Move>& moves) {
    double seconds = 0;
    State state = board.InitialState();
    for (const Move& move : moves) {
        const MoveOutcome outcome = board.Apply(state, move.slime, move.direction);
        seconds += OutcomeSeconds(outcome);
        state = outcome.after;
    }
    return seconds;
}

bool FitsTimeLimit(const Board& board, const std::vector<Move>& moves) {
    if (board.TimeLimit() <= 0) {
        return true;
    }
    // Thinking time is charged for every move, the first included, and a total exactly equal to
    // the limit still fits.
    return board.TimeLimit() >=
           PlaySeconds(board, moves) + THINKING_SECONDS_PER_MOVE * static_cast<double>(moves.size());
}

} // namespace Oozeway::Rules
