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
#include "platform/ui/selectable.h"
#include "screens/level_template/hud.h"
#include "screens/map/map_scene.h"
#include "screens/views/field_viewer.h"
#include "screens/views/slime_viewer.h"

#include <array>
#include <cctype>

namespace Oozeway::Screens {
namespace {

using Logic::Slimes::SlimeColor;
using Platform::Color;
using Platform::Engine;
using Platform::Image;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Text;
using Platform::Transform;
using Platform::Vector2;

constexpr float CELL = Logic::GameField::Field::CELL_SIZE;
constexpr int COLUMNS = Logic::BaseLevelInitializer::FIELD_DIMENTION_X;
constexpr int ROWS = Logic::BaseLevelInitializer::FIELD_DIMENTION_Y;
constexpr std::array<SlimeColor, 4> COLORS{SlimeColor::Red, SlimeColor::Green, SlimeColor::Blue,
                                           SlimeColor::Yellow};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

/// A rectangle under `parent` whose centre is `centre` from the parent's lower left corner.
SceneObject& Box(Engine& engine, Transform& parent, const std::string& name, Vector2 centre, Vector2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Platform::RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.anchoredPosition = centre;
    layout.sizeDelta = size;
    object.GetTransform().SetLayout(layout);
    return object;
}

/// A rectangle whose lower left corner is `corner` (its local origin is that corner).
SceneObject& Area(Engine& engine, Transform& parent, const std::string& name, Vector2 corner, Vector2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Platform::RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.pivot = {0, 0};
    layout.anchoredPosition = corner;
    layout.sizeDelta = size;
    object.GetTransform().SetLayout(layout);
    return object;
}

Image& Picture(Engine& engine, Transform& parent, const std::string& sprite, Vector2 centre, Vector2 size) {
    Image& image = Box(engine, parent, sprite, centre, size).AddComponent<Image>(sprite);
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(Engine& engine, Transform& parent, const std::string& text, Vector2 centre, Vector2 size,
            float fontSize) {
    return Box(engine, parent, "Text", centre, size).AddComponent<Text>(text, fontSize, Color::White());
}

/// A round button with an icon and a count badge; returns the button's object.
SceneObject& RoundButton(Engine& engine, Transform& parent, const std::string& name, const std::string& icon,
                         Vector2 centre, Text** badge, Image** iconImage) {
    SceneObject& object = Box(engine, parent, name, centre, {100, 100});
    object.AddComponent<Image>("UI/button_round");
    object.AddComponent<Platform::Button>();
    Image& picture = Picture(engine, object.GetTransform(), icon, {50, 54}, {62, 62});
    if (iconImage) {
        *iconImage = &picture;
    }
    if (badge) {
        Picture(engine, object.GetTransform(), "UI/counter", {86, 16}, {56, 36});
        *badge = &Label(engine, object.GetTransform(), "", {86, 16}, {56, 36}, 24);
    }
    return object;
}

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
    content.GetTransform().SetLocalPosition({38, 40, 0});
    content.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto& sweet = content.AddComponent<Image>("Sweet/" + Lower(path.substr(slimes.size() + 1)));
    sweet.SetEnabled(false);
    auto& bubble = thinks.AddComponent<Logic::Slimes::SlimeThinks>();
    bubble.sweets = Ref<Image>(sweet);
    bubble.skeletonGraphic = Ref<Platform::SkeletonAnimation>(figure);
}

template <class T>
void OnClick(SceneObject& buttonObject, T& target, void (T::*method)()) {
    Ref<T> ref(target);
    buttonObject.GetComponent<Platform::Button>()->onClick += [ref, method] {
        if (T* t = ref.Get()) {
            (t->*method)();
        }
    };
}

} // namespace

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

void LevelTemplateScene::Build(Engine& engine, const ::Logic::LevelGeneration::FieldData* givenLevel) {
    RegisterTemplates(engine.GetResources());
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();

    SceneObject& canvasObject = engine.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Platform::Canvas>();
    canvasObject.AddComponent<Framekit::View::ViewersController>();
    Transform& screen = canvasObject.GetTransform();
    Picture(engine, screen, "Background/level", {360, 640}, {720, 1280});

    // The field: the destroyer's tap area, the cell views below the level's items.
    Vector2 origin = Play::LevelScene::FIELD_ORIGIN;
    SceneObject& fieldArea = Area(engine, screen, "Field", origin, {CELL * COLUMNS, CELL * ROWS});
    fieldArea.AddComponent<Image>().SetColor({1, 1, 1, 0});
    SceneObject& gridObject =
        Area(engine, fieldArea.GetTransform(), "Grid", {0, 0}, {CELL * COLUMNS, CELL * ROWS});
    auto& grid = gridObject.AddComponent<Platform::GridLayoutGroup>();
    grid.cellSize = {CELL, CELL};
    grid.startCorner = Platform::GridLayoutGroup::Corner::LowerLeft;
    grid.constraint = Platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = COLUMNS;
    grid.childAlignment = Platform::GridLayoutGroup::Alignment::LowerLeft;
    auto& fieldViewer = gridObject.AddComponent<View::FieldViewer>();
    fieldViewer.viewerTemplate = CELL_VIEW;
    fieldViewer.grid = Ref<Platform::Component>(grid);
    fieldViewer.evenCellSprite = "Field/cell_dark";
    fieldViewer.oddCellSprite = "Field/cell_light";
    SceneObject& items =
        Area(engine, fieldArea.GetTransform(), "FieldObjects", {0, 0}, {CELL * COLUMNS, CELL * ROWS});
    Logic::GameField::FieldBorder::Build(items, COLUMNS, ROWS);
    auto& creator = fieldArea.AddComponent<Logic::DestroyerSlimeCreator>();
    creator.gameFieldTransform = Ref<SceneObject>(items);

    // The strip above the field: level number, steps, stars, time.
    SceneObject& ribbon = Box(engine, screen, "LevelStrip", {360, 1170}, {480, 110});
    ribbon.AddComponent<Image>("UI/ribbon").SetRaycastTarget(false);
    auto& levelViewer = ribbon.AddComponent<View::Hud::LevelStripViewer>();
    levelViewer.levelLabel = Ref<Text>(Label(engine, ribbon.GetTransform(), "", {240, 64}, {400, 80}, 44));

    SceneObject& steps = Box(engine, screen, "Steps", {130, 1060}, {200, 64});
    steps.AddComponent<Image>("UI/counter").SetRaycastTarget(false);
    Picture(engine, steps.GetTransform(), "Icons/steps", {30, 32}, {48, 48});
    auto& stepsViewer = steps.AddComponent<View::Hud::StepsStripViewer>();
    stepsViewer.counterText = Ref<Text>(Label(engine, steps.GetTransform(), "", {120, 32}, {120, 64}, 38));

    SceneObject& time = Box(engine, screen, "Time", {590, 1060}, {200, 64});
    time.AddComponent<Image>("UI/counter").SetRaycastTarget(false);
    Picture(engine, time.GetTransform(), "Icons/clock", {30, 32}, {48, 48});
    auto& timeViewer = time.AddComponent<View::Hud::TimeStripViewer>();
    timeViewer.secondsText = Ref<Text>(Label(engine, time.GetTransform(), "", {120, 32}, {120, 64}, 38));

    SceneObject& starsPanel = Box(engine, screen, "Stars", {360, 1060}, {200, 64});
    starsPanel.AddComponent<Image>("UI/counter").SetRaycastTarget(false);
    auto& starsViewer = starsPanel.AddComponent<View::Hud::StarsStripViewer>();
    for (int i = 0; i < 3; ++i) {
        Image& slot =
            Picture(engine, starsPanel.GetTransform(), "Star/star_empty", {40.0f + 60 * i, 34}, {52, 52});
        Image& filled = Picture(engine, slot.GetTransform(), "Star/star", {26, 26}, {52, 52});
        filled.GameObject().SetActive(false);
        starsViewer.stars.emplace_back(filled.GameObject());
    }

    // The sweets still to eat, each colour shown once the level counts it.
    SceneObject& sweetsObject = Box(engine, screen, "Sweets", {360, 160}, {720, 60});
    auto& sweets = sweetsObject.AddComponent<View::Hud::SweetsStrip>();
    for (std::size_t i = 0; i < COLORS.size(); ++i) {
        float x = 130.0f + 153.0f * static_cast<float>(i);
        SceneObject& view = Box(engine, sweetsObject.GetTransform(), "Sweet", {x, 30}, {140, 60});
        std::string name = Lower(Platform::EnumToString(COLORS[i]));
        Picture(engine, view.GetTransform(), "Sweet/" + name, {40, 30}, {56, 56});
        Text& count = Label(engine, view.GetTransform(), "", {100, 30}, {70, 56}, 32);
        view.SetActive(false);
        sweets.entries.push_back({COLORS[i], Ref<SceneObject>(view), Ref<Text>(count)});
    }
    levelViewer.sweets = Ref<View::Hud::SweetsStrip>(sweets);

    // The controls below the field.
    auto& hintsObject = engine.CreateObject("HintsService");
    auto& hints = hintsObject.AddComponent<Logic::HintsService>();
    SceneObject& undoObject =
        RoundButton(engine, screen, "UndoButton", "Icons/Undo", {180, 70}, nullptr, nullptr);
    auto& undo = undoObject.AddComponent<View::Hud::UndoStripButton>();
    undo.level = Ref<View::Hud::LevelStripViewer>(levelViewer);
    OnClick(undoObject, undo, &View::Hud::UndoStripButton::OnClick);
    Image* hintsIcon = nullptr;
    SceneObject& hintsButtonObject =
        RoundButton(engine, screen, "HintsButton", "Icons/Hints-C", {360, 70}, nullptr, &hintsIcon);
    auto& hintsButton = hintsButtonObject.AddComponent<View::Hud::HintsStripButton>();
    hintsButton.hints = Ref<Logic::HintsService>(hints);
    hintsButton.icon = Ref<Image>(hintsIcon);
    OnClick(hintsButtonObject, hintsButton, &View::Hud::HintsStripButton::OnClick);
    Text* destroyerCount = nullptr;
    Image* destroyerIcon = nullptr;
    SceneObject& destroyerObject =
        RoundButton(engine, screen, "DestroyerButton", "Icons/white-slime128\u0445128", {540, 70},
                    &destroyerCount, &destroyerIcon);
    auto& destroyerButton = destroyerObject.AddComponent<View::Hud::DestroyerStripButton>();
    destroyerButton.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(creator);
    destroyerButton.stateImage = Ref<Image>(destroyerObject.GetComponent<Image>());
    destroyerButton.slimesCountText = Ref<Text>(destroyerCount);
    OnClick(destroyerObject, destroyerButton, &View::Hud::DestroyerStripButton::OnClick);

    // Over everything but the hints panel: the input blocker.
    SceneObject& blocker = Area(engine, screen, "InputBlocker", {0, 0}, {720, 1280});
    blocker.AddComponent<Image>().SetColor({0, 0, 0, 0});
    blocker.SetActive(false);

    SceneObject& hintsPanel = Box(engine, screen, "HintsPanel", {360, 1110}, {700, 220});
    hintsPanel.AddComponent<Image>("UI/panel_wide");
    auto& hintsViewer = hintsPanel.AddComponent<View::Hud::HintsStripViewer>();
    Text& hintText = Label(engine, hintsPanel.GetTransform(), "", {350, 130}, {620, 110}, 30);
    hintText.Style().wrap = true;
    hintsViewer.textLabel = Ref<Text>(hintText);
    hintsViewer.curHintLabel =
        Ref<Text>(Label(engine, hintsPanel.GetTransform(), "", {350, 44}, {160, 50}, 30));
    SceneObject& previous =
        RoundButton(engine, hintsPanel.GetTransform(), "Previous", "UI/arrow", {200, 44}, nullptr, nullptr);
    previous.GetTransform().SetLocalScale({-0.6f, 0.6f, 1});
    OnClick(previous, hintsViewer, &View::Hud::HintsStripViewer::OnPrevious);
    SceneObject& next =
        RoundButton(engine, hintsPanel.GetTransform(), "Next", "UI/arrow", {500, 44}, nullptr, nullptr);
    next.GetTransform().SetLocalScale({0.6f, 0.6f, 1});
    OnClick(next, hintsViewer, &View::Hud::HintsStripViewer::OnNext);
    SceneObject& close =
        RoundButton(engine, hintsPanel.GetTransform(), "Close", "Icons/close", {650, 180}, nullptr, nullptr);
    close.GetTransform().SetLocalScale({0.6f, 0.6f, 1});
    OnClick(close, hintsViewer, &View::Hud::HintsStripViewer::OnClose);

    SceneObject& starsObject = engine.CreateObject("StarController");
    auto& starController = starsObject.AddComponent<Logic::StarRating::MultiplierStarController>();

    auto& initializer = engine.CreateObject("LevelInitializer").AddComponent<Logic::CustomLevelInitializer>();
    initializer.fieldObjectsRoot = Ref<SceneObject>(items);
    initializer.grid = Ref<SceneObject>(gridObject);
    initializer.inputBlocker = Ref<SceneObject>(blocker);
    initializer.starController = Ref<Logic::StarRating::StarController>(starController);
    initializer.canvas = Ref<Platform::Canvas>(canvas);
    initializer.hintsService = Ref<Logic::HintsService>(hints);
    initializer.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(creator);
    initializer.buttonViewers = {typeid(View::Hud::HintsStripButton), typeid(View::Hud::UndoStripButton)};
    if (givenLevel) {
        initializer.givenLevel = *givenLevel;
    }
}

Play::LevelScene LevelTemplateScene::Find(Engine& engine) {
    auto* initializer = engine.FindObjectOfType<Logic::CustomLevelInitializer>();
    return Play::LevelScene::Adopt(*initializer, *initializer->fieldObjectsRoot.Get(),
                                   initializer->starController.Get());
}

Play::LevelScene LevelTemplateScene::Open(const ::Logic::LevelGeneration::FieldData& level) {
    Engine& engine = Engine::Current();
    auto given = std::make_shared<const ::Logic::LevelGeneration::FieldData>(level);
    engine.Scenes().RegisterScene(NAME, [&engine, given] { Build(engine, given.get()); });
    engine.Scenes().LoadScene(NAME);
    return Find(engine);
}

void RegisterGameScenes(Engine& engine,
                        std::shared_ptr<const ::Logic::LevelGeneration::FieldData> givenLevel) {
    engine.Scenes().RegisterScene(LevelTemplateScene::NAME, [&engine, givenLevel] {
        LevelTemplateScene::Build(engine, givenLevel.get());
    });
    auto placeholder = [&engine](std::string title, std::string note) {
        return [&engine, title, note] {
            SceneObject& root = engine.CreateObject("Canvas");
            root.AddComponent<Platform::Canvas>();
            Picture(engine, root.GetTransform(), "Background/map", {360, 640}, {720, 1280});
            Label(engine, root.GetTransform(), title, {360, 700}, {680, 80}, 56);
            Text& text = Label(engine, root.GetTransform(), note, {360, 590}, {640, 120}, 30);
            text.Style().wrap = true;
        };
    };
    MapScene::Register(engine);
    engine.Scenes().RegisterScene("Tutorial",
                                  placeholder("Tutorial", "A placeholder: the tutorial is not built yet."));
}

} // namespace Oozeway::Screens
