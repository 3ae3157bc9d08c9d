#include "rules/played_level.h"

#include "rules/moves.h"
#include "rules/swipe_notation.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <optional>

namespace Oozeway::Rules {

namespace {

/// The slime of a recorded destroyer step: the destroyer is gone, and undo leaves it gone.
constexpr std::int32_t DESTROYER_STEP = -1;
/// The longest idempotency key the backend takes.
constexpr std::size_t MAX_KEY_LENGTH = 128;

/// One recorded step, as undo needs it.
struct Recorded {
    std::int32_t slime;
    std::uint8_t startCell;
    std::int32_t brokenWall;
    /// The wall or trap a destroyer took away, or −1, and what the cell was.
    std::int32_t removedCell;
    Board::Cell removedKind;
};

/// A destroyer put on the field and not swiped yet: its cell and what the cell was.
struct Waiting {
    std::int32_t cell;
    Board::Cell kind;
};

/// An idempotency key as the backend takes one: 1 to 128 letters, digits or "_-.:".
bool IsKey(std::string_view key) {
    return !key.empty() && key.size() <= MAX_KEY_LENGTH && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.' ||
               c == ':';
    });
}

/// A limit the swipes went past, the item that did it and why; the next item must be its continue.
struct Exceeded {
    std::size_t index;
    std::string_view token;
    std::string why;
};

Platform::Error LimitError(const Exceeded& exceeded) {
    return Platform::Error{fmt::format("item {} '{}': {}", exceeded.index, exceeded.token, exceeded.why)};
}

class Replayer {
public:
    explicit Replayer(const Board& designed)
        : board(&designed), state(designed.InitialState()), stepLimit(designed.StepLimit()),
          timeLimit(designed.TimeLimit()) {}

    Platform::Result<PlayedLevel> Run(std::string_view moves) {
        for (std::string_view token : Play::SplitAtBlanks(moves)) {
            ++index;
            if (won) {
                return Platform::Error{
                    fmt::format("item {} '{}' comes after the level was won", index, token)};
            }
            if (auto done = Item(token); !done) {
                return Platform::Error{done.ErrorMessage()};
            }
        }
        if (exceeded) {
            return LimitError(*exceeded);
        }
        if (!won) {
            return Platform::Error{fmt::format("the {} items end before the level is won", index)};
        }
        played.stars = board->StarsCollected(state);
        return played;
    }

private:
    Platform::Status Item(std::string_view token) {
        if (token.starts_with(CONTINUE_STEPS_ITEM) || token.starts_with(CONTINUE_TIME_ITEM)) {
            return Continue(token);
        }
        // The lose window is open: only its continue lets the level go on.
        if (exceeded) {
            return LimitError(*exceeded);
        }
        if (token == UNDO_ITEM) {
            return Undo();
        }
        if (token.starts_with(DESTROYER_ITEM)) {
            return PlaceDestroyer(token);
        }
        return Swipe(token);
    }

    Platform::Status Continue(std::string_view token) {
        const bool steps = token.starts_with(CONTINUE_STEPS_ITEM);
        const std::string_view key = token.substr((steps ? CONTINUE_STEPS_ITEM : CONTINUE_TIME_ITEM).size());
        if (!IsKey(key)) {
            return Platform::Error{
                fmt::format("item {} '{}': a continue's key is 1 to {} letters, digits or '_-.:'", index,
                            token, MAX_KEY_LENGTH)};
        }
        if (std::find(played.continueKeys.begin(), played.continueKeys.end(), key) !=
            played.continueKeys.end()) {
            return Platform::Error{
                fmt::format("item {} '{}': that purchase was already counted in this level", index, token)};
        }
        if (steps) {
            // Steps are sold only by the lose window of the step limit, which opens on the step reaching it.
            if (!exceeded || !outOfSteps) {
                return Platform::Error{
                    fmt::format("item {} '{}': steps are bought only right after the step limit is reached",
                                index, token)};
            }
            stepLimit += CONTINUE_STEPS;
            exceeded.reset();
        } else {
            if (board->TimeLimit() <= 0 || (exceeded && outOfSteps)) {
                return Platform::Error{fmt::format(
                    "item {} '{}': time is bought only on a level with a time limit, when its clock ran out",
                    index, token)};
            }
            timeLimit += CONTINUE_SECONDS;
            exceeded.reset();
            CheckTime(token);
        }
        played.continueKeys.emplace_back(key);
        return Platform::Success();
    }

    Platform::Status Undo() {
        if (recorded.empty()) {
            return Platform::Error{fmt::format("item {} 'undo': there is no step to undo", index)};
        }
        const Recorded step = recorded.back();
        recorded.pop_back();
        ++played.undos;
        if (step.slime == DESTROYER_STEP) {
            // The destroyer is spent; what it took away stands again.
            if (step.removedCell >= 0) {
                own->SetCell(step.removedCell, step.removedKind);
            }
            --played.steps;
            return Platform::Success();
        }
        // The game drops the step of a released colour unchanged: that slime has left the field.
        if (board->Released(state, step.slime)) {
            return Platform::Success();
        }
        if (step.brokenWall >= 0) {
            state.lives[step.brokenWall] = 0;
        }
        if (board->SlimeOn(state, Board::CellPosition(step.startCell)) < 0) {
            state.slimeCell[step.slime] = step.startCell;
        }
        --played.steps;
        return Platform::Success();
    }

