#pragma once

#include "generation/level_generator.h"
#include "generation/logic_grid.h"
#include "generation/short_path_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "rules/int_vector2.h"
#include "rules/slime_color.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// Generates a single-slime level whose shortest solution in the path tree's model takes exactly `steps`
/// slide moves: lays the path, puts an obstacle behind every intermediate stop, marks start and exit,
/// scatters traps and extra obstacles off the path, and repeats until the path tree finds no shorter
/// solution. Base of every other generator, which reuse its helpers.
///
/// Main thread only; draws every random number from the source it is given, so generators with their own
/// sources never disturb each other's levels. Build one generator per level and call CreateField once.
class BaseLevelGenerator : public ILevelGenerator {
public:
    /// Failed path attempts after which CreatePath gives up (over the generator's whole life).
    static constexpr std::int32_t MAX_CREATE_PATH_ATTEMPTS = 100;
    /// Consecutive field attempts with a given-up path after which CreateField stops with what it has.
    /// Once the path budget is spent every failing attempt gives up at once; without this bound a step count
    /// the grid cannot hold would make the field loop run forever.
    static constexpr std::int32_t MAX_GIVEN_UP_FIELD_ATTEMPTS = 100;
    static constexpr std::int32_t DIMENTION_X = LevelGenerator::DIMENTION_X;
    static constexpr std::int32_t DIMENTION_Y = LevelGenerator::DIMENTION_Y;

    /// An empty 8 × 9 grid of Free cells; nothing is drawn yet. `random` must outlive the generator; the
    /// caller seeds it.
    BaseLevelGenerator(Platform::RandomSource& random, std::int32_t steps, std::int32_t trapsCount,
                       std::int32_t randomObstaclesCount);

    const std::array<Helpers::IntVector2, 4>& Directions() const override { return directions; }
    const SlimePath& Path() const override { return *path; }
    /// Lays a path and repeats from an empty grid until the path tree needs `steps` moves; then colours the
    /// start and exit with one random colour. Fields whose path could not be laid are retried too, but after
    /// MAX_GIVEN_UP_FIELD_ATTEMPTS of them in a row the last one is returned (see Accepted()).
    const LogicGrid& CreateField() override;
    /// Grid access for the path tree (see ILevelGenerator).
    bool CheckAndClampPosition(Helpers::IntVector2& position) const override;
    const std::shared_ptr<ILogicCell>& GetCell(Helpers::IntVector2 position) const override;
    Helpers::IntVector2 GetCellPosition(const ILogicCell* cell) const override;

    /// The path tree rooted at the start of the path laid last, planted by this class's CreateField (also
    /// run by TeleportLevelGenerator); null before, and in generators with a CreateField of their own.
    LevelGenerator::ShortPathManager* ShortPathManager() const { return shortPathManager.get(); }
    /// Every move sequence of the path tree that ends on the path's last position; empty without a tree.
    std::vector<std::vector<Helpers::IntVector2>> AllPaths() const;
    /// One path per slime as laid, in colour order once CreateField returned (here: the single path).
    virtual std::vector<const SlimePath*> SlimePaths() const { return {path.get()}; }

    /// The grid as it stands.
    const LogicGrid& Field() const { return field; }
    std::int32_t Steps() const { return steps; }
    /// Failed path attempts so far.
    std::int32_t CreatePathAttempts() const { return createPathAttempts; }
    /// Whole fields built by the last CreateField, the accepted one included.
    std::int32_t FieldAttempts() const { return fieldAttempts; }
    /// True when the last CreatePath ran out of its budget and left an incomplete path.
    bool PathGivenUp() const { return pathGivenUp; }
    /// True when the path tree confirmed the field CreateField returned (no solution under `steps` moves);
    /// false when the field loop gave up on paths that could not be laid.
    bool Accepted() const { return accepted; }

    /// Every index draws its partner from the whole list (not from the unshuffled rest).
    template <class T>
    static void ShuffleList(std::vector<T>& list, Platform::RandomSource& random) {
        const int count = static_cast<int>(list.size());
        for (int index = 0; index < count; ++index) {
            const int j = random.Range(0, count);
            std::swap(list[index], list[j]);
        }
    }
    /// min(x, y) ≤ value ≤ max(x, y).
    static bool IsValueInRange(std::int32_t value, std::int32_t x, std::int32_t y);
    /// The point lies in the axis-aligned box spanned by the two points, ends included.
    static bool IsPointBetweenPoints(Helpers::IntVector2 point, Helpers::IntVector2 firstPoint,
                                     Helpers::IntVector2 secondPoint);
    /// The square test on one path: the start, or between two consecutive positions. False for a path of
    /// fewer than two positions.
    static bool IsOnPath(const SlimePath& slimePath, Helpers::IntVector2 position);

protected:
    /// One direction tried for one move of the path being laid; the hooks of CreatePath read and fill it.
    struct MoveTry {
        std::int32_t move = 0;
        /// Where the slime rests before the move.
        Helpers::IntVector2 current;
        Helpers::IntVector2 direction;
        /// Where the slide from `current` ends on the current grid.
        Helpers::IntVector2 far;
        /// The squares the move may stop on, in the order they are tried.
        std::vector<Helpers::IntVector2> stops;
        /// The slide runs through an existing teleport pair, already written into the path.
        bool passedTeleport = false;
    };

