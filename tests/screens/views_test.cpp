/*
 * Builds the game's views on a headless host and checks what they do to scene objects: cell views
 * laid out on a grid and tied to a field's cells, exit colours, the slime's thought bubble, tween
 * sequences and a few small buttons and panels. The shared fixture offers a grid and a field view
 * with known cell sizes, so positions can be compared exactly. The tests call the views' Show,
 * Hide and pointer handlers directly and let time pass through the host wherever an animation or a
 * frame count matters.
 */
#include "framework/services/container.h"
#include "framework/view/displayer.h"
#include "framework/view/viewers_controller.h"
#include "gameplay/elements/exit.h"
#include "gameplay/field/field.h"
#include "gameplay/slimes/slime.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/host/headless_host.h"
#include "platform/render/image.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/persistent_data.h"
#include "platform/tween/tween.h"
#include "platform/ui/grid_layout_group.h"
#include "progress/logic/player_profile.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/views/exit_viewer.h"
#include "screens/views/field_viewer.h"
#include "screens/views/slime_viewer.h"
#include "screens/views/small_components.h"
#include "screens/views/tweens.h"
#include "tests/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace OL = Oozeway::Logic;
namespace View = Oozeway::View;
namespace Screens = Oozeway::Screens;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

/// A placeable standing in for a field element.
class Token : public OL::GameField::Placeable {};

struct ViewsTest : ::testing::Test {
    Platform::HeadlessHost host;
    // Both references are bound while the fixture is constructed, so the host must stay declared
    // above the engine and the temporary folder above the directory.
    Platform::Engine& engine = host.GetEngine();

    Oozeway::Testing::TempDir temp;
    const std::filesystem::path& directory = temp.Path();

    // Profile saves go to a directory of the test's own.
    void SetUp() override { Platform::PersistentData::SetDirectory(directory.string()); }
    // The container is static, so a profile that a test put there would otherwise still be found
    // by the next one.
    void TearDown() override {
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }

    /// A grid of 80-unit cells, `columns` wide, filled from the lower left, at (100, 200).
    SceneObject& Grid(int columns) {
        SceneObject& object = engine.CreateObject("Grid");
        Platform::RectLayout layout;
        // With both anchors and the pivot in the lower left corner, the anchored position is that
        // of the grid's own lower left corner and sizeDelta is its full size.
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {100, 200};
        // Wide enough for exactly the given columns and high enough for two rows of 80: three
        // columns give 240 by 160.
        layout.sizeDelta = {80.0f * columns, 160};
        object.GetTransform().SetLayout(layout);
        auto& grid = object.AddComponent<Platform::GridLayoutGroup>();
        grid.cellSize = {80, 80};
        grid.startCorner = Platform::GridLayoutGroup::Corner::LowerLeft;
        grid.childAlignment = Platform::GridLayoutGroup::Alignment::LowerLeft;
        grid.constraint = Platform::GridLayoutGroup::Constraint::FixedColumnCount;
        grid.constraintCount = columns;
        return object;
    }
    /// A field view on a grid of `columns`, making its cell views from "Views/Cell".
    View::FieldViewer& FieldView(int columns) {
        // The template has to be registered before the viewer is shown, because Show makes its
        // cell views by that name.
        RegisterCellView();
        SceneObject& gridObject = Grid(columns);
        auto& viewer = gridObject.AddComponent<View::FieldViewer>();
        viewer.viewerTemplate = "Views/Cell";
        viewer.grid =
            Platform::Ref<Platform::Component>(gridObject.GetComponent<Platform::GridLayoutGroup>());
        return viewer;
    }
    // The smallest cell view that works here: a size matching the grid's cells, an image to take
    // the sprite and the viewer itself.
    void RegisterCellView() {
        engine.GetResources().RegisterTemplate("Views/Cell", [](SceneObject& root) {
            Platform::RectLayout layout;
            layout.sizeDelta = {80, 80};
            root.GetTransform().SetLayout(layout);
            root.AddComponent<Platform::Image>();
            root.AddComponent<View::CellViewer>();
        });
    }
};

} // namespace

