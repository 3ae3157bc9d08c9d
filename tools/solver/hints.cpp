/*
 * Replays a solution on the board and cuts it into at most three stretches, each of which becomes
 * a hint. The state, the count of replayed moves and the lists of removed items carry over from
 * one stretch to the next, so a hint shows the field after all moves up to its mark while its text
 * names only the swipes since the previous one.
 */
#include "tools/solver/hints.h"

#include <fmt/format.h>

namespace Oozeway::Tools::Solver {

namespace {

std::string DirectionWord(Direction direction) {
    switch (direction) {
    case Direction::Up:
        return "up";
    case Direction::Down:
        return "down";
    case Direction::Left:
        return "left";
    case Direction::Right:
        return "right";
    }
    return {};
}

} // namespace

std::vector<Hint> MakeHints(const Board& board, const std::vector<Move>& solution) {
    const auto moves = static_cast<std::int32_t>(solution.size());
    if (moves == 0) {
        return {};
    }
    // Rounds up so that no more than MAX_HINTS marks result: 7 moves give (7 + 2) / 3 = 3 and the
    // marks 3, 6 and 7.
    const std::int32_t every = (moves + MAX_HINTS - 1) / MAX_HINTS;
    std::vector<std::int32_t> marks;
    // Stops short of the last move, which is added once below; 6 moves give 2, 4 and 6, with no
    // double.
    for (std::int32_t mark = every; mark < moves; mark += every) {
        marks.push_back(mark);
    }
    marks.push_back(moves);

    const auto slimeCount = board.Slimes().size();
    // Items each slime has taken off the field so far.
    std::vector<std::vector<std::int32_t>> removed(slimeCount);
    std::vector<Hint> hints;
    State state = board.InitialState();
    std::int32_t done = 0;
    for (std::int32_t mark : marks) {
        std::vector<std::string> swipes;
        for (; done < mark; ++done) {
            const Move& move = solution[done];
            const MoveOutcome outcome = board.Apply(state, move.slime, move.direction);
            if (outcome.brokenWall >= 0) {
                removed[move.slime].push_back(board.Walls()[outcome.brokenWall].item);
            }
            if (outcome.eatenExit >= 0) {
                removed[move.slime].push_back(board.Exits()[outcome.eatenExit].item);
            }
            swipes.push_back(fmt::format("{} {}", Platform::EnumToString(board.Slimes()[move.slime].color),
                                         DirectionWord(move.direction)));
            state = outcome.after;
        }
        Hint hint;
        // With the mark at 6 and three swipes since the last one, the text starts at move 4.
        const std::int32_t first = mark - static_cast<std::int32_t>(swipes.size()) + 1;
        hint.text = first == mark ? fmt::format("Move {} of {}: ", mark, moves)
                                  : fmt::format("Moves {}-{} of {}: ", first, mark, moves);
        for (std::size_t i = 0; i < swipes.size(); ++i) {
            hint.text += (i == 0 ? "" : i + 1 == swipes.size() ? ", then " : ", ") + swipes[i];
        }
        hint.text += '.';
        for (std::size_t slime = 0; slime < slimeCount; ++slime) {
            hint.colorPosition.push_back(
                {board.Slimes()[slime].color, Board::CellPosition(state.slimeCell[slime]), removed[slime]});
        }
        hints.push_back(std::move(hint));
    }
    return hints;
}

} // namespace Oozeway::Tools::Solver
