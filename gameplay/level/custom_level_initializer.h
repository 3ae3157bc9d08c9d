#pragma once

#include "framework/timers/timer.h"
#include "framework/view/displayable.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/elements/exit.h"
#include "gameplay/field/field.h"
#include "gameplay/hints/hints_service.h"
#include "gameplay/level/level_controller.h"
#include "gameplay/level_data/field_data.h"
#include "gameplay/slimes/islime.h"
#include "gameplay/stars/star_controller.h"
#include "platform/core/event.h"
#include "platform/render/canvas.h"
#include "platform/scene/component.h"

#include <memory>
#include <optional>
#include <vector>

namespace Oozeway::Logic {

/// The common part of the level builders: the field's layout container, the input blocker and the field.
class BaseLevelInitializer : public Platform::Component {
public:
    /// The container the field's cells are laid out in; its transform is the field's grid transform.
    Platform::Ref<Platform::SceneObject> grid;
    /// Blocks the on-screen buttons while a slime moves.
    Platform::Ref<Platform::SceneObject> inputBlocker;
    /// A clock of the level scene for builders that need one (the designed level's clock is the level
    /// controller's).
    Korvane::Timers::Timer timer;

    /// The field, once the level is built (null before).
    GameField::Field* GetField() const { return field.get(); }

protected:
    /// Ends the level: the displays let go of the controller, its counters and the field, then the controller
    /// is disposed and dropped, then the field. For OnDestroy of the builders.
    void ReleaseLevel(std::unique_ptr<LevelController>& controller);

    std::unique_ptr<GameField::Field> field;
};

/// Builds a designed level in the level scene. When it wakes it registers a fresh TeleportsHolder in
/// the Container and builds `givenLevel` when the scene's owner set one (the play command, tools), else
/// the level of the Container's PlayerProfile.CurrentLevelIndex, else nothing. Building creates the
/// items under `fieldObjectsRoot` at once, and one frame later (once they have started) the stars, the
/// field, the level controller, the destroyer booster, the hints, and places the items on their cells.
/// Destroying it disposes the level controller. Main thread only.
class CustomLevelInitializer : public BaseLevelInitializer {
public:
    /// Raised when the level is ready to play.
    Platform::Event<> Initialized;

    /// Parent of the level's items (the field root); the star controller and the field's canvas.
    Platform::Ref<Platform::SceneObject> fieldObjectsRoot;
    Platform::Ref<StarRating::StarController> starController;
    Platform::Ref<Platform::Canvas> canvas;
    /// Optional parts of the scene: the hints and the destroyer booster.
    Platform::Ref<HintsService> hintsService;
    Platform::Ref<DestroyerSlimeCreator> destroyerSlimeCreator;
    /// The simple viewers displayed by type once the level is ready (the hints and undo buttons).
    std::vector<Framekit::View::TypeKey> buttonViewers;
    /// A level handed over by the scene's owner instead of the profile's; read when the component wakes.
    std::optional<::Logic::LevelGeneration::FieldData> givenLevel;

    /// Reads "Level{levelIndex}" from the data folder and builds it; a missing or unreadable file logs
    /// an error and builds nothing.
    void Initialize(int levelIndex);
    /// Builds the level from its data (the level file already read).
    void Initialize(const ::Logic::LevelGeneration::FieldData& data);

    /// The level controller, once the level is built (null before).
    LevelController* GetLevelController() const { return levelController.get(); }
    const ::Logic::LevelGeneration::FieldData& LevelData() const { return levelData; }
    /// Every slime among the active objects under the root, in hierarchy order.
    std::vector<Slimes::ISlime*> GetSlimes() const;
    /// Every exit among the active objects under the root (nested ones too), in hierarchy order.
    std::vector<GameField::Exit*> GetExits() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Routine InitializeRoutine();
    void PlaceObjectsOnCells();

    ::Logic::LevelGeneration::FieldData levelData;
    std::vector<Platform::Ref<Platform::SceneObject>> createdItems;
    std::unique_ptr<LevelController> levelController;
};

} // namespace Oozeway::Logic