// Views are numbered row by row from the lower left, so cell (x, y) of a field three wide has view
// y * 3 + x: cell (1, 1) is view 4 and cell (2, 0) is view 2.
TEST_F(ViewsTest, AFieldOfThreeByTwoGetsSixCellViewsAndViewFourCentresWhatIsPlacedOnCellOneOne) {
    View::FieldViewer& viewer = FieldView(3);
    SceneObject& gridObject = viewer.GameObject();
    viewer.evenCellSprite = "Field/cell_dark";
    viewer.oddCellSprite = "Field/cell_light";
    OL::GameField::Field field(3, 2, gridObject.GetTransform(), nullptr);
    viewer.Show(static_cast<OL::GameField::IField*>(&field));
    ASSERT_EQ(viewer.viewers.size(), 6u);
    Vector3 viewFour = viewer.viewers[4]->GetTransform().Position();
    EXPECT_EQ(viewFour, field.GetWorldPosition(1, 1)) << "laid out where the field puts cell (1, 1)";
    // View 4 takes the even sprite and view 1, the cell (1, 0), the odd one.
    EXPECT_EQ(viewer.viewers[4]->GameObject().GetComponent<Platform::Image>()->SpritePath(),
              "Field/cell_dark");
    EXPECT_EQ(viewer.viewers[1]->GameObject().GetComponent<Platform::Image>()->SpritePath(),
              "Field/cell_light");

    auto& token = engine.CreateObject("token").AddComponent<Token>();
    // Placing the token on a cell must also move it, and the comparison is with the view, so field
    // and layout have to agree on where the cell lies.
    field.GetCell(1, 1).Place(&token);
    EXPECT_EQ(token.GetTransform().Position(), viewFour);
    field.GetCell(2, 0).Place(&token);
    EXPECT_EQ(token.GetTransform().Position(), viewer.viewers[2]->GetTransform().Position());

    viewer.Show(static_cast<OL::GameField::IField*>(&field));
    // Show does not clear what an earlier call made: 6 views and 6 more make 12. Code that shows a
    // field again has to reckon with both sets.
    EXPECT_EQ(viewer.viewers.size(), 12u) << "a second show appends a second set";
    viewer.Hide();
}

TEST_F(ViewsTest, CellViewsWhoseCellsWereFreedFirstHideAndDieSafely) {
    View::FieldViewer& viewer = FieldView(2);
    SceneObject& gridObject = viewer.GameObject();
    // Held by a pointer so that the test can free the field at a chosen moment, ahead of the views
    // that show its cells.
    auto field = std::make_unique<OL::GameField::Field>(2, 2, gridObject.GetTransform(), nullptr);
    viewer.Show(static_cast<OL::GameField::IField*>(field.get()));
    ASSERT_EQ(viewer.viewers.size(), 4u);
    // A scene unloaded in another order drops the field while its views still show its cells.
    field.reset();
    // The cells are gone by now, so hiding must not reach for them. The view still has to switch
    // its object off.
    viewer.Hide();
    EXPECT_FALSE(viewer.viewers[0]->GameObject().ActiveSelf());

    // The views serve the next cells as before, and die after them too.
    auto next = std::make_unique<OL::GameField::Field>(2, 2, gridObject.GetTransform(), nullptr);
    View::CellViewer& view = *viewer.viewers[3].Get();
    view.Show(&next->GetCell(1, 1));
    auto& token = engine.CreateObject("token").AddComponent<Token>();
    next->GetCell(1, 1).Place(&token);
    EXPECT_EQ(token.GetTransform().Position(), view.GetTransform().Position());
    next.reset();
    // Destroys the grid with its cell views after the second field was freed too, so their
    // destruction is also tried without living cells.
    engine.DestroyImmediate(gridObject);
    // Inactive objects are searched as well, so null means the grid is gone and not merely hidden.
    EXPECT_EQ(engine.FindIncludingInactive("Grid"), nullptr);
}

// Unlike the field view, the finder makes nothing: it takes the four cell views that are already
// children of the grid and ties them to the field's cells.
TEST_F(ViewsTest, TheFinderPairsTheCellViewsAlreadyUnderTheGrid) {
    SceneObject& gridObject = Grid(2);
    for (int i = 0; i < 4; ++i) {
        SceneObject& cell = engine.CreateObject("cell", &gridObject.GetTransform());
        Platform::RectLayout layout;
        layout.sizeDelta = {80, 80};
        cell.GetTransform().SetLayout(layout);
        cell.AddComponent<View::CellViewer>();
    }
    // No frame runs in this test, so the layout is asked for by hand. Otherwise the cells would
    // not yet lie where the field puts them.
    gridObject.GetComponent<Platform::GridLayoutGroup>()->Arrange();
    auto& finder = engine.CreateObject("finder").AddComponent<View::CellViewerFinder>();
    finder.grid = Platform::Ref<Platform::Component>(gridObject.GetComponent<Platform::GridLayoutGroup>());
    finder.GameObject().SetActive(false);
    OL::GameField::Field field(2, 2, gridObject.GetTransform(), nullptr);
    finder.Show(static_cast<OL::GameField::IField*>(&field));
    EXPECT_FALSE(finder.GameObject().ActiveSelf()) << "showing the finder activates nothing";
    ASSERT_EQ(finder.viewers.size(), 4u);
    auto& token = engine.CreateObject("token").AddComponent<Token>();
    field.GetCell(1, 1).Place(&token);
    EXPECT_EQ(token.GetTransform().Position(), field.GetWorldPosition(1, 1));
    finder.Hide();
    EXPECT_FALSE(finder.viewers[0]->GameObject().ActiveSelf()) << "hiding the field hides its cell views";
    // The token stays at (1, 1) although it was placed on (0, 0). It is the view that moves what
    // is placed on its cell, and a hidden view no longer listens.
    field.GetCell(0, 0).Place(&token);
    EXPECT_EQ(token.GetTransform().Position(), field.GetWorldPosition(1, 1))
        << "and they let go of the cells";
}

