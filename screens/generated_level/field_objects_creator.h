#pragma once

#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/teleport.h"
#include "gameplay/field/field.h"
#include "gameplay/slimes/islime.h"
#include "rules/slime_color.h"
#include "generation/logic_cell.h"
#include "generation/logic_grid.h"
#include "platform/core/random.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// Places the field objects of a generated level: for every cell of the logic grid, x-major, a copy of the
/// template of its kind (a slime on a start, the exit of its colour on an exit, a wall, a trap, a teleport)
/// under `fieldObjectsParent`, standing on its field cell and placed there; then links the teleports as the
/// grid pairs them. Templates are resource paths; an empty one skips its kind without a message. Every
/// wall of one Create shows the same picture, drawn anew each time. The lists grow with every Create.
/// Main thread only.
class FieldObjectsCreator : public Platform::Component {
public:
    /// Exits and teleports are moved to this child index of their parent, for the drawing order.
    static constexpr std::int32_t DRAWING_INDEX = 6;

    Platform::Ref<Platform::SceneObject> fieldObjectsParent;
    /// The slimes' template family: a slime of colour C copies "<slimeTemplate>/C", so that its thought
    /// bubble shows its own sweet, and is initialised with C.
    std::string slimeTemplate = "FieldElements/Slime";
    /// Only tested for presence: empty, no exit is created.
    std::string exitTemplate = "FieldElements/Exit";
    std::string redExitTemplate = "FieldElements/Exit/Red";
    std::string greenExitTemplate = "FieldElements/Exit/Green";
    std::string blueExitTemplate = "FieldElements/Exit/Blue";
    std::string yellowExitTemplate = "FieldElements/Exit/Yellow";
    std::string obstacleTemplate = "FieldElements/Obstacle";
    std::string trapTemplate = "FieldElements/Trap";
    std::string teleportTemplate = "FieldElements/Teleport/Purple";
    /// The wall picture of the level (1 to 15), drawn by Create.
    std::int32_t obstcleValue = 1;

    /// Builds every object of the grid on the field (see the class comment), drawing the wall picture from
    /// `random`.
    void Create(const LogicGrid& logicCellField, GameField::IField& field, Platform::RandomSource& random);

    const std::vector<Slimes::ISlime*>& Slimes() const { return slimes; }
    const std::vector<GameField::Exit*>& Exits() const { return exits; }
    /// Every placeable object created, in creation order (the level builder hands them the controller).
    const std::vector<Platform::Ref<Platform::SceneObject>>& Created() const { return created; }

    void SetSlimeTemplate(std::string path) { slimeTemplate = std::move(path); }
    /// Gives every wall created so far the level's picture again: a wall shows its default picture when it
    /// starts, a frame after Create, so the level builder calls this once the copies have started.
    void ShowObstacleImage();
    /// The colour of a start or exit cell; another cell logs "Don't cast to the ColoredLogicCell" and gives
    /// Green.
    static Slimes::SlimeColor GetColorFromLogicCell(const ILogicCell& logicCell);
    /// The exit template of a colour; empty for any other value.
    const std::string& GetExitTemplateByColor(Slimes::SlimeColor color) const;

private:
    void CreateSlime(const ILogicCell& logicCell, GameField::ICell& cell, Helpers::IntVector2 at);
    void CreateExit(const ILogicCell& logicCell, GameField::ICell& cell, Helpers::IntVector2 at);
    void CreateTeleport(const std::shared_ptr<ILogicCell>& logicCell, GameField::ICell& cell,
                        Helpers::IntVector2 at);
    void CreateFieldElements(GameField::ICell& cell, const std::string& path, Helpers::IntVector2 at);
    void LinkTeleports();
    /// A copy of the template under the parent, on cell `at`, placed on `cell`; null without a template.
    Platform::SceneObject* Copy(const std::string& path, GameField::ICell& cell, Helpers::IntVector2 at);

    std::vector<Slimes::ISlime*> slimes;
    std::vector<GameField::Exit*> exits;
    std::map<const TeleportLogicCell*, Platform::Ref<GameField::Teleport>> teleports;
    std::vector<Platform::Ref<Platform::SceneObject>> created;
    std::vector<Platform::Ref<GameField::Obstacle>> obstacles;
};

} // namespace Oozeway::Logic::LevelGenerator