    /// Lays `steps` moves from a random start, retrying with a new start within the path budget. Every
    /// generator lays its paths here; the hooks below say what differs.
    virtual void CreatePath();
    /// Called before each path attempt draws its start: forget what the last attempt kept.
    virtual void BeginPathAttempt() {}
    /// Fills `attempt.stops` for a direction whose slide goes somewhere; false gives the direction up.
    virtual bool FindStops(MoveTry& attempt);
    /// Whether the move may stop on `stop`; when it may, does what goes with the stop (the obstacle behind
    /// it). The caller then appends the stop to the path.
    virtual bool TakeStop(const MoveTry& attempt, Helpers::IntVector2 stop);
    /// Called when none of the stops of a direction was taken, before the next direction is tried.
    virtual void NoStopTaken(const MoveTry&) {}
    /// Undoes the grid changes of a failed path attempt before the next one.
    virtual void DiscardPathAttempt();
    /// The level of the "The path has not created" entry.
    virtual Platform::LogType PathGivenUpLevel() const { return Platform::LogType::Warning; }
    /// Whether the square is one the slime slides over or stops on.
    virtual bool CheckIntersectWithPath(Helpers::IntVector2 position);
    /// The squares after `first` up to and including `second` (on one row or column), shuffled.
    virtual std::vector<Helpers::IntVector2> GetRandomOrderPositionsInRange(Helpers::IntVector2 first,
                                                                            Helpers::IntVector2 second);
    /// A random Free square; (−1, −1) when there is none.
    virtual Helpers::IntVector2 GetRandomFreeCellPosition();
    /// A free cell drawn uniformly among those `allowed` accepts (x-major order, one draw); (−1, −1) when
    /// there is none.
    Helpers::IntVector2 RandomFreeCellWhere(const std::function<bool(Helpers::IntVector2)>& allowed);
    /// Where a slide from `position` would rest on the current grid, never entering a stop of the path.
    virtual Helpers::IntVector2 GetExtremelyCellPosition(Helpers::IntVector2 position,
                                                         Helpers::IntVector2 direction);

    /// Puts a new Free cell into every element of the grid.
    void ClearField();
    /// Puts new Free cells on the positions; positions outside the grid are skipped.
    void ClearCells(const std::vector<Helpers::IntVector2>& cellsPositions);
    /// Changes the kind of the existing cell at the clamped position.
    void SetCellOnPosition(Helpers::IntVector2 position, CellType cellType);
    /// Marks the path's first square Start and its last Exit (paths of two positions or more).
    void SetStartExitCells();
    /// Opens the exit towards the square before it on the path.
    void SetExitCellDirection();
    /// Replaces the cells at the path's first and last positions by coloured copies.
    void SetPathColor(Slimes::SlimeColor slimeColor);
    /// Turns up to `count` random Free squares off the path into `type`.
    void CreateRandomElements(CellType type, std::int32_t count);
    /// Removes the two directions along the path's last move (path of at least two positions).
    void RemoveDirections(std::vector<Helpers::IntVector2>& candidates) const;

    /// Puts the obstacle behind a stop: only inside the grid, not behind the last stop, and not twice.
    void PlaceObstacleBehind(Helpers::IntVector2 beyond, std::int32_t move);
    /// Whether the position lies on the 8 × 9 grid.
    static bool IsInside(Helpers::IntVector2 position);

    Platform::RandomSource& random;
    std::int32_t steps;
    std::int32_t trapsCount;
    std::int32_t randomObstaclesCount;
    LogicGrid field;
    std::array<Helpers::IntVector2, 4> directions;
    std::int32_t createPathAttempts = 0;
    std::int32_t fieldAttempts = 0;
    bool pathGivenUp = false;
    bool accepted = false;
    /// The path being worked on; several-slimes generators point it at one of their paths.
    std::shared_ptr<SlimePath> path;
    /// Obstacles placed behind the stops of the current path attempt.
    std::vector<Helpers::IntVector2> attemptObstacles;
    std::unique_ptr<LevelGenerator::ShortPathManager> shortPathManager;

private:
    /// Tries the directions of one move in random order; true when one of them gave a stop.
    bool LayMove(std::int32_t move);
    /// The move directions to try from the path's last position.
    std::vector<Helpers::IntVector2> MoveCandidates() const;
    /// Removes and returns a random element of a non-empty list.
    Helpers::IntVector2 TakeRandom(std::vector<Helpers::IntVector2>& list);
};

} // namespace Oozeway::Logic::LevelGenerator
