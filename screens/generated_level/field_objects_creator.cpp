/*
 * Turns a grid of logic cells into scene objects standing on the matching field cells. Create
 * walks the grid and hands each cell to the method for its kind; those methods all go through
 * Copy, which instantiates the template, positions it, places it on the cell and records it. The
 * kind's method then looks up the component it needs and adds it to its own list. Teleports are
 * joined in a last pass, and walls share one picture number kept between calls.
 */
#include "screens/generated_level/field_objects_creator.h"

#include "gameplay/elements/obstacle.h"
#include "rules/field_size.h"
#include "gameplay/field/placeable.h"
#include "gameplay/slimes/slime.h"
#include "platform/core/enum_names.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::Logic::LevelGenerator {

using Helpers::IntVector2;

void FieldObjectsCreator::Create(const LogicGrid& logicCellField, GameField::IField& field,
                                 Platform::RandomSource& random) {
    // Drawn before the loop because each wall reads it as it is created. The upper bound is
    // exclusive, so 16 gives at most 15.
    obstcleValue = random.Range(1, 16);
    for (std::int32_t x = 0; x < DIMENTION_X; ++x) {
        for (std::int32_t y = 0; y < DIMENTION_Y; ++y) {
            const std::shared_ptr<ILogicCell>& logicCell = logicCellField[x][y];
            GameField::ICell& cell = field.GetCell(x, y);
            switch (logicCell->CellType()) {
            case CellType::Start:
                CreateSlime(*logicCell, cell, {x, y});
                break;
            case CellType::Exit:
                CreateExit(*logicCell, cell, {x, y});
                break;
            case CellType::Obstacle:
                CreateFieldElements(cell, obstacleTemplate, {x, y});
                break;
            case CellType::Trap:
                CreateFieldElements(cell, trapTemplate, {x, y});
                break;
            case CellType::Teleport:
                CreateTeleport(logicCell, cell, {x, y});
                break;
            case CellType::Free:
                break;
            }
        }
    }
    // Linking waits until the whole grid is built, since a partner may come later in the scan: the
    // teleport at (1, 4) is made before its partner at (3, 0).
    LinkTeleports();
}

Slimes::SlimeColor FieldObjectsCreator::GetColorFromLogicCell(const ILogicCell& logicCell) {
    // The colour exists only on the derived cell type, so the cast decides; the fallback keeps the
    // level building when a cell of another type is passed.
    if (const auto* colored = dynamic_cast<const ColoredLogicCell*>(&logicCell)) {
        return colored->SlimeColor();
    }
    Platform::Log::Error("Don't cast to the ColoredLogicCell");
    return Slimes::SlimeColor::Green;
}

const std::string& FieldObjectsCreator::GetExitTemplateByColor(Slimes::SlimeColor color) const {
    // The result is a reference, so the empty path must be a static to outlive the call. Copy
    // answers an empty path with null, and such an exit is then left out.
    static const std::string none;
    switch (color) {
    case Slimes::SlimeColor::Red:
        return redExitTemplate;
    case Slimes::SlimeColor::Green:
        return greenExitTemplate;
    case Slimes::SlimeColor::Blue:
        return blueExitTemplate;
    case Slimes::SlimeColor::Yellow:
        return yellowExitTemplate;
    default:
        return none;
    }
}

Platform::SceneObject* FieldObjectsCreator::Copy(const std::string& path, GameField::ICell& cell,
                                                 IntVector2 at) {
    Platform::SceneObject* parent = fieldObjectsParent.Get();
    // An empty path or a lost parent ends quietly, whereas a path that yields no object is logged
    // below. Callers must handle null in both cases.
    if (path.empty() || !parent) {
        return nullptr;
    }
    Platform::SceneObject* copy = Platform::Resources::Instantiate(path, &parent->GetTransform());
    if (!copy) {
        Platform::Log::Error("FieldObjectsCreator: no template '" + path + "'");
        return nullptr;
    }
    Platform::Transform& t = copy->GetTransform();
    t.SetLocalRotation({});
    t.SetLocalScale({1, 1, 1});
    // The templates are laid out as level items: this anchored position stands the copy on its cell.
    constexpr float CELL = GameField::CELL_SIZE;
    // The half cell moves the copy from the cell's corner to its centre: cell (2, 0) gives x = 2.5
    // and y = 0.5 cell sizes.
    t.SetAnchoredPosition(
        {CELL * static_cast<float>(at.x) + CELL / 2, CELL * static_cast<float>(at.y) + CELL / 2});
    for (GameField::Placeable* placeable : copy->GetComponents<GameField::Placeable>()) {
        cell.Place(placeable);
    }
    // Recorded before the caller checks for its component, so Created can hold an object that is
    // missing from the slime, exit or wall lists.
    created.emplace_back(*copy);
    return copy;
}

