#include "gameplay/level/custom_level_initializer.h"

#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "gameplay/elements/star.h"
#include "gameplay/elements/teleports_holder.h"
#include "gameplay/level_data/level_editor.h"
#include "platform/scene/engine.h"

namespace Oozeway::Logic {

using Framekit::View::Displayer;

void CustomLevelInitializer::Awake() {
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::GameField::TeleportsHolder>());
    // The level to play comes from the player profile's current level, read through the profile and
    // the level-file store; until those exist the scene's owner calls Initialize with the level's data.
}

void CustomLevelInitializer::Initialize(const ::Logic::LevelGeneration::FieldData& data) {
    levelData = data;
    if (Platform::SceneObject* root = fieldObjectsRoot.Get()) {
        ::Logic::LevelGeneration::LevelEditor::GenerateField(levelData, *root, false);
    }
    StartRoutine(InitializeRoutine());
}

Platform::Routine CustomLevelInitializer::InitializeRoutine() {
    co_await Platform::WaitForNextFrame{};
    if (StarRating::StarController* stars = starController.Get()) {
        stars->Init(GameObject().GetEngine().FindObjectsOfType<GameField::Star>());
    }
    Platform::SceneObject* gridObject = grid ? grid.Get() : fieldObjectsRoot.Get();
    if (!gridObject) {
        co_return;
    }
    field = std::make_unique<GameField::Field>(FIELD_DIMENTION_X, FIELD_DIMENTION_Y,
                                               gridObject->GetTransform(), canvas.Get());
    Displayer::Instance().DisplayViewerWithTarget(*field);
    levelController = std::make_unique<LevelController>(levelData, field.get(), GetSlimes(), GetExits(),
                                                        inputBlocker.Get(), starController.Get());
    Displayer::Instance().Display(*levelController);
    PlaceObjectsOnCells();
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
    for (Platform::Transform* child : children) {
        if (!child->GameObject().ActiveInHierarchy()) {
            continue;
        }
        for (GameField::Placeable* placeable : child->GameObject().GetComponents<GameField::Placeable>()) {
            field->GetCell(placeable->GetTransform().Position().XY()).Place(placeable);
            placeable->SetLevelController(levelController.get());
        }
    }
}

void CustomLevelInitializer::OnDestroy() {
    if (levelController) {
        levelController->Dispose();
        levelController.reset();
    }
    if (field) {
        // Cell views let go of the cells before the field drops them.
        Displayer::Instance().Hide<GameField::IField>();
        field.reset();
    }
}

} // namespace Oozeway::Logic
