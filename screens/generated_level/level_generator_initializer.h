#pragma once

#include "framework/view/displayable.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/level/custom_level_initializer.h"
#include "gameplay/level/level_controller.h"
#include "generation/level_generator.h"
#include "generation/logic_grid.h"
#include "platform/core/random.h"
#include "platform/render/canvas.h"
#include "platform/scene/routine.h"
#include "platform/ui/selectable.h"
#include "screens/generated_level/field_objects_creator.h"

#include <memory>
#include <vector>

namespace Oozeway::Logic {

/// A generated level's controller: no step or time limit, no stars. Its win is practice: it records no
/// progress in the player's profile and asks the backend for no coins, so a random level can never stand in
/// for a designed one; the win window opens at once without a reward.
class GeneratedLevelController : public LevelController {
public:
    FRAMEKIT_DIRECT_BASE(LevelController)

    GeneratedLevelController(GameField::IField* field, const std::vector<Slimes::ISlime*>& slimes,
                             const std::vector<GameField::Exit*>& exits, Platform::SceneObject* inputBlocker);

    void SaveCurLevelIndex() override {}
    void RequestReward(int level, int stars, int steps, float seconds) override;
};

/// The generated-level scene's builder, sibling of the designed levels' CustomLevelInitializer. When it
/// starts (one frame after the scene woke) it picks a generator, lets it build a logic grid, creates the
/// field on `grid` with `canvas`, has `fieldObjectsCreator` place the objects, and one frame later (once
/// they have started) hands them a GeneratedLevelController, which it displays with `buttonViewers`.
/// Without a creator the generator is chosen and nothing is built. Destroying it disposes the controller.
/// Main thread only.
class LevelGeneratorInitializer : public BaseLevelInitializer {
public:
    Platform::Ref<LevelGenerator::FieldObjectsCreator> fieldObjectsCreator;
    Platform::Ref<Platform::Canvas> canvas;
    /// Optional: the destroyer booster of the scene.
    Platform::Ref<DestroyerSlimeCreator> destroyerSlimeCreator;
    /// The simple viewers displayed once the level is ready (the undo button).
    std::vector<Framekit::View::TypeKey> buttonViewers;

    /// The level's controller, once built (null before).
    LevelController* GetLevelController() const { return levelController.get(); }
    /// The generated grid, once built.
    const LevelGenerator::LogicGrid& LogicCellField() const { return logicCellField; }

protected:
    void Start() override;
    void OnDestroy() override;
    /// Runs first when the component starts; nothing here.
    virtual void OnStarting() {}
    virtual std::unique_ptr<LevelController> GetLevelController(GameField::IField& levelField,
                                                                const std::vector<Slimes::ISlime*>& slimes,
                                                                Platform::SceneObject* blocker);
    /// SeveralSlimesTeleportLevelGen or SeveralSlimesLevelGenerator (an even draw) with 3 to 4 slimes, 15 to
    /// 25 steps, 5 to 9 traps and 5 to 9 obstacles, drawn in that order.
    virtual std::unique_ptr<LevelGenerator::ILevelGenerator> GetRandomLevelGenerator();

    /// The source every draw of this level takes from: the generator's and the wall picture's.
    Platform::RandomSource random;
    std::unique_ptr<LevelGenerator::ILevelGenerator> levelGenerator;
    LevelGenerator::LogicGrid logicCellField;
    std::unique_ptr<LevelController> levelController;

private:
    /// The steps of the start, in order (see the class comment).
    Platform::Routine StartLevel();
};

/// The generated-level scene of the test build: three switches choose the generator family (several
/// slimes, collisions, teleports); their state is kept for as long as the program runs, across new levels.
class TestLevelGeneratorInitializer : public LevelGeneratorInitializer {
public:
    static bool severalSlimeLevelGenerator;
    static bool collisionLevelGenerator;
    static bool generateTeleports;

    Platform::Ref<Platform::Toggle> severalSlimeToggle;
    Platform::Ref<Platform::Toggle> collisionToggle;
    Platform::Ref<Platform::Toggle> teleportToggle;

    /// Bound to the switches: each stores its value.
    void OnSwitchSeveralSlimesToggle(bool value) { severalSlimeLevelGenerator = value; }
    void OnSwitchCollisionToogle(bool value) { collisionLevelGenerator = value; }
    void OnSwitchTeleportToggle(bool value) { generateTeleports = value; }

protected:
    /// Shows the stored switches before the level is built.
    void OnStarting() override;
    /// n = 2 to 4 slimes first; with teleports: collisions → SlimesCollisionTeleportLevelGen(n, 5n, 2, 3),
    /// several slimes → SeveralSlimesTeleportLevelGen(n, 5n, 2, 3), else TeleportLevelGenerator(5 to 7, 2,
    /// 3); without: SlimesCollisionLevelGenerator, SeveralSlimesLevelGenerator (same arguments) or
    /// BaseLevelGenerator(5 to 9, 2, 3). The collision switch wins over the several-slimes one.
    std::unique_ptr<LevelGenerator::ILevelGenerator> GetRandomLevelGenerator() override;
};

} // namespace Oozeway::Logic
