/*
 * Builds and starts a randomly generated level when its scene component starts. StartLevel picks a
 * generator, makes the logic grid, creates the field and its objects, waits a frame, then creates
 * the controller and hands it to the objects, the destroyer booster and the viewers before
 * initialising it. The component owns the generator, field and controller, which the others reach
 * by plain pointer or reference. The test variant changes only the choice of generator, which it
 * takes from three static switches, and sets its toggles to match them.
 */
#include "screens/generated_level/level_generator_initializer.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/elements/teleports_holder.h"
#include "gameplay/field/placeable.h"
#include "gameplay/outcome/window_data.h"
#include "generation/base_level_generator.h"
#include "generation/collision_level_gen.h"
#include "generation/several_slimes_gen.h"
#include "generation/teleport_level_generator.h"
#include "platform/scene/scene_object.h"

namespace Oozeway::Logic {

namespace Gen = LevelGenerator;
using Framekit::View::Displayer;

namespace {

// A generated level has neither a step nor a time limit: zero limits are none.
const ::Logic::LevelGeneration::FieldData& NoLimits() {
    // A static gives the returned reference an object that lives as long as the program, so it can
    // be bound while a controller is still being constructed.
    static const ::Logic::LevelGeneration::FieldData data{};
    return data;
}

} // namespace

GeneratedLevelController::GeneratedLevelController(GameField::IField* field,
                                                   const std::vector<Slimes::ISlime*>& slimes,
                                                   const std::vector<GameField::Exit*>& exits,
                                                   Platform::SceneObject* inputBlocker)
    : LevelController(NoLimits(), field, slimes, exits, nullptr, inputBlocker) {}

// The win window opens directly with the stars earned and 0 as its second value; the other
// arguments are ignored.
void GeneratedLevelController::RequestReward(int, int stars, int, float) {
    Displayer::Instance().Display(std::make_shared<View::Gui::WinWindowData>(stars, 0));
}

void LevelGeneratorInitializer::Start() {
    // Registered before anything is built, so the teleports of this level find a new holder
    // instead of one left by an earlier level.
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::GameField::TeleportsHolder>());
    OnStarting();
    StartRoutine(StartLevel());
}

Platform::Routine LevelGeneratorInitializer::StartLevel() {
    levelGenerator = GetRandomLevelGenerator();
    Gen::FieldObjectsCreator* creator = fieldObjectsCreator.Get();
    Platform::SceneObject* gridObject = grid.Get();
    // Without a creator, a generator or a grid object the routine ends here, before a field or
    // controller exists.
    if (!creator || !levelGenerator || !gridObject) {
        co_return;
    }
    logicCellField = levelGenerator->CreateField();
    field = std::make_unique<GameField::Field>(GameField::DIMENTION_X, GameField::DIMENTION_Y,
                                               gridObject->GetTransform(), canvas.Get());
    Displayer::Instance().DisplayViewerWithTarget(*field);
    creator->Create(logicCellField, *field, random);
    // The copies start in the next frame; the controller takes them once they have.
    co_await Platform::WaitForNextFrame{};
    creator->ShowObstacleImage();
    // The controller is built from the creator's slimes and exits, so it can only come after
    // Create. That is why the objects receive it in a separate pass below.
    levelController = GetLevelController(*field, creator->Slimes(), inputBlocker.Get());
    for (const auto& object : creator->Created()) {
        if (object) {
            for (GameField::Placeable* placeable : object->GetComponents<GameField::Placeable>()) {
                placeable->SetLevelController(levelController.get());
            }
        }
    }
    // The booster is optional: a scene without one skips this step and the level still starts.
    if (DestroyerSlimeCreator* destroyer = destroyerSlimeCreator.Get()) {
        destroyer->Init(field.get(), levelController.get());
    }
    Displayer::Instance().Display(*levelController);
    for (Framekit::View::TypeKey viewer : buttonViewers) {
        Displayer::Instance().Display(viewer);
    }
    // Init comes last, when the placed objects, the booster and the viewers have all been given
    // the controller.
    levelController->Init();
}