TEST_F(ViewsTest, AnExitIsColouredByItsColourAndTheDestroyerColourTakesTheLast) {
    struct Case {
        OL::Slimes::SlimeColor color;
        Platform::Color expected;
    };
    for (Case c : {Case{OL::Slimes::SlimeColor::Blue, Platform::Color(0, 0, 1, 1)},
                   Case{OL::Slimes::SlimeColor::Destroyer, Platform::Color(1, 0.9215686f, 0.0156863f, 1)}}) {
        SceneObject& object = engine.CreateObject("exit");
        auto& image = object.AddComponent<Platform::Image>();
        auto& exit = object.AddComponent<OL::GameField::Exit>();
        // The colour is set before Show, so that the viewer finds it when it colours the image.
        exit.SetColor(c.color);
        auto& viewer = object.AddComponent<View::ExitViewer>();
        viewer.Show(&exit);
        EXPECT_EQ(image.GetColor(), c.expected);
    }
}

namespace {

// Takes a slime from the game's own template and reaches its viewer and its bubble through the
// object. The members are set up in the order they stand, so the slime has to come before the two
// that are looked up on it.
struct SlimeViewTest : ViewsTest {
    OL::Slimes::Slime& slime = MakeSlime();
    View::Slimes::SlimeViewer& viewer = *slime.GameObject().GetComponent<View::Slimes::SlimeViewer>();
    OL::Slimes::SlimeThinks& thinks = *slime.GameObject().GetComponentInChildren<OL::Slimes::SlimeThinks>();

    OL::Slimes::Slime& MakeSlime() {
        // The template must be registered before it can be instantiated by name.
        Screens::LevelTemplateScene::RegisterTemplates(engine.GetResources());
        SceneObject* copy = Platform::Resources::Instantiate("FieldElements/Slime/Red");
        return *copy->GetComponent<OL::Slimes::Slime>();
    }
    bool SweetShown() const { return thinks.sweets->Enabled(); }
    // Calls the click handler directly, so neither the slime's position nor the input layer plays
    // a part.
    void Tap() {
        Platform::PointerEventData data;
        viewer.OnPointerClick(data);
    }
};

} // namespace

TEST_F(SlimeViewTest, TheBubbleOpensOnItsOwnAndATapOpensOrClosesItUntilTheSlimeHasEscaped) {
    EXPECT_EQ(viewer.TargetType(), Framekit::View::TypeKey(typeid(OL::Slimes::ISlime)));
    // No tap has been made yet. After 0.5 s the sweet is showing, and after 2.5 s in all it has
    // gone again by itself.
    host.RunSeconds(0.5);
    EXPECT_TRUE(SweetShown()) << "a new slime shows what it wants";
    host.RunSeconds(2.0);
    EXPECT_FALSE(SweetShown());
    EXPECT_EQ(thinks.State(), OL::Slimes::SlimeThinks::States::end);

    Tap();
    // The state changes within the tap, while the sweet follows with the animation. That is why
    // the state is checked at once and the sweet only after some time has run.
    EXPECT_EQ(thinks.State(), OL::Slimes::SlimeThinks::States::start) << "the first tap opens it";
    host.RunSeconds(0.5);
    ASSERT_TRUE(SweetShown());
    Tap();
    EXPECT_EQ(thinks.State(), OL::Slimes::SlimeThinks::States::end) << "a tap while it shows closes it";
    host.RunSeconds(0.4);
    EXPECT_FALSE(SweetShown());

    slime.Exit(); // eats a sweet: Released
    EXPECT_TRUE(viewer.released);
    Tap();
    // The state was already end before this tap, so an ignored tap leaves it there, where a tap on
    // a slime still in play would turn it to start.
    EXPECT_EQ(thinks.State(), OL::Slimes::SlimeThinks::States::end) << "an escaped slime thinks no more";
}

