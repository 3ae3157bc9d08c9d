#pragma once

#include "platform/core/enum_names.h"
#include "platform/core/result.h"
#include "rules/int_vector2.h"
#include "rules/level_design.h"
#include "rules/slime_color.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Oozeway::Rules {

inline constexpr std::int32_t CELL_COUNT = DIMENTION_X * DIMENTION_Y;
/// Capacity of the packed search state. One slime per colour makes four slimes the most a level can have.
inline constexpr std::int32_t MAX_SLIMES = 4;
inline constexpr std::int32_t MAX_EXITS = 16;
inline constexpr std::int32_t MAX_BREAKABLE_WALLS = 12;
inline constexpr std::int32_t MAX_STARS = 8;
/// Step limits above this are refused: the searches carry the step count in 7 bits.
inline constexpr std::int32_t MAX_STEP_LIMIT = 127;

/// The four swipe directions, in the order the searches try them.
enum class Direction : std::uint8_t { Up, Down, Left, Right };
inline constexpr std::array<Direction, 4> DIRECTIONS{Direction::Up, Direction::Down, Direction::Left,
                                                     Direction::Right};

/// The grid step of a direction: Up is (0, 1).
Helpers::IntVector2 Offset(Direction direction);
Direction Opposite(Direction direction);

/// Everything that changes while a level is played. Slimes that released their colour keep their cell: they
/// sleep on their last sweet and still stop other slimes.
struct State {
    /// Cell index (x + 8y) of every slime, in the board's slime order.
    std::array<std::uint8_t, MAX_SLIMES> slimeCell{};
    /// Bit i: exit i has been eaten.
    std::uint16_t eaten = 0;
    /// Bit i: star i has been collected.
    std::uint8_t stars = 0;
    /// Lives of every destroyable wall; below 0 once broken.
    std::array<std::int8_t, MAX_BREAKABLE_WALLS> lives{};
    friend bool operator==(const State&, const State&) = default;
};

/// A state packed into 128 bits, the key of the searches' visited tables.
struct PackedState {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    friend bool operator==(const PackedState&, const PackedState&) = default;
};

/// Why a swipe's slide ended.
enum class MoveEnd : std::uint8_t {
    Border,
    Wall,
    BreakableWall,
    OtherExit,
    Slime,
    Ate,
    Died,
    /// Sent back from a teleport, the slime came to rest on one again: a swipe is sent back only once, so the
    /// game puts the slime back on the cell the swipe began in.
    Returned,
    /// A destroyer took away the wall or trap it reached, and vanished.
    Destroyed,
};

/// What one swipe does to a state.
struct MoveOutcome {
    MoveEnd end = MoveEnd::Border;
    State after;
    /// Steps the level controller records for it: 0 when the slime ends in the cell its (last) slide began
    /// in without eating, otherwise 1.
    std::int32_t steps = 0;
    /// Cells slid across (a teleport jump counts as none), for the play-time estimate.
    std::int32_t cellsTravelled = 0;
    std::int32_t teleportPasses = 0;
    /// Index of the wall this swipe broke, or −1.
    std::int32_t brokenWall = -1;
    /// The wall undo of this swipe brings back, or −1: the last one it broke after its last slide began
    /// (the level controller forgets a wall broken before the swipe was sent back).
    std::int32_t undoneWall = -1;
    /// Index of the exit it ate, or −1.
    std::int32_t eatenExit = -1;
    /// The cell of the wall or trap a destroyer took away, or −1.
    std::int32_t removedCell = -1;
    /// The slime came to rest on a teleport and the game sent it back: it entered that teleport again and
    /// went on from the partner in the opposite direction.
    bool reversed = false;

    /// The swipe can be played without losing and leaves the level in another state.
    bool Playable(const State& before) const { return end != MoveEnd::Died && !(after == before); }
};

/// The static part of a designed level, compiled for fast simulation, with the rules of one swipe.
/// Built once per level; all members are const after Build, so one board may serve several searches at a
/// time.
class Board {
public:
    enum class Cell : std::uint8_t { Free, Obstacle, Breakable, Exit, Trap, BlackHole, Star, Teleport };

    struct Slime {
        Logic::Slimes::SlimeColor color;
        std::int32_t cell;
        std::int32_t item;
        /// Bits of the exits of its colour.
        std::uint16_t exitMask;
    };
    struct Exit {
        Logic::Slimes::SlimeColor color;
        std::int32_t cell;
        std::int32_t item;
    };
    struct Wall {
        std::int32_t cell;
        std::int32_t lives;
        std::int32_t item;
    };
    struct Placed {
        std::int32_t cell;
        std::int32_t item;
    };
    struct Teleport {
        Rules::TeleportColor color;
        std::int32_t cell;
        std::int32_t item;
        /// Cell of the teleport it sends slimes to, or −1 when its colour has no other teleport.
        std::int32_t partnerCell;
    };

