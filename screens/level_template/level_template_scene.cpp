/*
 * Builds the designed-level scene and registers it along with the map, tutorial and
 * generated-level scenes. BuildParts registers the templates, then lays the screen out from back
 * to front, because later siblings are drawn over earlier ones. Build calls it, adds a star
 * controller and a level initializer, and wires the initializer to the grid, the items' parent,
 * the blocker and the boosters. Open goes one step further: it registers the scene for one level,
 * loads it and returns what Find adopts from the initializer.
 */
#include "screens/level_template/level_template_scene.h"

#include "framework/services/container.h"
#include "framework/view/viewers_controller.h"
#include "gameplay/boosters/destroyer_slime_creator.h"
#include "gameplay/field/field_border.h"
#include "gameplay/hints/hints_service.h"
#include "gameplay/input/swipe_manager.h"
#include "gameplay/level/custom_level_initializer.h"
#include "gameplay/stars/star_controller.h"
#include "gameplay/templates/field_templates.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/motion_interpolation.h"
#include "platform/render/text.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/kit.h"
#include "screens/generated_level/random_level_scene.h"
#include "screens/level_template/level_display.h"
#include "screens/map/map_scene.h"
#include "screens/tutorial/tutorial_scene.h"
#include "screens/views/field_viewer.h"
#include "screens/views/slime_viewer.h"
#include "screens/windows/level_windows.h"

#include <array>