// The checked moments fit starts 0.1 s apart and a move of 1 s: the four start at 0, 0.1, 0.2 and
// 0.3 s, and arrive at 1.0, 1.1, 1.2 and 1.3 s.
TEST_F(ViewsTest, ASequenceStartsItsElementsApartAndCompletesOnceWhenTheLastArrives) {
    auto& sequence = engine.CreateObject("sequence").AddComponent<View::TweenSequence>();
    std::vector<View::TweenElement*> elements;
    for (int i = 0; i < 4; ++i) {
        auto& element = engine.CreateObject("coin").AddComponent<View::TweenElement>();
        // With a linear ease, x is above 0 as soon as an element has run for a moment, which is
        // what moved() relies on.
        element.ease = Platform::Ease::Linear;
        element.GameObject().SetActive(false);
        elements.push_back(&element);
        sequence.tweenElements.emplace_back(element);
    }
    int completed = 0;
    sequence.Move(
        {100, 0, 0}, [&] { ++completed; }, 5);
    auto moved = [&](int i) {
        return elements[static_cast<std::size_t>(i)]->GetTransform().Position().x > 0;
    };
    // The elements were switched off above and no frame has run yet, so Move itself must activate
    // them, even the last one, which starts latest.
    EXPECT_TRUE(elements[3]->GameObject().ActiveSelf());
    // At 0.15 s the first two are under way. The next step, to 0.25 s, falls between the starts of
    // the third and the fourth.
    host.RunSeconds(0.15);
    EXPECT_TRUE(moved(0) && moved(1));
    EXPECT_FALSE(moved(2) || moved(3));
    host.RunSeconds(0.1);
    EXPECT_TRUE(moved(2));
    EXPECT_FALSE(moved(3));
    host.RunSeconds(1.0);
    // At 1.25 s the third has arrived and the fourth has not, so the callback must still be
    // waiting. At 1.35 s it must have run exactly once.
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(elements[2]->GetTransform().Position().x, 100);
    host.RunSeconds(0.1);
    EXPECT_EQ(completed, 1) << "the fourth has arrived; the sequence's own delay is not read";
    EXPECT_FLOAT_EQ(elements[3]->GetTransform().Position().x, 100);
}

TEST_F(ViewsTest, TheEasyButtonSpendsOneEnergyWhenThereIsAnyAndOpensTheMap) {
    int maps = 0;
    // An empty scene to come back to: each click leaves for the map, so the loop loads this one
    // before it makes the next button.
    engine.Scenes().RegisterScene("Start", nullptr);
    engine.Scenes().RegisterScene("Map", [&maps] { ++maps; });
    auto profile = std::make_shared<OL::PlayerProfile>();
    Framekit::Services::Container::AddOrReplace(profile);
    // With 0 energy the amount stays at 0 and does not go negative; with 2 it drops to 1. The map
    // opens both times, which makes the two loads counted below.
    for (int energy : {0, 2}) {
        engine.Scenes().LoadScene("Start");
        profile->SetEnergyAmount(energy);
        auto& button = engine.CreateObject("button").AddComponent<View::EasyButtonClicker>();
        button.methodNumb = 1;
        button.OnPointerDown();
        EXPECT_EQ(profile->EnergyAmount(), energy == 0 ? 0 : 1);
    }
    EXPECT_EQ(maps, 2);

    // methodNumb is left as it was made, so this button takes the other branch: it raises the
    // event, and the count of maps stays at 2.
    auto& button = engine.CreateObject("button").AddComponent<View::EasyButtonClicker>();
    int clicks = 0;
    button.OnClick += [&] { ++clicks; };
    button.OnPointerDown();
    EXPECT_EQ(clicks, 1) << "method 0 raises OnClick";
    EXPECT_EQ(maps, 2);
}

TEST_F(ViewsTest, TheSpinnerTurnsTwoDegreesAFrameAndTheHiderHidesBothPanels) {
    auto& spinner = engine.CreateObject("spinner").AddComponent<View::WaitingBarController>();
    host.RunFrames(3);
    // The turn goes by frames, not by seconds: three frames of 2 degrees make 6, and turning in
    // the negative direction reads as 360 - 6 = 354.
    EXPECT_NEAR(spinner.GetTransform().LocalEulerAngles().z, 354, 0.01);

    // Both panels start out active, and a single click has to switch off the two objects the hider
    // refers to.
    auto& hider = engine.CreateObject("hider").AddComponent<View::ChooseFieldsHider>();
    SceneObject& field = engine.CreateObject("field");
    SceneObject& team = engine.CreateObject("team");
    hider.chooseField = Platform::Ref<SceneObject>(field);
    hider.chooseTeam = Platform::Ref<SceneObject>(team);
    Platform::PointerEventData data;
    hider.OnPointerClick(data);
    EXPECT_FALSE(field.ActiveSelf());
    EXPECT_FALSE(team.ActiveSelf());
}
