/*
 * Tests how a generated grid becomes objects on a field, and how the scene that plays such a level
 * behaves. The first fixture hands a drawn grid straight to the creator, so each expected object
 * has a known cell. The second loads the whole scene by name and lets it generate the level, so
 * its test checks counts, links and stored progress instead of positions. Both clear the service
 * container afterwards, because it is shared by all tests of the process.
 */
#include "framework/services/container.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/trap.h"
#include "gameplay/field/field.h"
#include "gameplay/slimes/slime.h"
#include "generation/logic_cell.h"
#include "platform/core/enum_names.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/render/image.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "screens/generated_level/field_objects_creator.h"
#include "screens/generated_level/level_generator_initializer.h"
#include "screens/generated_level/random_level_scene.h"
#include "screens/level_template/level_template_scene.h"
#include "screens/windows/win_window.h"
#include "tests/generation/grid_fixture.h"
#include "tests/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

namespace OL = Oozeway::Logic;
namespace Gen = Oozeway::Logic::LevelGenerator;
using OL::Slimes::SlimeColor;
using Platform::SceneObject;

// Makes a coloured cell from the drawn one, since the drawing gives a start or exit no colour. The
// grid is indexed column first, and the caller has to put the result back at the same place.
std::shared_ptr<Gen::ILogicCell> Colored(const Gen::LogicGrid& grid, int x, int y, SlimeColor color) {
    return std::make_shared<Gen::ColoredLogicCell>(*grid[x][y], color);
}

// The sprite path stands for the picture, so walls can be compared as text.
std::string WallPicture(const OL::GameField::Obstacle& obstacle) {
    return obstacle.GameObject().GetComponent<Platform::Image>()->SpritePath();
}

struct FieldObjectsCreatorTest : ::testing::Test {
    Platform::LogCapture log;
    Platform::HeadlessHost host;
    // Refers into host, so it must be declared after it.
    Platform::Engine& engine = host.GetEngine();

    // The creator finds its templates by name, so they must be registered before Create runs.
    void SetUp() override { Oozeway::Screens::LevelTemplateScene::RegisterTemplates(engine.GetResources()); }
    void TearDown() override { Framekit::Services::Container::Clear(); }
};

