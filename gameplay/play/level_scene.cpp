/*
 * Assembles a playable level scene object by object in code, and gives callers one handle to it.
 * Build makes the viewers, the canvas with its field root, the star controller and the level
 * initializer in turn, wires them into the initializer, then hands the finished parts to Adopt.
 * Adopt only stores references, so a scene built elsewhere gets the same handle. The level itself
 * comes from the initializer, which is why Controller and GetField ask it again on each call
 * instead of keeping a pointer.
 */
#include "gameplay/play/level_scene.h"

#include "framework/services/container.h"
#include "framework/view/viewers_controller.h"
#include "gameplay/field/field_border.h"
#include "gameplay/input/swipe_manager.h"
#include "gameplay/play/cell_aligner.h"
#include "gameplay/templates/field_templates.h"
#include "platform/render/canvas.h"
#include "platform/scene/engine.h"
#include "rules/field_size.h"

namespace Oozeway::Play {

using Platform::SceneObject;

LevelScene LevelScene::Build(const ::Logic::LevelGeneration::FieldData& level, StarCounting counting) {
    Platform::Engine& engine = Platform::Engine::Current();
    // One template stands for the whole set: when this name is known, the rest count as registered
    // too, so building a second scene on the same engine does not register them again.
    if (!engine.GetResources().HasTemplate("FieldElements/Obstacle")) {
        Logic::GameField::FieldTemplates::Register(engine.GetResources());
    }
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());

    SceneObject& viewers = engine.CreateObject("Viewers");
    engine.CreateObject("CellViews", &viewers.GetTransform()).AddComponent<CellAligner>();
    viewers.AddComponent<Framekit::View::ViewersController>();

    SceneObject& canvasObject = engine.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Platform::Canvas>();
    SceneObject& root = engine.CreateObject("Field", &canvasObject.GetTransform());
    Platform::RectLayout layout;
    // With both anchors on one point, sizeDelta is the root's full size and anchoredPosition
    // places its pivot. The lower left corner therefore lands on FIELD_ORIGIN, the point
    // CellCentre counts from.
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.pivot = {0, 0};
    layout.sizeDelta = {Logic::GameField::CELL_SIZE * Logic::GameField::DIMENTION_X,
                        Logic::GameField::CELL_SIZE * Logic::GameField::DIMENTION_Y};
    layout.anchoredPosition = FIELD_ORIGIN;
    root.GetTransform().SetLayout(layout);
    Logic::GameField::FieldBorder::Build(root, Logic::GameField::DIMENTION_X, Logic::GameField::DIMENTION_Y);
    SceneObject& blocker = engine.CreateObject("InputBlocker", &canvasObject.GetTransform());
    blocker.SetActive(false);

    SceneObject& starsObject = engine.CreateObject("Stars");
    Logic::StarRating::StarController* starController = nullptr;
    if (counting == StarCounting::Multiplier) {
        starController = &starsObject.AddComponent<Logic::StarRating::MultiplierStarController>();
    } else {
        starController = &starsObject.AddComponent<Logic::StarRating::ManualStarController>();
    }

    // Woken only once configured, so that it builds the given level rather than the profile's.
    SceneObject& initializerObject = engine.CreateObject("LevelInitializer");
    initializerObject.SetActive(false);
    auto& initializer = initializerObject.AddComponent<Logic::CustomLevelInitializer>();
    initializer.fieldObjectsRoot = Platform::Ref<SceneObject>(root);
    initializer.grid = Platform::Ref<SceneObject>(root);
    initializer.inputBlocker = Platform::Ref<SceneObject>(blocker);
    initializer.starController = Platform::Ref<Logic::StarRating::StarController>(starController);
    initializer.canvas = Platform::Ref<Platform::Canvas>(canvas);
    initializer.givenLevel = level;
    initializerObject.SetActive(true);
    return Adopt(initializer, root, starController);
}

LevelScene LevelScene::Adopt(Logic::CustomLevelInitializer& initializer, SceneObject& fieldRoot,
                             Logic::StarRating::StarController* stars) {
    LevelScene scene;
    scene.initializer = Platform::Ref<Logic::CustomLevelInitializer>(initializer);
    scene.fieldRoot = Platform::Ref<SceneObject>(fieldRoot);
    scene.stars = Platform::Ref<Logic::StarRating::StarController>(stars);
    return scene;
}

// The half cell moves the point from the cell's corner to its middle. With 80-unit cells, cell (2,
// 3) gives x = 40 + 160 + 40 = 240 and y = 288 + 240 + 40 = 568. Coordinates are not checked, so a
// cell outside the grid yields a point outside it.
Platform::Vector2 LevelScene::CellCentre(int x, int y) {
    float cell = Logic::GameField::CELL_SIZE;
    return {FIELD_ORIGIN.x + cell * static_cast<float>(x) + cell / 2,
            FIELD_ORIGIN.y + cell * static_cast<float>(y) + cell / 2};
}

// Null in two cases: the reference to the initializer is empty, or the initializer has no
// controller yet. Ready relies on the second while frames run.
Logic::LevelController* LevelScene::Controller() const {
    Logic::CustomLevelInitializer* i = initializer.Get();
    return i ? i->GetLevelController() : nullptr;
}

Logic::GameField::Field* LevelScene::GetField() const {
    Logic::CustomLevelInitializer* i = initializer.Get();
    return i ? i->GetField() : nullptr;
}

} // namespace Oozeway::Play