    Platform::Status PlaceDestroyer(std::string_view token) {
        auto cell = Play::ParseCell(token.substr(DESTROYER_ITEM.size()));
        if (!cell) {
            return Platform::Error{fmt::format("item {} {}", index, cell.ErrorMessage())};
        }
        if (!board->CanPlaceDestroyer(state, cell.Value())) {
            return Platform::Error{fmt::format(
                "item {} '{}': a destroyer cannot be put on ({}, {}), not a free cell of the field", index,
                token, cell.Value().x, cell.Value().y)};
        }
        // The booster changes the field: from here on the replay plays on a board of its own.
        if (!own) {
            own = *board;
            board = &*own;
        }
        const std::int32_t at = Board::CellIndex(cell.Value());
        waiting.push_back({at, own->CellAt(at)});
        own->SetCell(at, Board::Cell::Obstacle);
        ++played.destroyers;
        return Platform::Success();
    }

    Platform::Status Swipe(std::string_view token) {
        auto swipe = Play::ParseSwipe(token);
        if (!swipe) {
            return Platform::Error{fmt::format("item {} {}", index, swipe.ErrorMessage())};
        }
        const Helpers::IntVector2 cell = swipe.Value().cell;
        const Direction direction = *DirectionOf(swipe.Value().direction);
        const auto destroyer = std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& d) {
            return Board::CellPosition(d.cell) == cell;
        });
        std::int32_t slime = DESTROYER_STEP;
        std::int32_t start = 0;
        Board::Cell removedKind = Board::Cell::Free;
        MoveOutcome outcome;
        if (destroyer != waiting.end()) {
            start = destroyer->cell;
            auto moved = board->ApplyDestroyer(state, start, direction);
            if (!moved) {
                return Platform::Error{fmt::format("item {} '{}': {}", index, token, moved.ErrorMessage())};
            }
            outcome = moved.Value();
            // Spent at the end of its move whatever it met; what it took away leaves a free cell.
            own->SetCell(start, destroyer->kind);
            waiting.erase(destroyer);
            if (outcome.removedCell >= 0) {
                removedKind = own->CellAt(outcome.removedCell);
                own->SetCell(outcome.removedCell, Board::Cell::Free);
            }
        } else {
            slime = board->SlimeOn(state, cell);
            if (slime < 0 || board->Released(state, slime)) {
                return Platform::Error{fmt::format("item {} '{}': no slime that can move stands on ({}, {})",
                                                   index, token, cell.x, cell.y)};
            }
            start = state.slimeCell[slime];
            outcome = board->Apply(state, slime, direction);
        }
        ++played.swipes;
        played.playSeconds += OutcomeSeconds(outcome);
        if (outcome.end == MoveEnd::Died) {
            return Platform::Error{fmt::format("item {} '{}': the {} slime dies", index, token,
                                               Platform::EnumToString(board->Slimes()[slime].color))};
        }
        if (outcome.steps > 0) {
            recorded.push_back({slime, static_cast<std::uint8_t>(start), outcome.undoneWall,
                                outcome.removedCell, removedKind});
        }
        state = outcome.after;
        played.steps += outcome.steps;
        won = board->Won(state);
        if (stepLimit > 0 && !won && played.steps >= stepLimit) {
            outOfSteps = true;
            exceeded = Exceeded{index, token,
                                fmt::format("the step limit of {} is reached before the win", stepLimit)};
            return Platform::Success();
        }
        CheckTime(token);
        return Platform::Success();
    }

    void CheckTime(std::string_view token) {
        if (timeLimit > 0 && played.playSeconds > timeLimit) {
            outOfSteps = false;
            exceeded = Exceeded{index, token,
                                fmt::format("the swipes so far take {:.2f} s to play out, more than the time "
                                            "limit of {} s",
                                            played.playSeconds, timeLimit)};
        }
    }

    /// The designed board, or from the first destroyer on the replay's own copy of it.
    const Board* board;
    std::optional<Board> own;
    std::vector<Waiting> waiting;
    State state;
    std::int32_t stepLimit;
    float timeLimit;
    PlayedLevel played;
    std::vector<Recorded> recorded;
    std::optional<Exceeded> exceeded;
    bool outOfSteps = false;
    bool won = false;
    std::size_t index = 0;
};

} // namespace

std::string ContinueStepsItem(std::string_view key) {
    return fmt::format("{}{}", CONTINUE_STEPS_ITEM, key);
}

std::string ContinueTimeItem(std::string_view key) {
    return fmt::format("{}{}", CONTINUE_TIME_ITEM, key);
}

std::string DestroyerItem(Helpers::IntVector2 cell) {
    return fmt::format("{}{},{}", DESTROYER_ITEM, cell.x, cell.y);
}

Platform::Result<PlayedLevel> ReplayPlayed(const Board& board, std::string_view moves) {
    return Replayer(board).Run(moves);
}

} // namespace Oozeway::Rules