std::unique_ptr<LevelController>
LevelGeneratorInitializer::GetLevelController(GameField::IField& levelField,
                                              const std::vector<Slimes::ISlime*>& slimes,
                                              Platform::SceneObject* blocker) {
    const Gen::FieldObjectsCreator* creator = fieldObjectsCreator.Get();
    // The exits come from the creator because the parameters carry only the slimes; without a
    // creator the list is empty.
    return std::make_unique<GeneratedLevelController>(
        &levelField, slimes, creator ? creator->Exits() : std::vector<GameField::Exit*>{}, blocker);
}

std::unique_ptr<Gen::ILevelGenerator> LevelGeneratorInitializer::GetRandomLevelGenerator() {
    // Upper bounds are exclusive: the choice is 0 or 1, slimes 3 or 4, steps 15 to 25, traps and
    // obstacles 5 to 9 each. All five are drawn before the choice is used, so both branches take
    // the same number of draws here.
    const int choice = random.Range(0, 2);
    const int slimes = random.Range(3, 5);
    const int steps = random.Range(15, 26);
    const int traps = random.Range(5, 10);
    const int obstacles = random.Range(5, 10);
    if (choice == 1) {
        return std::make_unique<Gen::SeveralSlimesTeleportLevelGen>(random, slimes, steps, traps, obstacles);
    }
    return std::make_unique<Gen::SeveralSlimesLevelGenerator>(random, slimes, steps, traps, obstacles);
}

void LevelGeneratorInitializer::OnDestroy() {
    ReleaseLevel(levelController);
}

// Static, so the chosen switches outlast this component and are still set when the scene is loaded
// again; OnStarting then copies them to the new toggles.
bool TestLevelGeneratorInitializer::severalSlimeLevelGenerator = false;
bool TestLevelGeneratorInitializer::collisionLevelGenerator = false;
bool TestLevelGeneratorInitializer::generateTeleports = false;

void TestLevelGeneratorInitializer::OnStarting() {
    const std::pair<Platform::Ref<Platform::Toggle>*, bool> switches[] = {
        {&severalSlimeToggle, severalSlimeLevelGenerator},
        {&collisionToggle, collisionLevelGenerator},
        {&teleportToggle, generateTeleports}};
    for (const auto& [toggle, on] : switches) {
        if (Platform::Toggle* widget = toggle->Get()) {
            widget->SetIsOn(on, false);
        }
    }
}

std::unique_ptr<Gen::ILevelGenerator> TestLevelGeneratorInitializer::GetRandomLevelGenerator() {
    // Gives 2 to 4, and the step count grows with it: 3 slimes get 15 steps. It is drawn even for
    // the branches that do not use it.
    const int n = random.Range(2, 5);
    std::unique_ptr<Gen::ILevelGenerator> generator;
    // The order decides when several switches are on. Pairs with teleports are tested first, and
    // collision goes before several slimes, so with all three on the collision generator with
    // teleports is used.
    if (generateTeleports && collisionLevelGenerator) {
        generator = std::make_unique<Gen::SlimesCollisionTeleportLevelGen>(random, n, 5 * n, 2, 3);
    } else if (generateTeleports && severalSlimeLevelGenerator) {
        generator = std::make_unique<Gen::SeveralSlimesTeleportLevelGen>(random, n, 5 * n, 2, 3);
    } else if (generateTeleports) {
        generator = std::make_unique<Gen::TeleportLevelGenerator>(random, random.Range(5, 8), 2, 3);
    } else if (collisionLevelGenerator) {
        generator = std::make_unique<Gen::SlimesCollisionLevelGenerator>(random, n, 5 * n, 2, 3);
    } else if (severalSlimeLevelGenerator) {
        generator = std::make_unique<Gen::SeveralSlimesLevelGenerator>(random, n, 5 * n, 2, 3);
    } else {
        generator = std::make_unique<Gen::BaseLevelGenerator>(random, random.Range(5, 10), 2, 3);
    }
    // A one-element list's random element: one more draw, always the same generator.
    random.Range(0, 1);
    return generator;
}

} // namespace Oozeway::Logic
