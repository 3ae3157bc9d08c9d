/*
 * Builds a designed level in two stages and takes it down again. Waking picks the level data,
 * handed over or read from a file by index, and creates the items at once. A routine resumes one
 * frame later and wires up field, controller, booster, hints and viewers, in an order where later
 * steps use what earlier ones made. The stages share levelData and createdItems, which lets hints
 * find the objects generated for their item indexes. Teardown hides the displays of the controller
 * and its counters first, then drops the controller, then the field.
 */
#include "gameplay/level/custom_level_initializer.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/elements/star.h"
#include "gameplay/elements/teleports_holder.h"
#include "gameplay/level_data/level_editor.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "rules/field_size.h"

#include <fmt/format.h>

namespace Oozeway::Logic {

using Framekit::View::Displayer;

using Framekit::Services::Container;

void CustomLevelInitializer::Awake() {
    // Done before any item is created, so this level's items never meet the previous level's
    // holder.
    Container::AddOrReplace(std::make_shared<::Logic::GameField::TeleportsHolder>());
    if (givenLevel) {
        Initialize(*givenLevel);
    } else if (Container::Contains<PlayerProfile>()) {
        Initialize(Container::Get<PlayerProfile>()->CurrentLevelIndex());
    }
}

void CustomLevelInitializer::Initialize(int levelIndex) {
    Platform::Log::Warning(fmt::format("levelIndex - {0}", levelIndex));
    std::string name = fmt::format("Level{0}", levelIndex);
    std::string text = Services::SaverAndLoader::LoadFromData(name);
    if (text.empty()) {
        // Start-up writes only files that arrived whole, so a missing one is a download that failed.
        Platform::Log::Error(fmt::format(
            "CustomLevelInitializer: level file '{0}.json' is missing or empty: its download failed", name));
        return;
    }
    auto data = ::Logic::LevelGeneration::FieldData::FromJson(text);
    if (!data) {
        Platform::Log::Error(fmt::format("CustomLevelInitializer: level file '{0}.json' cannot be read: {1}",
                                         name, data.ErrorMessage()));
        return;
    }
    Initialize(data.Value());
}

void CustomLevelInitializer::Initialize(const ::Logic::LevelGeneration::FieldData& data) {
    // The copy is needed because the routine reads the level data a frame later, when the caller's
    // object may be gone.
    levelData = data;
    // Without a root no items are made, but the routine still starts and builds an empty field if
    // grid is set.
    if (Platform::SceneObject* root = fieldObjectsRoot.Get()) {
        createdItems = ::Logic::LevelGeneration::LevelEditor::GenerateField(levelData, *root, false);
    }
    StartRoutine(InitializeRoutine());
}

Platform::Routine CustomLevelInitializer::InitializeRoutine() {
    co_await Platform::WaitForNextFrame{};
    if (StarRating::StarController* stars = starController.Get()) {
        stars->Init(GameObject().GetEngine().FindObjectsOfType<GameField::Star>());
    }
    // The root stands in for a missing grid. With neither, the routine ends here: no field or
    // controller exists and Initialized is not raised.
    Platform::SceneObject* gridObject = grid ? grid.Get() : fieldObjectsRoot.Get();
    if (!gridObject) {
        co_return;
    }
    field = std::make_unique<GameField::Field>(GameField::DIMENTION_X, GameField::DIMENTION_Y,
                                               gridObject->GetTransform(), canvas.Get());
    // Cell views centre an object when its cell raises SomethingPlaced, so the field is displayed
    // before PlaceObjectsOnCells fills the cells.
    Displayer::Instance().DisplayViewerWithTarget(*field);
    levelController = std::make_unique<LevelController>(levelData, field.get(), GetSlimes(), GetExits(),
                                                        inputBlocker.Get(), starController.Get());
    if (DestroyerSlimeCreator* creator = destroyerSlimeCreator.Get()) {
        creator->Init(field.get(), levelController.get());
    }
    Displayer::Instance().Display(*levelController);
    PlaceObjectsOnCells();
    if (HintsService* hints = hintsService.Get()) {
        // A level file without hints leaves the hintsData already on the component untouched.
        if (!levelData.Hints.empty()) {
            hints->hintsData = HintData::FromLevel(levelData.Hints, createdItems);
        }
        hints->Init(field.get(), GetSlimes(), inputBlocker.Get(), levelController.get());
    }
    for (Framekit::View::TypeKey viewer : buttonViewers) {
        Displayer::Instance().Display(viewer);
    }
    // Comes after the cells are filled and the hints wired, so listeners of Initialized find a
    // complete level.
    levelController->Init();
    Initialized();
}

std::vector<Slimes::ISlime*> CustomLevelInitializer::GetSlimes() const {
    Platform::SceneObject* root = fieldObjectsRoot.Get();
    return root ? root->GetComponentsInChildren<Slimes::ISlime>() : std::vector<Slimes::ISlime*>{};
}

std::vector<GameField::Exit*> CustomLevelInitializer::GetExits() const {
    Platform::SceneObject* root = fieldObjectsRoot.Get();
    return root ? root->GetComponentsInChildren<GameField::Exit>() : std::vector<GameField::Exit*>{};
}

void CustomLevelInitializer::PlaceObjectsOnCells() {
    Platform::SceneObject* root = fieldObjectsRoot.Get();
    if (!root || !field) {
        return;
    }
    // Items nested deeper (the exit inside its exit object) are not placed.
    std::vector<Platform::Transform*> children = root->GetTransform().Children();
    // The loop walks its own list of children, so a placement that reparents an object does not
    // disturb the iteration.
    for (Platform::Transform* child : children) {
        // An inactive item gets neither a cell nor the level controller.
        if (!child->GameObject().ActiveInHierarchy()) {
            continue;
        }
        for (GameField::Placeable* placeable : child->GameObject().GetComponents<GameField::Placeable>()) {
            // The item's position picks the cell: grid-local (200, 90) with 80-unit cells gives
            // column 2, row 1. A position off the grid lands in an edge cell, and of two
            // placeables on one cell the later becomes the current one.
            field->GetCell(placeable->GetTransform().Position().XY()).Place(placeable);
            placeable->SetLevelController(levelController.get());
        }
    }
}

// Takes the controller by reference because the derived builder owns it. Both it and the field may
// be null, as when the object is destroyed before the routine has built them.
void BaseLevelInitializer::ReleaseLevel(std::unique_ptr<LevelController>& controller) {
    // The displays let go of the controller, its counters and the field before they are dropped.
    Displayer::Instance().Hide<LevelController>();
    Displayer::Instance().Hide<Steps::StepCounter>();
    Displayer::Instance().Hide<Korvane::Timers::Timer>();
    if (controller) {
        controller->Dispose();
        controller.reset();
    }
    // Dropped after the controller, which was given a raw pointer to the field. The field is
    // hidden under IField because that is the type its TargetType reports.
    if (field) {
        // Cell views let go of the cells before the field drops them.
        Displayer::Instance().Hide<GameField::IField>();
        field.reset();
    }
}

void CustomLevelInitializer::OnDestroy() {
    ReleaseLevel(levelController);
}

} // namespace Oozeway::Logic