void FieldObjectsCreator::CreateSlime(const ILogicCell& logicCell, GameField::ICell& cell, IntVector2 at) {
    if (slimeTemplate.empty()) {
        return;
    }
    const Slimes::SlimeColor color = GetColorFromLogicCell(logicCell);
    // The enum's name becomes the last part of the path, so Red loads "FieldElements/Slime/Red"
    // with the default family. Renaming a colour therefore also means renaming its template.
    Platform::SceneObject* copy =
        Copy(slimeTemplate + "/" + std::string(Platform::EnumToString(color)), cell, at);
    auto* slime = copy ? copy->GetComponent<Slimes::Slime>() : nullptr;
    if (!slime) {
        return;
    }
    slime->Init(color);
    slimes.push_back(slime);
}

void FieldObjectsCreator::CreateExit(const ILogicCell& logicCell, GameField::ICell& cell, IntVector2 at) {
    if (exitTemplate.empty()) {
        return;
    }
    Platform::SceneObject* copy = Copy(GetExitTemplateByColor(GetColorFromLogicCell(logicCell)), cell, at);
    if (!copy) {
        return;
    }
    // The Exit component may sit on a child of the template, so the search covers the children
    // too, and the first one found is listed.
    std::vector<GameField::Exit*> found = copy->GetComponentsInChildren<GameField::Exit>();
    if (!found.empty()) {
        exits.push_back(found.front());
    }
    copy->GetTransform().SetSiblingIndex(DRAWING_INDEX);
}

void FieldObjectsCreator::CreateFieldElements(GameField::ICell& cell, const std::string& path,
                                              IntVector2 at) {
    Platform::SceneObject* copy = Copy(path, cell, at);
    // Walls and traps share this method; the picture is set and the object listed only when the
    // copy carries an Obstacle component.
    if (auto* obstacle = copy ? copy->GetComponent<GameField::Obstacle>() : nullptr) {
        obstacle->SetImage(obstcleValue);
        obstacles.emplace_back(*obstacle);
    }
}

void FieldObjectsCreator::ShowObstacleImage() {
    for (const auto& obstacle : obstacles) {
        // A wall may have been destroyed since it was created; its Ref is then empty and is
        // skipped.
        if (obstacle) {
            obstacle->SetImage(obstcleValue);
        }
    }
}

void FieldObjectsCreator::CreateTeleport(const std::shared_ptr<ILogicCell>& logicCell, GameField::ICell& cell,
                                         IntVector2 at) {
    const auto* teleportCell = dynamic_cast<const TeleportLogicCell*>(logicCell.get());
    if (!teleportCell || teleportTemplate.empty()) {
        return;
    }
    Platform::SceneObject* copy = Copy(teleportTemplate, cell, at);
    auto* teleport = copy ? copy->GetComponent<GameField::Teleport>() : nullptr;
    if (!teleport) {
        return;
    }
    // The key is the logic cell's address, because the grid describes pairs as links between logic
    // cells. LinkTeleports uses it to get from a partner cell to the scene object made for it.
    teleports[teleportCell] = Platform::Ref<GameField::Teleport>(*teleport);
    copy->GetTransform().SetSiblingIndex(DRAWING_INDEX);
}

void FieldObjectsCreator::LinkTeleports() {
    for (const auto& [logicCell, teleport] : teleports) {
        // Each entry links only its own side, so a pair is joined both ways when each logic cell
        // names the other. A teleport whose partner is absent, or was never created, stays
        // unlinked.
        const auto partner = logicCell->LinkedTeleport();
        auto found = partner ? teleports.find(partner.get()) : teleports.end();
        if (teleport && found != teleports.end() && found->second) {
            teleport->LinkTeleport(found->second.Get());
        }
    }
}

} // namespace Oozeway::Logic::LevelGenerator
