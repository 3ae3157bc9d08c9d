/*
 * Turns a level design into a grid of cell kinds, with an index from each special cell into its
 * own list, and plays single swipes on it. Build makes the board, InitialState gives the first
 * State, and Apply copies a State and returns the one after a swipe. What changes during play
 * (slime cells, eaten sweets, stars, wall lives) lives in State, so the board stays constant while
 * swipes are simulated. Apply moves the slime through Slide, a second time when it stops on a
 * teleport. ApplyDestroyer walks the grid on its own and only reports which cell to clear. Pack
 * squeezes a State into a comparable key.
 */
#include "rules/board.h"

#include <algorithm>
#include <bit>
#include <fmt/format.h>

namespace Oozeway::Rules {

namespace {

using Helpers::IntVector2;
using Logic::Slimes::SlimeColor;

// Cell indexes run from 0 to 71 on the 8 x 9 field; 6 bits would stop at 63.
constexpr int POSITION_BITS = 7;
// Lives are stored plus one, from 0 (broken) to 4 (three lives left), so 2 bits would not do.
constexpr int LIVES_BITS = 3;
// Has to cover MAX_STEP_LIMIT: 7 bits reach 127, and a larger count would be cut by the mask in
// Put and share a key with a smaller one.
constexpr int STEP_BITS = 7;

// Lays fields end to end across two 64-bit words. The largest board needs 4 * 7 + 16 + 12 * 3 + 8
// + 7 = 95 bits, so the 128 are not exceeded; raising a capacity in the header has to keep this
// sum within them.
class BitWriter {
public:
    /// Appends the low `bits` bits of `value` (at most 57 bits at a time).
    void Put(std::uint64_t value, int bits) {
        // Without the mask, high bits of a value would be ORed into the fields written after it.
        value &= (std::uint64_t{1} << bits) - 1;
        if (offset < 64) {
            packed.low |= value << offset;
            // A field may straddle the words: at offset 60, a 7-bit value puts its low 4 bits into
            // `low` and the other 3, shifted down by 64 - 60 = 4, into `high`.
            if (offset + bits > 64) {
                packed.high |= value >> (64 - offset);
            }
        } else {
            packed.high |= value << (offset - 64);
        }
        offset += bits;
    }
    PackedState packed;

private:
    int offset = 0;
};

// Has to be asked before CellIndex, which would fold an outside position onto another row: (8, 0)
// gives 8, the index of (0, 1).
bool Inside(IntVector2 p) {
    return p.x >= 0 && p.x < DIMENTION_X && p.y >= 0 && p.y < DIMENTION_Y;
}

} // namespace

IntVector2 Offset(Direction direction) {
    switch (direction) {
    case Direction::Up:
        return {0, 1};
    case Direction::Down:
        return {0, -1};
    case Direction::Left:
        return {-1, 0};
    case Direction::Right:
        return {1, 0};
    }
    return {};
}

Direction Opposite(Direction direction) {
    switch (direction) {
    case Direction::Up:
        return Direction::Down;
    case Direction::Down:
        return Direction::Up;
    case Direction::Left:
        return Direction::Right;
    case Direction::Right:
        return Direction::Left;
    }
    return direction;
}

// Works in two stages: the item loop fills the grid and the lists, and only then are slimes
// matched with sweets and teleports with partners, because an item may refer to one that comes
// later in the design.
Platform::Result<Board> Board::Build(const LevelDesign& design) {
    Board board;
    // Remembers the item on each cell, slimes included. The grid alone could not reveal a clash
    // with a slime, since a slime's cell stays Free there.
    std::array<std::int32_t, CELL_COUNT> owner;
    owner.fill(-1);
    // Cells without a list entry keep -1, so `element` may be used as an index only after the cell
    // kind has been checked.
    board.element.fill(-1);
    for (std::size_t i = 0; i < design.items.size(); ++i) {
        const LevelItem& item = design.items[i];
        const auto index = static_cast<std::int32_t>(i);
        // The cell must already lie on the field, because it indexes the arrays directly; CellOf
        // ensures that for designs read from a file.
        const std::int32_t cell = CellIndex(item.cell);
        if (owner[cell] >= 0) {
            return Platform::Error{fmt::format("items {} and {} both stand on cell ({}, {})", owner[cell], i,
                                               item.cell.x, item.cell.y)};
        }
        owner[cell] = index;
        switch (item.kind) {
        case ItemKind::Slime:
            for (const Slime& slime : board.slimes) {
                if (slime.color == item.color) {
                    return Platform::Error{fmt::format(
                        "item {}: a second {} slime; each colour has at most one, since a colour is released "
                        "once",
                        i, Platform::EnumToString(item.color))};
                }
            }
            // The grid is not marked, because the slime will move away; its position is tracked in
            // State. The exit mask stays 0 until the exits are complete.
            board.slimes.push_back({item.color, cell, index, 0});
            break;
        case ItemKind::SlimeDestroyer:
            return Platform::Error{fmt::format(
                "item {}: the destroyer slime is a booster the player adds, not a level item", i)};
        case ItemKind::Exit:
            board.cells[cell] = Cell::Exit;
            // Taken before the push, the size is the index the new exit will get. The same number
            // is its bit in State::eaten.
            board.element[cell] = static_cast<std::int8_t>(board.exits.size());
            board.exits.push_back({item.color, cell, index});
            break;
        case ItemKind::Obstacle:
            board.cells[cell] = Cell::Obstacle;
            board.obstacles.push_back({cell, index});
            break;
        case ItemKind::DestroyableObstacle:
            if (item.lives < 1 || item.lives > 3) {
                return Platform::Error{fmt::format("item {}: a destroyable obstacle has 1 to 3 lives", i)};
            }
            board.cells[cell] = Cell::Breakable;
            board.element[cell] = static_cast<std::int8_t>(board.walls.size());
            board.walls.push_back({cell, item.lives, index});
            break;
        case ItemKind::Trap:
            board.cells[cell] = Cell::Trap;
            board.traps.push_back({cell, index});
            break;
        case ItemKind::BlackHole:
            board.cells[cell] = Cell::BlackHole;
            board.blackHoles.push_back({cell, index});
            break;
        case ItemKind::Star:
            board.cells[cell] = Cell::Star;
            board.element[cell] = static_cast<std::int8_t>(board.stars.size());
            board.stars.push_back({cell, index});
            break;
        case ItemKind::Teleport:
            board.cells[cell] = Cell::Teleport;
            board.element[cell] = static_cast<std::int8_t>(board.teleports.size());
            board.teleports.push_back({item.teleportColor, cell, index, -1});
            break;
        }
        // Checked after each item, so a list is at most one over its capacity when the level is
        // refused and the indexes stored above fit their 8 bits.
        if (board.slimes.size() > MAX_SLIMES || board.exits.size() > MAX_EXITS ||
            board.walls.size() > MAX_BREAKABLE_WALLS || board.stars.size() > MAX_STARS) {
            return Platform::Error{fmt::format("the level has more than {} slimes, {} sweets, {} destroyable "
                                               "obstacles or {} stars",
                                               MAX_SLIMES, MAX_EXITS, MAX_BREAKABLE_WALLS, MAX_STARS)};
        }
    }
    if (board.slimes.empty()) {
        return Platform::Error{"the level has no slime"};
    }
    for (Slime& slime : board.slimes) {
        for (std::size_t e = 0; e < board.exits.size(); ++e) {
            if (board.exits[e].color == slime.color) {
                // Several sweets may share a colour: exits 0 and 2 give the mask 1 + 4 = 5, and
                // the slime is released only once both bits are set in `eaten`.
                slime.exitMask = static_cast<std::uint16_t>(slime.exitMask | (1U << e));
            }
        }
        if (slime.exitMask == 0) {
            return Platform::Error{
                fmt::format("the {} slime has no sweet of its colour, so the level cannot be won",
                            Platform::EnumToString(slime.color))};
        }
    }
    // The teleports register in creation order; each pairs with the first other one of its exact colour.
    for (Teleport& teleport : board.teleports) {
        // With three teleports A, B and C of one colour, A leads to B, B to A and C to A, so a
        // partnership need not be mutual. A lone teleport keeps -1.
        for (const Teleport& other : board.teleports) {
            if (&other != &teleport && other.color == teleport.color) {
                teleport.partnerCell = other.cell;
                break;
            }
        }
    }
    if (design.steps > MAX_STEP_LIMIT) {
        return Platform::Error{fmt::format("a step limit of {} is more than the {} the solver handles",
                                           design.steps, MAX_STEP_LIMIT)};
    }
    board.stepLimit = std::max(0, design.steps);
    board.timeLimit = std::max(0.0f, design.time);
    return board;
}

State Board::InitialState() const {
    // Unused slime slots stay 0, which is also the index of a real cell. Loops over slimes
    // therefore stop at slimes.size() and not at MAX_SLIMES.
    State state;
    for (std::size_t i = 0; i < slimes.size(); ++i) {
        state.slimeCell[i] = static_cast<std::uint8_t>(slimes[i].cell);
    }
    for (std::size_t i = 0; i < walls.size(); ++i) {
        // A wall stands while its count is 0 or more, so it takes one bump more than its lives: 1
        // goes to 0, then to -1, which is broken.
        state.lives[i] = static_cast<std::int8_t>(walls[i].lives);
    }
    return state;
}

bool Board::Won(const State& state) const {
    for (std::size_t i = 0; i < slimes.size(); ++i) {
        if (!Released(state, static_cast<std::int32_t>(i))) {
            return false;
        }
    }
    return true;
}

std::int32_t Board::StarsCollected(const State& state) const {
    return std::popcount(state.stars);
}

// The exception passed on is -1, which matches no slime, so every slime counts.
std::int32_t Board::SlimeOn(const State& state, IntVector2 cell) const {
    return Inside(cell) ? SlimeAt(state, CellIndex(cell), -1) : -1;
}

// `except` leaves out the moving slime: its slimeCell still holds the start of the swipe while
// Slide runs, and it would otherwise block itself when a teleport or a reversal leads it back
// there.
std::int32_t Board::SlimeAt(const State& state, std::int32_t cell, std::int32_t except) const {
    for (std::size_t i = 0; i < slimes.size(); ++i) {
        if (static_cast<std::int32_t>(i) != except && state.slimeCell[i] == cell) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Looks one cell ahead at a time and either stops in front of it, ends on it or moves in. Eaten
// sweets, stars and wall lives are written into `state` at once, but slimeCell is left to Apply,
// which may still send the slime elsewhere.
Board::Leg Board::Slide(State& state, std::int32_t slime, std::int32_t from, IntVector2 step, bool mayPass,
                        MoveOutcome& outcome, std::vector<std::int32_t>* passed) const {
    std::int32_t current = from;
    const SlimeColor color = slimes[slime].color;
    for (;;) {
        const IntVector2 ahead = CellPosition(current) + step;
        if (!Inside(ahead)) {
            return {MoveEnd::Border, current};
        }
        const std::int32_t next = CellIndex(ahead);
        // Slimes come before the cell kind, because a released slime sleeps on its eaten sweet, a
        // cell the switch below would let others cross.
        if (SlimeAt(state, next, slime) >= 0) {
            return {MoveEnd::Slime, current};
        }
        const std::int32_t index = element[next];
        switch (cells[next]) {
        case Cell::Obstacle:
            return {MoveEnd::Wall, current};
        case Cell::Breakable:
            if (state.lives[index] >= 0) {
                // The bump is counted as the slime touches the wall; it always stops in front, even when
                // this bump breaks the wall.
                --state.lives[index];
                if (state.lives[index] < 0) {
                    outcome.brokenWall = index;
                }
                return {MoveEnd::BreakableWall, current, index};
            }
            // A broken wall is crossed like a free cell.
            break;
        case Cell::Exit:
            if ((state.eaten >> index) & 1U) {
                // Once eaten, a sweet no longer stops a slime of whatever colour.
                break;
            }
            if (exits[index].color != color) {
                return {MoveEnd::OtherExit, current};
            }
            state.eaten = static_cast<std::uint16_t>(state.eaten | (1U << index));
            outcome.eatenExit = index;
            ++outcome.cellsTravelled;
            if (passed) {
                passed->push_back(next);
            }
            return {MoveEnd::Ate, next};
        case Cell::Trap:
        case Cell::BlackHole:
            if (passed) {
                passed->push_back(next);
            }
            // Here `last` is the deadly cell itself, and it is not added to the cells travelled.
            return {MoveEnd::Died, next};
        case Cell::Star:
            // Stars do not stop a slide, and setting the bit again on a second crossing changes
            // nothing.
            state.stars = static_cast<std::uint8_t>(state.stars | (1U << index));
            break;
        case Cell::Free:
        case Cell::Teleport:
            break;
        }
        current = next;
        ++outcome.cellsTravelled;
        if (passed) {
            passed->push_back(next);
        }
        // A move passes one teleport: the partner ignores the slime it receives, and every teleport after
        // that is slid over as one without a partner is, so a slide always ends.
        if (cells[next] == Cell::Teleport && teleports[index].partnerCell >= 0 && mayPass) {
            mayPass = false;
            // The direction is kept: a slime moving right into a teleport on cell 10 with its
            // partner on 40 next looks at 41.
            current = teleports[index].partnerCell;
            ++outcome.teleportPasses;
            if (passed) {
                passed->push_back(current);
            }
        }
    }
}

MoveOutcome Board::Apply(const State& state, std::int32_t slime, Direction direction,
                         std::vector<std::int32_t>* passed) const {
    MoveOutcome outcome;
    // Both slides work on this copy, so the caller's state stays as it was.
    outcome.after = state;
    const std::int32_t start = state.slimeCell[slime];
    const auto comesToRestOnATeleport = [&](const Leg& leg) {
        return leg.end != MoveEnd::Died && leg.end != MoveEnd::Ate && cells[leg.last] == Cell::Teleport;
    };
    Leg leg = Slide(outcome.after, slime, start, Offset(direction), true, outcome, passed);
    std::int32_t legStart = start;
    std::int32_t brokenBeforeReversal = -1;
    if (comesToRestOnATeleport(leg)) {
        // A teleport's cell is busy, so the controller sends the slime back, and the reversal slides all the
        // way: what the slime touched when it turned round cannot stop it again, and moving away it never
        // meets that again unless a teleport turns it towards it, when the probe ahead stops it in front.
        outcome.reversed = true;
        legStart = leg.last;
        // Noted before the extra bump below, so a wall broken by that bump counts as broken after
        // the turn.
        brokenBeforeReversal = outcome.brokenWall;
        // Reversing switches the slime's collider off and on, so everything it touches sees it enter afresh:
        // a destroyable wall it has just bumped counts another bump, and the teleport it stands on sends it
        // on from the partner (the reversed move's one pass).
        if (leg.end == MoveEnd::BreakableWall && outcome.after.lives[leg.wall] >= 0) {
            if (--outcome.after.lives[leg.wall] < 0) {
                outcome.brokenWall = leg.wall;
            }
        }
        std::int32_t from = leg.last;
        const std::int32_t partner = teleports[element[from]].partnerCell;
        if (partner >= 0) {
            from = partner;
            ++outcome.teleportPasses;
            if (passed) {
                passed->push_back(from);
            }
        }
        // The jump above uses up the move's teleport pass. Without a partner no jump took place,
        // so the way back may still pass through another pair.
        leg = Slide(outcome.after, slime, from, Offset(Opposite(direction)), partner < 0, outcome, passed);
        if (comesToRestOnATeleport(leg)) {
            // A swipe is sent back once: a second stop on a busy cell puts the slime back where the swipe
            // began, the one cell on its way known to be free.
            leg = {MoveEnd::Returned, start};
            if (passed) {
                passed->push_back(start);
            }
        }
    }
    outcome.end = leg.end;
    // An unchanged index means nothing broke after the turn, so undo restores no wall. Without a
    // reversal the remembered value is -1, and a wall broken by the swipe is reported as it is.
    outcome.undoneWall = outcome.brokenWall == brokenBeforeReversal ? -1 : outcome.brokenWall;
    // The slime keeps its old cell in `after` and no step is counted; callers have to look at
    // `end`, as Playable does.
    if (leg.end == MoveEnd::Died) {
        return outcome;
    }
    outcome.after.slimeCell[slime] = static_cast<std::uint8_t>(leg.last);
    // The step goes from where the last (reversed) move began to where the slime rests.
    outcome.steps = (leg.end == MoveEnd::Ate || leg.last != legStart) ? 1 : 0;
    return outcome;
}

bool Board::CanPlaceDestroyer(const State& state, IntVector2 position) const {
    if (!Inside(position) || SlimeOn(state, position) >= 0) {
        return false;
    }
    const std::int32_t cell = CellIndex(position);
    const std::int32_t index = element[cell];
    switch (cells[cell]) {
    case Cell::Free:
        return true;
    case Cell::Breakable:
        // The same threshold as in Slide: a wall at 0 lives still stands.
        return state.lives[index] < 0;
    case Cell::Exit:
        return ((state.eaten >> index) & 1U) != 0;
    case Cell::Obstacle:
    case Cell::Trap:
    case Cell::BlackHole:
    case Cell::Star:
    case Cell::Teleport:
        return false;
    }
    return false;
}

Platform::Result<MoveOutcome> Board::ApplyDestroyer(const State& state, std::int32_t from,
                                                    Direction direction) const {
    MoveOutcome outcome;
    // Remains an unchanged copy: the destroyer is not part of State, and what it removes is
    // reported through `removedCell` for the caller to apply to the board.
    outcome.after = state;
    std::int32_t current = from;
    for (;;) {
        const IntVector2 ahead = CellPosition(current) + Offset(direction);
        if (!Inside(ahead)) {
            outcome.end = MoveEnd::Border;
            break;
        }
        const std::int32_t next = CellIndex(ahead);
        if (SlimeAt(state, next, -1) >= 0) {
            outcome.end = MoveEnd::Slime;
            break;
        }
        const std::int32_t index = element[next];
        const Cell cell = cells[next];
        // A designed wall is taken away; a wall that is none (another destroyer waiting) only stops it.
        const bool designedWall =
            cell == Cell::Obstacle && std::any_of(obstacles.begin(), obstacles.end(),
                                                  [next](const Placed& wall) { return wall.cell == next; });
        if (designedWall || cell == Cell::Trap) {
            // `current` does not advance, so a destroyer right beside the wall removes it with 0
            // cells travelled and 0 steps.
            outcome.removedCell = next;
            outcome.end = MoveEnd::Destroyed;
            break;
        }
        if (cell == Cell::Obstacle) {
            outcome.end = MoveEnd::Slime;
            break;
        }
        if (cell == Cell::Exit && ((state.eaten >> index) & 1U) == 0) {
            outcome.end = MoveEnd::OtherExit;
            break;
        }
        if ((cell == Cell::Breakable && state.lives[index] >= 0) || cell == Cell::Star ||
            cell == Cell::Teleport || cell == Cell::BlackHole) {
            const IntVector2 at = CellPosition(next);
            return Platform::Error{
                fmt::format("the rules model does not follow a destroyer onto the {} on ({}, {})",
                            cell == Cell::Breakable  ? "destroyable wall"
                            : cell == Cell::Star     ? "star"
                            : cell == Cell::Teleport ? "teleport"
                                                     : "black hole",
                            at.x, at.y)};
        }
        // Only free cells, eaten sweets and broken walls get this far.
        current = next;
        ++outcome.cellsTravelled;
    }
    outcome.steps = current != from ? 1 : 0;
    return outcome;
}

// Field widths depend on the board's exit and star counts and on `withStars`, so keys compare
// meaningfully only within one board and one setting of that flag.
PackedState Board::Pack(const State& state, bool withStars, std::int32_t steps) const {
    BitWriter writer;
    for (std::size_t i = 0; i < slimes.size(); ++i) {
        writer.Put(state.slimeCell[i], POSITION_BITS);
    }
    writer.Put(state.eaten, static_cast<int>(exits.size()));
    for (std::size_t i = 0; i < walls.size(); ++i) {
        // Shifts the range -1 to 3 up to 0 to 4; Slide and Apply bump only standing walls, so a
        // count never drops below -1.
        writer.Put(static_cast<std::uint64_t>(state.lives[i] + 1), LIVES_BITS);
    }
    // Without the stars, states that differ only in collected stars share one key.
    if (withStars) {
        writer.Put(state.stars, static_cast<int>(stars.size()));
    }
    writer.Put(static_cast<std::uint64_t>(steps), STEP_BITS);
    return writer.packed;
}

} // namespace Oozeway::Rules