TEST_F(FieldObjectsCreatorTest, EveryCellKindOfTheGridGetsItsObjectOnItsCell) {
    Gen::LogicGrid grid = Oozeway::Testing::DrawGrid({
        ".s......", // y = 8: a blue start
        "..T.....", // y = 7
        "........", // y = 6
        ".....^..", // y = 5
        "....#...", // y = 4
        "...#....", // y = 3
        "......s.", // y = 2: a start without colour
        "..T.....", // y = 1
        "s......E", // y = 0: red start and exit
    });
    // The top text row is y = 8, so its s in the second column is grid[1][8]. The start at (6, 2)
    // is left as drawn to exercise the case without a colour.
    grid[1][8] = Colored(grid, 1, 8, SlimeColor::Blue);
    grid[0][0] = Colored(grid, 0, 0, SlimeColor::Red);
    grid[7][0] = Colored(grid, 7, 0, SlimeColor::Red);
    // The drawing cannot say which T cells belong together, so the pair is linked by hand.
    Oozeway::Testing::Link(grid, {2, 7}, {2, 1});

    SceneObject& root = engine.CreateObject("FieldObjects");
    // Eight columns by nine rows, the size of the drawing. Its transform is that of the parent
    // given to the creator below, which lets positions be turned back into cells.
    OL::GameField::Field field(8, 9, root.GetTransform(), nullptr);
    auto& creator = engine.CreateObject("Creator").AddComponent<Gen::FieldObjectsCreator>();
    creator.fieldObjectsParent = Platform::Ref<SceneObject>(root);
    // A fixed seed makes the run repeatable. The checks on the wall picture accept the whole
    // range, so they do not depend on this number.
    Platform::RandomSource random(5);
    creator.Create(grid, field, random);
    host.RunFrames(2);
    creator.ShowObstacleImage();

    // Slimes in x-major order of their starts, each with its colour; the colourless start is green.
    ASSERT_EQ(creator.Slimes().size(), 3u);
    EXPECT_EQ(creator.Slimes()[0]->Color(), SlimeColor::Red);
    EXPECT_EQ(creator.Slimes()[1]->Color(), SlimeColor::Blue);
    EXPECT_EQ(creator.Slimes()[2]->Color(), SlimeColor::Green);
    // The missing colour is reported in the log while creation goes on, which is why the third
    // slime exists at all.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Don't cast to the ColoredLogicCell"));
    const std::pair<Oozeway::Helpers::IntVector2, int> starts[] = {{{0, 0}, 0}, {{1, 8}, 1}, {{6, 2}, 2}};
    for (const auto& [at, index] : starts) {
        auto* slime = dynamic_cast<OL::Slimes::Slime*>(creator.Slimes()[index]);
        ASSERT_NE(slime, nullptr);
        EXPECT_EQ(field.GetCell(at.x, at.y).CurrentPlaceble(), slime) << at.x << "," << at.y;
        // Being entered in a cell is not enough: the object's position must lead back to the same
        // cell, or it would be drawn elsewhere than it is played.
        EXPECT_EQ(field.GetCellPosition(slime->GetTransform().Position().XY()), at);
    }

    ASSERT_EQ(creator.Exits().size(), 1u);
    EXPECT_EQ(creator.Exits()[0]->Color(), SlimeColor::Red);
    EXPECT_NE(field.GetCell(7, 0).CurrentPlaceble(), nullptr);

    auto* trap = dynamic_cast<OL::GameField::Trap*>(field.GetCell(5, 5).CurrentPlaceble());
    EXPECT_NE(trap, nullptr);
    auto* wall = dynamic_cast<OL::GameField::Obstacle*>(field.GetCell(4, 4).CurrentPlaceble());
    auto* other = dynamic_cast<OL::GameField::Obstacle*>(field.GetCell(3, 3).CurrentPlaceble());
    ASSERT_TRUE(wall && other);
    EXPECT_GE(creator.obstcleValue, 1);
    EXPECT_LE(creator.obstcleValue, 15);
    // The chosen number is turned into an enum value whose name completes the sprite path.
    EXPECT_EQ(WallPicture(*wall), "Obstacle/" + Platform::EnumText(static_cast<OL::GameField::ObstacleImage>(
                                                    creator.obstcleValue)));
    EXPECT_EQ(WallPicture(*other), WallPicture(*wall)) << "every wall of a level shows one picture";

    auto* up = dynamic_cast<OL::GameField::Teleport*>(field.GetCell(2, 7).CurrentPlaceble());
    auto* down = dynamic_cast<OL::GameField::Teleport*>(field.GetCell(2, 1).CurrentPlaceble());
    ASSERT_TRUE(up && down);
    // The link is checked from both ends, since a slime may enter either teleport.
    EXPECT_EQ(up->LinkedTeleport(), down);
    EXPECT_EQ(down->LinkedTeleport(), up);

    // Nothing else: the free cells stay empty.
    int placed = 0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 9; ++y) {
            placed += field.GetCell(x, y).CurrentPlaceble() != nullptr;
        }
    }
    // Three slimes, one exit, one trap, two walls and two teleports make 9; a stray or doubled
    // object on a free cell would raise the count.
    EXPECT_EQ(placed, 9);
}

