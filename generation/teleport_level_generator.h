#pragma once

#include "generation/base_level_generator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// A single-slime generator whose path uses one linked teleport pair: on move `tStep` the slime slides into
/// a new teleport, comes out of its partner and slides on. Later moves (and later slimes of the derived
/// generators) may slide through existing pairs. Keeps the base CreateField, so accepted levels need exactly
/// `steps` moves in the path tree's model, which follows teleports.
///
/// A teleport move is written into the path as the entered teleport, its partner, then the stop.
/// Main thread only.
class TeleportLevelGenerator : public BaseLevelGenerator {
public:
    /// The new pair goes on the fourth move (tStep 3). `random` as for BaseLevelGenerator.
    TeleportLevelGenerator(Platform::RandomSource& random, std::int32_t steps, std::int32_t trapsCount,
                           std::int32_t randomObstaclesCount);

    /// Index of the move that creates a new pair; −1 for never.
    std::int32_t TStep() const { return tStep; }
    void SetTStep(std::int32_t value) { tStep = value; }
    /// Squares of the teleports created by the current path attempt.
    const std::vector<Helpers::IntVector2>& TeleportsPositions() const { return teleportsPositions; }

protected:
    /// Forgets the teleports of the last path attempt.
    void BeginPathAttempt() override;
    /// A slide that runs into a pair goes on beyond the partner (written into the path); on move `tStep` a
    /// new pair is placed on the slide, and the direction is given up when that fails.
    bool FindStops(MoveTry& attempt) override;
    /// Takes back the pair this direction created and the pair it passed.
    void NoStopTaken(const MoveTry& attempt) override;
    /// Also frees the teleports of the attempt.
    void DiscardPathAttempt() override;
    Platform::LogType PathGivenUpLevel() const override { return Platform::LogType::Error; }

    /// Places a new linked pair for a slide planned over `randPositions` (shuffled squares of the slide):
    /// the entered teleport on the first square that meets the placement rule, the partner on a random Free
    /// square that meets it. On success `randPositions` becomes the shuffled slide beyond the partner. False
    /// when no pair could be placed, or when the slide beyond the partner is blocked at once (the pair then
    /// stays on the grid and in the path).
    bool CreateTeleport(Helpers::IntVector2 curPos, Helpers::IntVector2 moveDirection,
                        std::vector<Helpers::IntVector2>& randPositions);
    /// Drops the last two positions of the path (a pair slid through).
    void RemoveTeleportsFromPath();
    /// Frees the squares of the last two positions of the path and drops them (a pair just created).
    void RemoveTeleportsFromPathAndField();

    /// Off the border, off every path, and no teleport on its row or column.
    bool MeetsTeleportPlacementRule(Helpers::IntVector2 position);
    /// When the slide from the path's stop in `direction` ends in front of a linked teleport whose partner
    /// side is open, the partner and the far end of the slide beyond it.
    struct PassedTeleport {
        Helpers::IntVector2 entered;
        Helpers::IntVector2 partner;
        Helpers::IntVector2 far;
    };
    bool FindPassedTeleport(Helpers::IntVector2 far, Helpers::IntVector2 direction, PassedTeleport& passed);

    std::int32_t tStep = 3;
    std::vector<Helpers::IntVector2> teleportsPositions;

private:
    std::vector<std::shared_ptr<ILogicCell>> GetRandomOrderFreeCells();
    bool ContainCellOnCross(CellType cellType, Helpers::IntVector2 pos) const;
};

} // namespace Oozeway::Logic::LevelGenerator