namespace Oozeway::Screens {
namespace {

using Platform::Engine;
using Platform::Image;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Text;
using Platform::Transform;
using Platform::Vector2;
using Platform::Kit::Anchor;
using Platform::Kit::At;
using Platform::Kit::Corner;

constexpr float CELL = Logic::GameField::CELL_SIZE;
constexpr int COLUMNS = Logic::GameField::DIMENTION_X;
constexpr int ROWS = Logic::GameField::DIMENTION_Y;
// Shared by the field area, the grid and the items' parent, so that a cell's view and the item on
// it use the same coordinates.
constexpr Vector2 FIELD_SIZE{CELL * COLUMNS, CELL* ROWS};

// Handed to FieldTemplates::Register to add views to the slime templates; a path that does not
// begin with "FieldElements/Slime" is left as it is. The slash decides the rest:
// "FieldElements/Slime/Red" also gets a thought bubble, and cutting off its first 20 characters
// leaves "Red", which SweetSprite turns into "Sweet/red".
void Decorate(const std::string& path, SceneObject& root) {
    const std::string slimes = "FieldElements/Slime";
    if (path.rfind(slimes, 0) != 0) {
        return;
    }
    Engine& engine = root.GetEngine();
    root.AddComponent<Platform::MotionInterpolation>();
    // The figure's pictures take no taps: an invisible picture of the slime's cell does, for its view.
    root.AddComponent<Image>().SetColor({1, 1, 1, 0});
    root.AddComponent<View::Slimes::SlimeViewer>();
    if (path.rfind(slimes + "/", 0) != 0) {
        return; // the destroyer wants no sweet
    }
    // The bubble rises to the upper right of the slime; its figure grows from its lower left part.
    SceneObject& thinks = engine.CreateObject("thinks", &root.GetTransform());
    thinks.GetTransform().SetLocalPosition({12, 28, 0});
    auto& figure = thinks.AddComponent<Platform::SkeletonAnimation>("thought_bubble");
    figure.GetSkeleton(); // its slot pictures now, so that the sweet drawn inside comes after them
    SceneObject& content = engine.CreateObject("sweets", &thinks.GetTransform());
    // Offsets add up through the parents: the sweet sits at (12 + 38, 28 + 40) = (50, 68) from the
    // slime's own origin. Moving the bubble therefore moves the sweet with it.
    content.GetTransform().SetLocalPosition({38, 40, 0});
    content.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto& sweet = content.AddComponent<Image>(LevelDisplay::SweetSprite(path.substr(slimes.size() + 1)));
    // Starts hidden, so a new slime has an empty bubble until the picture is enabled; SlimeThinks
    // gets its reference below.
    sweet.SetEnabled(false);
    auto& bubble = thinks.AddComponent<Logic::Slimes::SlimeThinks>();
    bubble.sweets = Ref<Image>(sweet);
    bubble.skeletonGraphic = Ref<Platform::SkeletonAnimation>(figure);
}

/// The field: the destroyer's tap area over the grid of cell views, with the level's items above them.
struct FieldParts {
    SceneObject& grid;
    SceneObject& items;
    Logic::DestroyerSlimeCreator& creator;
};

// Creates the grid before the items' parent so that items are drawn over the cells. The origin's y
// counts up from the screen's bottom while the layout offset counts down, hence the minus sign
// below.
FieldParts BuildField(Transform& screen) {
    Vector2 origin = Play::LevelScene::FIELD_ORIGIN;
    // Cells and items count from the field's lower left corner, so that is its origin.
    SceneObject& area =
        Platform::Kit::Panel(screen, "Field", Corner(Anchor::BottomLeft, {origin.x, -origin.y}, FIELD_SIZE));
    // Fully transparent, yet still a picture that taps can hit; the destroyer creator added to
    // this same object needs that.
    area.AddComponent<Image>().SetColor({1, 1, 1, 0});
    Transform& field = area.GetTransform();
    SceneObject& gridObject =
        Platform::Kit::Panel(field, "Grid", Corner(Anchor::BottomLeft, {0, 0}, FIELD_SIZE));
    auto& grid = gridObject.AddComponent<Platform::GridLayoutGroup>();
    grid.cellSize = {CELL, CELL};
    // The first cell view goes to the lower left, the corner that items count from too. Starting
    // at another corner would put cell views under the wrong items.
    grid.startCorner = Platform::GridLayoutGroup::Corner::LowerLeft;
    grid.constraint = Platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = COLUMNS;
    grid.childAlignment = Platform::GridLayoutGroup::Alignment::LowerLeft;
    auto& fieldViewer = gridObject.AddComponent<View::FieldViewer>();
    fieldViewer.viewerTemplate = LevelTemplateScene::CELL_VIEW;
    fieldViewer.grid = Ref<Platform::Component>(grid);
    fieldViewer.evenCellSprite = "Field/cell_dark";
    fieldViewer.oddCellSprite = "Field/cell_light";
    SceneObject& items =
        Platform::Kit::Panel(field, "FieldObjects", Corner(Anchor::BottomLeft, {0, 0}, FIELD_SIZE));
    Logic::GameField::FieldBorder::Build(items, COLUMNS, ROWS);
    auto& creator = area.AddComponent<Logic::DestroyerSlimeCreator>();
    creator.gameFieldTransform = Ref<SceneObject>(items);
    return {gridObject, items, creator};
}

} // namespace

// Has to run before any field is filled: FieldViewer refers to the cell view only by its CELL_VIEW
// path, which is registered here.
void LevelTemplateScene::RegisterTemplates(Platform::Resources& resources) {
    Logic::GameField::FieldTemplates::Register(resources, Decorate);
    resources.RegisterTemplate(CELL_VIEW, [](SceneObject& root) {
        Platform::RectLayout layout;
        layout.sizeDelta = {CELL, CELL};
        root.GetTransform().SetLayout(layout);
        root.AddComponent<Image>("Field/cell_light").SetRaycastTarget(true);
        root.AddComponent<View::CellViewer>();
    });
}

// The order of the calls is the drawing order, so moving one changes what covers what. The display
// comes after the field because its destroyer control needs the field's creator.
LevelTemplateScene::Parts LevelTemplateScene::BuildParts(Engine& engine) {
    RegisterTemplates(engine.GetResources());
    // Replaces the manager left by an earlier load, so each build of the scene starts with a new
    // one.
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();

    SceneObject& canvasObject = Platform::Kit::ScreenCanvas(engine);
    canvasObject.AddComponent<Framekit::View::ViewersController>();
    Transform& screen = canvasObject.GetTransform();
    // The background's frame was drawn around a field whose lower edge stood FRAMED_FIELD_Y above the
    // screen's bottom; the picture moves with the field so that the frame stays around it.
    constexpr float FRAMED_FIELD_Y = 250;
    // The offset counts downward, so a field origin above 250 gives a negative value and lifts the
    // picture: an origin y of 310 would give 250 - 310 = -60, a shift of 60 up.
    Platform::Kit::Picture(screen, "Background/level",
                           Corner(Anchor::TopLeft, {0, FRAMED_FIELD_Y - Play::LevelScene::FIELD_ORIGIN.y},
                                  Platform::Screen::Size()));
    FieldParts field = BuildField(screen);
    LevelDisplay::Parts display = LevelDisplay::Build(engine, screen, field.creator);
    // Over everything but the hints panel and the windows: the input blocker.
    SceneObject& blocker = Platform::Kit::Shade(screen, "InputBlocker").GameObject();
    blocker.SetActive(false);
    // Set only now because the blocker has to be created after the display to lie over it.
    display.controller.inputBlocker = Ref<SceneObject>(blocker);
    LevelDisplay::BuildHintsPanel(screen, display.controller);
    LevelDisplay::BuildNotEnoughBoostersWindow(screen, display);
    View::Windows::BuildLevelWindows(screen);
    LevelDisplay::BuildSound(engine);
    return {canvasObject, field.grid, field.items, field.creator, display, blocker};
}

void LevelTemplateScene::Build(Engine& engine, const ::Logic::LevelGeneration::FieldData* givenLevel) {
    Parts parts = BuildParts(engine);
    SceneObject& canvasObject = parts.canvas;
    FieldParts field{parts.grid, parts.items, parts.creator};
    LevelDisplay::Parts& display = parts.display;
    SceneObject& blocker = parts.blocker;

    auto& starController =
        engine.CreateObject("StarController").AddComponent<Logic::StarRating::MultiplierStarController>();
    // The references are filled in after the component is added, so the initializer must not use
    // them before the scene wakes.
    auto& initializer = engine.CreateObject("LevelInitializer").AddComponent<Logic::CustomLevelInitializer>();
    initializer.fieldObjectsRoot = Ref<SceneObject>(field.items);
    initializer.grid = Ref<SceneObject>(field.grid);
    initializer.inputBlocker = Ref<SceneObject>(blocker);
    initializer.starController = Ref<Logic::StarRating::StarController>(starController);
    // The canvas object has to carry a Canvas component, since the result is dereferenced
    // directly.
    initializer.canvas = Ref<Platform::Canvas>(*canvasObject.GetComponent<Platform::Canvas>());
    initializer.hintsService = Ref<Logic::HintsService>(display.hints);
    initializer.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(field.creator);
    initializer.buttonViewers.assign(LevelDisplay::BUTTON_VIEWERS.begin(),
                                     LevelDisplay::BUTTON_VIEWERS.end());
    // With null the initializer's field stays untouched, which leaves the choice to the profile's
    // current level.
    if (givenLevel) {
        initializer.givenLevel = *givenLevel;
    }
}

Play::LevelScene LevelTemplateScene::Find(Engine& engine) {
    auto* initializer = engine.FindObjectOfType<Logic::CustomLevelInitializer>();
    // The initializer and its items' parent are dereferenced and must exist; the star controller
    // is passed on as a pointer.
    return Play::LevelScene::Adopt(*initializer, *initializer->fieldObjectsRoot.Get(),
                                   initializer->starController.Get());
}

Play::LevelScene LevelTemplateScene::Open(const ::Logic::LevelGeneration::FieldData& level) {
    Engine& engine = Engine::Current();
    // The scene's builder shares ownership of this copy, so the level outlives the caller's
    // reference for as long as the scene stays registered.
    auto given = std::make_shared<const ::Logic::LevelGeneration::FieldData>(level);
    engine.Scenes().RegisterScene(NAME, [&engine, given] { Build(engine, given.get()); });
    engine.Scenes().LoadScene(NAME);
    // Relies on LoadScene having built the scene by the time it returns; otherwise there would be
    // no initializer to find.
    return Find(engine);
}

void RegisterGameScenes(Engine& engine,
                        std::shared_ptr<const ::Logic::LevelGeneration::FieldData> givenLevel) {
    // The builder keeps the shared pointer, so every load of the scene builds the same given
    // level. The engine is held by reference and must outlive these registrations.
    engine.Scenes().RegisterScene(LevelTemplateScene::NAME, [&engine, givenLevel] {
        LevelTemplateScene::Build(engine, givenLevel.get());
    });
    MapScene::Register(engine);
    engine.Scenes().RegisterScene(TutorialScene::NAME, [&engine] { TutorialScene::Build(engine); });
    engine.Scenes().RegisterScene(RandomLevelScene::NAME, [&engine] { RandomLevelScene::Build(engine); });
}

} // namespace Oozeway::Screens