TEST_F(FieldObjectsCreatorTest, AKindWithoutATemplateIsSkipped) {
    Gen::LogicGrid grid =
        Oozeway::Testing::DrawGrid({"........", "........", "........", "....#...", "........", "..^.....",
                                    "........", "........", "s......."});
    grid[0][0] = Colored(grid, 0, 0, SlimeColor::Yellow);
    SceneObject& root = engine.CreateObject("FieldObjects");
    OL::GameField::Field field(8, 9, root.GetTransform(), nullptr);
    auto& creator = engine.CreateObject("Creator").AddComponent<Gen::FieldObjectsCreator>();
    creator.fieldObjectsParent = Platform::Ref<SceneObject>(root);
    // Emptying the names takes the templates for slimes and traps away. The wall at (4, 5) keeps
    // its own and must still be placed, which shows that a skipped kind does not stop the rest.
    creator.SetSlimeTemplate("");
    creator.trapTemplate.clear();
    Platform::RandomSource random(1);
    creator.Create(grid, field, random);
    EXPECT_TRUE(creator.Slimes().empty());
    EXPECT_EQ(field.GetCell(0, 0).CurrentPlaceble(), nullptr);
    EXPECT_EQ(field.GetCell(2, 3).CurrentPlaceble(), nullptr);
    EXPECT_NE(field.GetCell(4, 5).CurrentPlaceble(), nullptr);
}

// The "RandomLevel" scene as the main menu opens it.
struct RandomLevelSceneTest : ::testing::Test {
    Platform::LogCapture log;
    Oozeway::Testing::TempDir temp;
    std::unique_ptr<Platform::HeadlessHost> host;

    // Storage points to the temporary folder and the container is emptied before the host exists,
    // so neither saved progress nor services of another test reach the scene.
    void SetUp() override {
        Platform::PersistentData::SetDirectory(temp.Path().string());
        Framekit::Services::Container::Clear();
        host = std::make_unique<Platform::HeadlessHost>();
    }
    void TearDown() override {
        // The switch is static and would otherwise carry over into the next test.
        OL::TestLevelGeneratorInitializer::generateTeleports = false;
        // The scene goes while its services are still registered, and only then is the container
        // cleared.
        host.reset();
        Framekit::Services::Container::Clear();
        Platform::PersistentData::Reset();
    }
    // Loads the scene and runs a few frames so the level gets built. The static teleport switch
    // must be set before the call. The result belongs to the scene and is gone once the host is
    // reset. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    OL::TestLevelGeneratorInitializer& Open() {
        Oozeway::Screens::RegisterGameScenes(host->GetEngine());
        EXPECT_TRUE(host->GetEngine().Scenes().LoadScene(Oozeway::Screens::RandomLevelScene::NAME));
        host->RunFrames(4);
        return *host->GetEngine().FindObjectOfType<OL::TestLevelGeneratorInitializer>();
    }
};

TEST_F(RandomLevelSceneTest, TheTeleportSwitchGivesOneSlimeThroughALinkedPairAndAWinRecordsNothing) {
    auto profile = std::make_shared<OL::PlayerProfile>();
    // With 7 as the last level and 8 as the current one, a recorded win would show: the last level
    // would move on or level 8 would gain stars.
    profile->SetLastLevelIndex(7);
    profile->SetCurrentLevelIndex(8);
    Framekit::Services::Container::AddOrReplace(profile);
    OL::TestLevelGeneratorInitializer::generateTeleports = true;

    OL::TestLevelGeneratorInitializer& level = Open();
    ASSERT_NE(level.GetLevelController(), nullptr);
    EXPECT_TRUE(level.teleportToggle->IsOn()) << "the switch shows the kept choice";
    EXPECT_FALSE(level.collisionToggle->IsOn());
    EXPECT_EQ(level.GetLevelController()->Slimes().size(), 1u);
    auto teleports = host->GetEngine().FindObjectsOfType<OL::GameField::Teleport>();
    ASSERT_EQ(teleports.size(), 2u);
    EXPECT_EQ(teleports[0]->LinkedTeleport(), teleports[1]);

    // The win is called directly, because the layout is generated and no fixed moves would solve
    // it.
    level.GetLevelController()->OnWin();
    host->RunFrames(2);
    auto* window = host->GetEngine().FindObjectOfType<Oozeway::View::Gui::WinWindow>(true);
    // Existence and visibility are checked apart, so a window that was built but stayed closed is
    // told from one that is missing.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GameObject().ActiveInHierarchy()) << "the win window opens without asking for coins";
    EXPECT_EQ(profile->LastLevelIndex(), 7) << "a generated level is practice";
    EXPECT_EQ(profile->LevelsManager().GetStarsForLevel(8), 0);
}

} // namespace