    /// Compiles a level. Fails when two items share a cell, a colour has two slimes, a slime has no sweet,
    /// the level has no slime, carries the destroyer slime (a booster, never a level item), exceeds the
    /// capacities above, or its step limit exceeds MAX_STEP_LIMIT.
    static Platform::Result<Board> Build(const LevelDesign& design);

    State InitialState() const;
    /// The slime's colour has no uneaten sweet left.
    bool Released(const State& state, std::int32_t slime) const {
        return (state.eaten & slimes[slime].exitMask) == slimes[slime].exitMask;
    }
    /// Every slime's colour is released: the level is won.
    bool Won(const State& state) const;
    std::int32_t StarsCollected(const State& state) const;
    /// The slime (board order) standing on `cell` in `state`, or −1; any cell, on the field or not.
    std::int32_t SlimeOn(const State& state, Helpers::IntVector2 cell) const;

    /// What a swipe given to `slime` in `direction` does, by the game's rules. `passed`, when given, receives
    /// every cell the slime enters, in order.
    MoveOutcome Apply(const State& state, std::int32_t slime, Direction direction,
                      std::vector<std::int32_t>* passed = nullptr) const;

    /// Whether the destroyer booster may be put on `cell` in `state`: a cell of the field that nothing stands
    /// on (free, or its sweet eaten or its destroyable wall broken).
    bool CanPlaceDestroyer(const State& state, Helpers::IntVector2 cell) const;
    /// What a swipe of a destroyer standing on `from` does, as the game plays it: it slides like a slime,
    /// stops at the border, a slime, a wall the board has there that is none of the design's (another
    /// destroyer waiting) or a sweet, takes away the first designed wall or trap it reaches (stopping in
    /// front of it; `removedCell`) and vanishes at the end of its move; its move is a step when it left its
    /// cell. Fails for what the rules model does not follow a destroyer onto (a destroyable wall, a star, a
    /// teleport, a black hole).
    Platform::Result<MoveOutcome> ApplyDestroyer(const State& state, std::int32_t from,
                                                 Direction direction) const;
    /// Changes the kind of one cell, keeping its element: the replay of the destroyer booster does it on
    /// a board of its own (a destroyer waiting for its swipe stands as a wall, and the wall or trap it
    /// took away leaves a free cell), so that the searches' states carry nothing of the booster. Never on
    /// a board that searches share.
    void SetCell(std::int32_t cell, Cell kind) { cells[cell] = kind; }

    /// Packs a state into a search key; `withStars` keeps the collected stars, `steps` (0 to MAX_STEP_LIMIT)
    /// is stored too. Two states with equal keys play alike from there on.
    PackedState Pack(const State& state, bool withStars, std::int32_t steps) const;

    const std::vector<Slime>& Slimes() const { return slimes; }
    const std::vector<Exit>& Exits() const { return exits; }
    const std::vector<Wall>& Walls() const { return walls; }
    const std::vector<Placed>& Stars() const { return stars; }
    const std::vector<Teleport>& Teleports() const { return teleports; }
    const std::vector<Placed>& Obstacles() const { return obstacles; }
    const std::vector<Placed>& Traps() const { return traps; }
    const std::vector<Placed>& BlackHoles() const { return blackHoles; }
    std::int32_t StepLimit() const { return stepLimit; }
    float TimeLimit() const { return timeLimit; }
    Cell CellAt(std::int32_t cell) const { return cells[cell]; }

    static std::int32_t CellIndex(Helpers::IntVector2 position) {
        return position.x + DIMENTION_X * position.y;
    }
    static Helpers::IntVector2 CellPosition(std::int32_t cell) {
        return {cell % DIMENTION_X, cell / DIMENTION_X};
    }

private:
    struct Leg {
        MoveEnd end;
        std::int32_t last;
        /// The destroyable wall the slide ended against, or −1.
        std::int32_t wall = -1;
    };
    /// One move of the slime from `from`; `mayPass`: it has not made this move's teleport pass yet.
    Leg Slide(State& state, std::int32_t slime, std::int32_t from, Helpers::IntVector2 step, bool mayPass,
              MoveOutcome& outcome, std::vector<std::int32_t>* passed) const;
    std::int32_t SlimeAt(const State& state, std::int32_t cell, std::int32_t except) const;

    std::array<Cell, CELL_COUNT> cells{};
    /// Index of the cell's element in its list (exits, walls, stars or teleports).
    std::array<std::int8_t, CELL_COUNT> element{};
    std::vector<Slime> slimes;
    std::vector<Exit> exits;
    std::vector<Wall> walls;
    std::vector<Placed> stars;
    std::vector<Teleport> teleports;
    std::vector<Placed> obstacles;
    std::vector<Placed> traps;
    std::vector<Placed> blackHoles;
    std::int32_t stepLimit = 0;
    float timeLimit = 0.0f;
};

} // namespace Oozeway::Rules

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Rules::Direction> = Platform::Names("Up", "Down", "Left",
                                                                                       "Right");

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Rules::MoveEnd> = Platform::Names(
    "Border", "Wall", "BreakableWall", "OtherExit", "Slime", "Ate", "Died", "Returned", "Destroyed");
