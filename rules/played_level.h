#pragma once

#include "platform/core/result.h"
#include "rules/board.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Rules {

/// What a played level's moves earn by the rules.
struct PlayedLevel {
    /// Stars collected on the way, every star of the field counted once (as the game's counter does).
    std::int32_t stars = 0;
    /// Steps the level controller counts at the win: the steps recorded less those undone.
    std::int32_t steps = 0;
    /// Seconds the swipes take to play out on the field (slides and teleport passes), undone ones
    /// included: the least time the level's clock can have run.
    double playSeconds = 0;
    std::int32_t swipes = 0;
    std::int32_t undos = 0;
    /// The idempotency keys of the continues bought on the way, in order: each was a subtract of the
    /// continue's price in coins that the caller must find confirmed and not used by another win.
    std::vector<std::string> continueKeys;
    /// Destroyer boosters put on the field.
    std::int32_t destroyers = 0;
};

/// The word of a move list that undoes the newest recorded step.
inline constexpr std::string_view UNDO_ITEM = "undo";
/// The item a continue bought in the lose window adds, followed by the idempotency key of its subtract:
/// "continue:steps:KEY" gives CONTINUE_STEPS more steps, "continue:time:KEY" CONTINUE_SECONDS more time.
inline constexpr std::string_view CONTINUE_STEPS_ITEM = "continue:steps:";
inline constexpr std::string_view CONTINUE_TIME_ITEM = "continue:time:";
inline constexpr std::int32_t CONTINUE_STEPS = 5;
/// What a continue costs in coins ("SC"): the backend takes a continue's key only for a subtract of this.
inline constexpr std::int32_t CONTINUE_PRICE = 900;
inline constexpr float CONTINUE_SECONDS = 10;
/// The item of a destroyer booster put on the field: "destroyer:x,y", its cell.
inline constexpr std::string_view DESTROYER_ITEM = "destroyer:";

/// Formats the items above.
std::string ContinueStepsItem(std::string_view key);
std::string ContinueTimeItem(std::string_view key);
std::string DestroyerItem(Helpers::IntVector2 cell);

/// Replays the move list of a won level as the level controller plays it, from the level's start: the
/// items are swipes "x,y:D" (the cell of the slime that takes the swipe, the direction) and "undo",
/// separated by blanks. A swipe that leaves the slime where it began records no step. Undo takes back the
/// newest recorded step: the slime returns to where that swipe began and a wall it broke (after the swipe
/// was last sent back) stands again, to break at the next bump; eaten sweets, collected stars and other
/// bumps stay; the step of a colour released since is dropped without a change, as the game does.
/// A continue ("continue:steps:KEY", "continue:time:KEY") is the lose window's purchase: steps right after
/// the swipe that reached the step limit (the lose window opens only then), time on a timed level at any
/// point (its clock runs out in real time, which the slides only bound from below); each key once. A
/// destroyer ("destroyer:x,y", see Board::CanPlaceDestroyer) stands until a swipe of its cell plays it
/// (Board::ApplyDestroyer); undo of its step brings back what it took away, never the destroyer.
/// Fails, naming the item at fault, when an item is none of these, a swipe's cell holds no slime that can
/// move (none, or a released one), an undo has no step to take back, a slime dies, the level's step limit
/// is reached or its time limit is passed by the slides before the win without a continue, a continue or
/// a destroyer is not where the game can have it, items follow the win, or the list ends before it. Any
/// thread; the board is only read.
Platform::Result<PlayedLevel> ReplayPlayed(const Board& board, std::string_view moves);

} // namespace Oozeway::Rules
