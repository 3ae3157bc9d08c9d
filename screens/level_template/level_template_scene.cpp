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
#include "platform/core/text_case.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/motion_interpolation.h"
#include "platform/render/text.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/kit.h"
#include "screens/level_template/hud.h"
#include "screens/map/map_scene.h"
#include "screens/tutorial/tutorial_scene.h"
#include "screens/views/field_viewer.h"
#include "screens/views/slime_viewer.h"
#include "screens/windows/level_windows.h"

#include <array>

namespace Oozeway::Screens {
namespace {

using Logic::Slimes::SlimeColor;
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
constexpr Vector2 FIELD_SIZE{CELL * COLUMNS, CELL* ROWS};
constexpr std::array<SlimeColor, 4> COLORS{SlimeColor::Red, SlimeColor::Green, SlimeColor::Blue,
                                           SlimeColor::Yellow};

std::string SweetSprite(std::string_view colorName) {
    return "Sweet/" + Platform::ToLower(colorName);
}

/// A round button with an icon, and a count badge when `badge` is asked for.
struct RoundButton {
    Platform::Button& button;
    Image& icon;
    Text* badge;
};

RoundButton MakeRoundButton(Transform& parent, const std::string& id, const std::string& icon,
                            const Platform::RectLayout& place, bool withBadge = false) {
    Platform::Button& button = Platform::Kit::Button(parent, id, place, "UI/button_round");
    Transform& t = button.GetTransform();
    Image& picture = Platform::Kit::Picture(t, icon, At(Anchor::TopLeft, {50, 46}, {62, 62}));
    Text* badge = nullptr;
    if (withBadge) {
        Platform::Kit::Picture(t, "UI/counter", At(Anchor::TopLeft, {86, 84}, {56, 36}));
        badge = &Platform::Kit::Label(t, "", At(Anchor::TopLeft, {86, 84}, {56, 36}), 24);
    }
    return {button, picture, badge};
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
    auto& sweet = content.AddComponent<Image>(SweetSprite(path.substr(slimes.size() + 1)));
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

FieldParts BuildField(Transform& screen) {
    Vector2 origin = Play::LevelScene::FIELD_ORIGIN;
    // Cells and items count from the field's lower left corner, so that is its origin.
    SceneObject& area =
        Platform::Kit::Panel(screen, "Field", Corner(Anchor::BottomLeft, {origin.x, -origin.y}, FIELD_SIZE));
    area.AddComponent<Image>().SetColor({1, 1, 1, 0});
    Transform& field = area.GetTransform();
    SceneObject& gridObject =
        Platform::Kit::Panel(field, "Grid", Corner(Anchor::BottomLeft, {0, 0}, FIELD_SIZE));
    auto& grid = gridObject.AddComponent<Platform::GridLayoutGroup>();
    grid.cellSize = {CELL, CELL};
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

/// A box of the strip above the field with automation id `id`: its picture, an icon and the number.
struct CounterBox {
    SceneObject& box;
    Text& number;
};

CounterBox MakeCounterBox(Transform& screen, const std::string& id, const std::string& icon,
                          const Platform::RectLayout& place) {
    SceneObject& box = Platform::Kit::Identify(Platform::Kit::Panel(screen, "", place, "UI/counter"), id);
    Platform::Kit::Picture(box.GetTransform(), icon, At(Anchor::TopLeft, {30, 32}, {48, 48}));
    return {box, Platform::Kit::Label(box.GetTransform(), "", At(Anchor::TopLeft, {120, 32}, {120, 64}), 38)};
}

/// The strip above the field: the level's number, the steps left, the stars, the time left.
View::Hud::LevelStripViewer& BuildLevelStrip(Transform& screen) {
    SceneObject& ribbon =
        Platform::Kit::Panel(screen, "LevelStrip", At(Anchor::Top, {0, 110}, {480, 110}), "UI/ribbon");
    auto& levelViewer = ribbon.AddComponent<View::Hud::LevelStripViewer>();
    Text& label =
        Platform::Kit::Label(ribbon.GetTransform(), "", At(Anchor::TopLeft, {240, 46}, {400, 80}), 44);
    levelViewer.levelLabel = Ref<Text>(label);
    Platform::Kit::Identify(label.GameObject(), "LevelLabel");

    CounterBox steps =
        MakeCounterBox(screen, "StepsCounter", "Icons/steps", At(Anchor::TopLeft, {130, 220}, {200, 64}));
    steps.box.AddComponent<View::Hud::StepsStripViewer>().counterText = Ref<Text>(steps.number);
    CounterBox time =
        MakeCounterBox(screen, "TimeCounter", "Icons/clock", At(Anchor::TopLeft, {590, 220}, {200, 64}));
    time.box.AddComponent<View::Hud::TimeStripViewer>().secondsText = Ref<Text>(time.number);

    SceneObject& starsPanel =
        Platform::Kit::Panel(screen, "Stars", At(Anchor::Top, {0, 220}, {200, 64}), "UI/counter");
    Platform::Kit::Identify(starsPanel, "StarsView");
    auto& starsViewer = starsPanel.AddComponent<View::Hud::StarsStripViewer>();
    for (int i = 0; i < 3; ++i) {
        Image& slot = Platform::Kit::Picture(starsPanel.GetTransform(), "Star/star_empty",
                                             At(Anchor::TopLeft, {40.0f + 60 * i, 30}, {52, 52}));
        Image& filled =
            Platform::Kit::Picture(slot.GetTransform(), "Star/star", At(Anchor::Center, {0, 0}, {52, 52}));
        filled.GameObject().SetActive(false);
        starsViewer.stars.emplace_back(filled.GameObject());
    }
    return levelViewer;
}

/// The sweets still to eat below the field, each colour shown once the level counts it.
void BuildSweets(Transform& screen, View::Hud::LevelStripViewer& levelViewer) {
    SceneObject& strip = Platform::Kit::Panel(screen, "Sweets", At(Anchor::Bottom, {0, -160}, {720, 60}));
    auto& sweets = strip.AddComponent<View::Hud::SweetsStrip>();
    for (std::size_t i = 0; i < COLORS.size(); ++i) {
        float x = 130.0f + 153.0f * static_cast<float>(i);
        SceneObject& view =
            Platform::Kit::Panel(strip.GetTransform(), "Sweet", At(Anchor::Left, {x, 0}, {140, 60}));
        Platform::Kit::Picture(view.GetTransform(), SweetSprite(Platform::EnumToString(COLORS[i])),
                               At(Anchor::Left, {40, 0}, {56, 56}));
        Text& count = Platform::Kit::Label(view.GetTransform(), "", At(Anchor::Left, {100, 0}, {70, 56}), 32);
        view.SetActive(false);
        sweets.entries.push_back({COLORS[i], Ref<SceneObject>(view), Ref<Text>(count)});
    }
    levelViewer.sweets = Ref<View::Hud::SweetsStrip>(sweets);
}

/// The controls below the field: undo, hints and the destroyer booster. Returns the hints service.
Logic::HintsService& BuildControls(Engine& engine, Transform& screen,
                                   View::Hud::LevelStripViewer& levelViewer,
                                   Logic::DestroyerSlimeCreator& creator) {
    auto& hints = engine.CreateObject("HintsService").AddComponent<Logic::HintsService>();
    RoundButton undoButton =
        MakeRoundButton(screen, "Undo", "Icons/Undo", At(Anchor::BottomLeft, {180, -70}, {100, 100}));
    auto& undo = undoButton.button.GameObject().AddComponent<View::Hud::UndoStripButton>();
    undo.level = Ref<View::Hud::LevelStripViewer>(levelViewer);
    Platform::Kit::OnClick(undoButton.button, undo, &View::Hud::UndoStripButton::OnClick);

    RoundButton hintButton =
        MakeRoundButton(screen, "Hint", "Icons/Hints-C", At(Anchor::BottomLeft, {360, -70}, {100, 100}));
    auto& hintsButton = hintButton.button.GameObject().AddComponent<View::Hud::HintsStripButton>();
    hintsButton.hints = Ref<Logic::HintsService>(hints);
    hintsButton.icon = Ref<Image>(hintButton.icon);
    Platform::Kit::OnClick(hintButton.button, hintsButton, &View::Hud::HintsStripButton::OnClick);

    RoundButton destroyer = MakeRoundButton(screen, "Destroyer", "Icons/white-slime128\u0445128",
                                            At(Anchor::BottomLeft, {540, -70}, {100, 100}), true);
    auto& destroyerButton = destroyer.button.GameObject().AddComponent<View::Hud::DestroyerStripButton>();
    destroyerButton.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(creator);
    destroyerButton.stateImage = Ref<Image>(destroyer.button.GameObject().GetComponent<Image>());
    destroyerButton.slimesCountText = Ref<Text>(destroyer.badge);
    Platform::Kit::OnClick(destroyer.button, destroyerButton, &View::Hud::DestroyerStripButton::OnClick);
    return hints;
}

/// The hints panel over the strip: the hint's text and number, previous, next and close.
void BuildHintsPanel(Transform& screen) {
    SceneObject& panel =
        Platform::Kit::Identify(Platform::Kit::Panel(screen, "", At(Anchor::Top, {0, 170}, {700, 220}),
                                                     "UI/panel_wide", Platform::Kit::Taps::Block),
                                "HintsPanel");
    Transform& p = panel.GetTransform();
    auto& hintsViewer = panel.AddComponent<View::Hud::HintsStripViewer>();
    Text& hintText = Platform::Kit::Label(p, "", At(Anchor::TopLeft, {350, 90}, {620, 110}), 30);
    hintText.Style().wrap = true;
    hintsViewer.textLabel = Ref<Text>(hintText);
    hintsViewer.curHintLabel =
        Ref<Text>(Platform::Kit::Label(p, "", At(Anchor::TopLeft, {350, 176}, {160, 50}), 30));
    struct Control {
        const char* id;
        const char* icon;
        Vector2 at;
        float scaleX;
        void (View::Hud::HintsStripViewer::*action)();
    };
    // Drawn at 0.6 of a round button; Previous is the mirrored one.
    const std::array controls{
        Control{
            "HintsPanel/Previous", "UI/arrow", {200, 176}, -0.6f, &View::Hud::HintsStripViewer::OnPrevious},
        Control{"HintsPanel/Next", "UI/arrow", {500, 176}, 0.6f, &View::Hud::HintsStripViewer::OnNext},
        Control{"HintsPanel/Close", "Icons/close", {650, 40}, 0.6f, &View::Hud::HintsStripViewer::OnClose},
    };
    for (const Control& control : controls) {
        RoundButton button =
            MakeRoundButton(p, control.id, control.icon, At(Anchor::TopLeft, control.at, {100, 100}));
        button.button.GetTransform().SetLocalScale({control.scaleX, 0.6f, 1});
        Platform::Kit::OnClick(button.button, hintsViewer, control.action);
    }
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

    SceneObject& canvasObject = Platform::Kit::ScreenCanvas(engine);
    canvasObject.AddComponent<Framekit::View::ViewersController>();
    Transform& screen = canvasObject.GetTransform();
    Platform::Kit::Picture(screen, "Background/level", Platform::Kit::Fill());
    FieldParts field = BuildField(screen);
    View::Hud::LevelStripViewer& levelViewer = BuildLevelStrip(screen);
    BuildSweets(screen, levelViewer);
    Logic::HintsService& hints = BuildControls(engine, screen, levelViewer, field.creator);
    // Over everything but the hints panel: the input blocker.
    SceneObject& blocker = Platform::Kit::Shade(screen, "InputBlocker").GameObject();
    blocker.SetActive(false);
    BuildHintsPanel(screen);
    View::Windows::BuildLevelWindows(screen);

    auto& starController =
        engine.CreateObject("StarController").AddComponent<Logic::StarRating::MultiplierStarController>();
    auto& initializer = engine.CreateObject("LevelInitializer").AddComponent<Logic::CustomLevelInitializer>();
    initializer.fieldObjectsRoot = Ref<SceneObject>(field.items);
    initializer.grid = Ref<SceneObject>(field.grid);
    initializer.inputBlocker = Ref<SceneObject>(blocker);
    initializer.starController = Ref<Logic::StarRating::StarController>(starController);
    initializer.canvas = Ref<Platform::Canvas>(*canvasObject.GetComponent<Platform::Canvas>());
    initializer.hintsService = Ref<Logic::HintsService>(hints);
    initializer.destroyerSlimeCreator = Ref<Logic::DestroyerSlimeCreator>(field.creator);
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
    MapScene::Register(engine);
    engine.Scenes().RegisterScene(TutorialScene::NAME, [&engine] { TutorialScene::Build(engine); });
}

} // namespace Oozeway::Screens
