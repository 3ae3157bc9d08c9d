/*
 * Exercises the level rules through the controller: where a slime stops, which slime a swipe
 * picks, when sweets release a slime, when the level is won, and what undo and disposal do. Tests
 * draw a level as text, load it into a session and swipe from a cell, then read the result from
 * the controller, the cells and the log. Slime position, cell content and step count are separate
 * records, so several tests check more than one of them after the same swipe. The last test builds
 * a controller by hand to watch its start-up events.
 */
#include "level_fixture.h"
#include "platform/physics/collider2d.h"

#include <string>
#include <vector>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;
using Platform::LogType;
using Platform::Vector2;

namespace {

/// Nine rows with `row` as row y = 4 and every other row empty.
} // namespace

TEST_F(LevelTest, ASlidingSlimeStopsInTheCellBeforeWhatBlocksIt) {
    struct Case {
        const char* what;
        std::string picture;
        IntVector2 from;
        Vector2 direction;
        IntVector2 rest;
    };
    // RowFour puts its string at y = 4, with x as the column. The full pictures list the top row
    // first, so the wall above stands at (3, 8) and stops red at (3, 7), while the wall below
    // stands at (3, 0) and stops it at (3, 1).
    const std::vector<Case> cases{
        {"wall on the right", RowFour("R..#...."), {0, 4}, Right, {2, 4}},
        {"wall on the left", RowFour("#..R...."), {3, 4}, Left, {1, 4}},
        {"breakable wall", RowFour("R...2..."), {0, 4}, Right, {3, 4}},
        {"exit of another colour", RowFour("R....g.."), {0, 4}, Right, {4, 4}},
        {"another slime", RowFour("R....G.."), {0, 4}, Right, {4, 4}},
        {"the right edge", RowFour("R......."), {0, 4}, Right, {7, 4}},
        {"the left edge", RowFour(".....R.."), {5, 4}, Left, {0, 4}},
        {"the top edge", RowFour("..R....."), {2, 4}, Up, {2, 8}},
        {"the bottom edge", RowFour("..R....."), {2, 4}, Down, {2, 0}},
        {"wall above",
         "...#....\n........\n........\n........\n...R....\n........\n........\n........\n........",
         {3, 4},
         Up,
         {3, 7}},
        {"wall below",
         "........\n........\n........\n........\n...R....\n........\n........\n........\n...#....",
         {3, 4},
         Down,
         {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again for each case starts a new level, which is why the step count is 1 every
        // time and not a running total.
        Load(c.picture);
        Swipe(c.from.x, c.from.y, c.direction);
        EXPECT_EQ(CellOf(SlimeColor::Red), c.rest);
        EXPECT_TRUE(Platform::Approximately(
            SlimeOf(SlimeColor::Red).GetTransform().Position(),
            Platform::Vector3(Oozeway::Play::LevelScene::CellCentre(c.rest.x, c.rest.y))))
            << "centred on its cell";
        EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
        // A resting slime must also be entered in its cell, as the cell is what tells others that
        // the place is taken.
        EXPECT_EQ(session->Scene().GetField()->GetCell(c.rest.x, c.rest.y).CurrentPlaceble(),
                  static_cast<Oozeway::Logic::GameField::IPlaceable*>(&SlimeOf(SlimeColor::Red)));
    }
}

TEST_F(LevelTest, ASwipeAgainstAnAdjacentWallIsFree) {
    Load(RowFour("R#......"));
    Swipe(0, 4, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4));
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 0);
    // A swipe that moves nothing leaves no entry on the undo stack either, so an undo cannot be
    // spent on it.
    EXPECT_EQ(Controller().StepsStackCount(), 0);
}

TEST_F(LevelTest, OnlyTheNearestUnreleasedSlimeWithinTwentyUnitsMoves) {
    Load(RowFour("R..G...."));
    auto& red = SlimeOf(SlimeColor::Red);
    auto& green = SlimeOf(SlimeColor::Green);
    Vector2 centre = Oozeway::Play::LevelScene::CellCentre(3, 4);
    // Green stays at the centre of cell (3, 4) and red is put 27 units to its right. A swipe 12
    // units from green is then 15 from red: both are in reach, and the nearer one has to win.
    red.GetTransform().SetPosition({centre.x + 27, centre.y, 0});
    host().RunFrame();

    // OnSwiped is called directly because the point has to lie off a cell centre and the slimes
    // are looked at while they still move.
    Controller().OnSwiped({centre.x + 12, centre.y}, Up); // green 12 away, red 15
    EXPECT_TRUE(green.IsMoving());
    EXPECT_FALSE(red.IsMoving());
    // This point is exactly on red, so distance cannot be the reason for the refusal.
    Controller().OnSwiped({centre.x + 27, centre.y}, Down);
    EXPECT_FALSE(red.IsMoving()) << "no swipe is taken while a slime moves";
    session->Settle();

    Vector2 red0 = red.GetTransform().Position().XY();
    // The limit itself is excluded: 20 units is refused and 19.9 is accepted.
    Controller().OnSwiped({red0.x, red0.y - 20}, Down);
    EXPECT_FALSE(red.IsMoving()) << "exactly 20 units is too far";
    Controller().OnSwiped({red0.x, red0.y - 19.9f}, Down);
    EXPECT_TRUE(red.IsMoving());
}

TEST_F(LevelTest, AReleasedSlimeIsPassedOverForTheNextNearest) {
    Load(RowFour("Rr.G...."));
    Swipe(0, 4, Right);
    ASSERT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
    auto& green = SlimeOf(SlimeColor::Green);
    Vector2 red = SlimeOf(SlimeColor::Red).GetTransform().Position().XY();
    // The swipe below starts 2 units from the released red and 13 from green. Red has to be
    // dropped before distances are compared, or it would win the choice and nothing would move.
    green.GetTransform().SetPosition({red.x + 15, red.y, 0});
    host().RunFrame();
    Controller().OnSwiped({red.x + 2, red.y}, Up);
    EXPECT_TRUE(green.IsMoving());
}

TEST_F(LevelTest, TwoSweetsOfOneColourReleaseItOnlyWithTheSecond) {
    Load(RowFour("R.r..r.."));
    std::vector<std::pair<SlimeColor, int>> sweets;
    // Subscribed after Load, so the counts reported while the controller starts up are not in the
    // list and the first entry is the first sweet eaten.
    Controller().SweetsChanged += Platform::Delegate<void(SlimeColor, int)>(
        [&](SlimeColor color, int left) { sweets.emplace_back(color, left); });

    Swipe(0, 4, Right);
    EXPECT_EQ(sweets, (std::vector<std::pair<SlimeColor, int>>{{SlimeColor::Red, 1}}));
    EXPECT_TRUE(Controller().ReleasedSlimes().empty());
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(2, 4)) << "it stays where it ate";
    // Eating clears the sweet from the cell without entering red in it, so the cell reads empty
    // although red rests there. This differs from an ordinary stop, where the cell holds the
    // slime.
    EXPECT_EQ(session->Scene().GetField()->GetCell(2, 4).CurrentPlaceble(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Info, "slimePlaceable - True"));
    EXPECT_TRUE(log.Contains(LogType::Info, "ecounter - 1"));
    EXPECT_FALSE(Controller().IsWon());

    Swipe(2, 4, Right);
    EXPECT_EQ(sweets.back(), std::make_pair(SlimeColor::Red, 0));
    EXPECT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
    EXPECT_TRUE(log.Contains(LogType::Info, "win c1 - 1   c2 - 1"));
    EXPECT_TRUE(Controller().IsWon());
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 2);
}

TEST_F(LevelTest, AnExitOfItsColourIsEatenFromEverySide) {
    struct Case {
        const char* side;
        IntVector2 from;
        Vector2 direction;
    };
    // Four red slimes surround one sweet at (3, 4), one for each direction. The level is loaded
    // again for each side because the sweet is used up, and the check goes by released colour
    // since the slimes share it.
    const char* picture = "........\n"
                          "........\n"
                          "...R....\n"
                          "........\n"
                          "R..r...R\n"
                          "........\n"
                          "...R....\n"
                          "........\n"
                          "........";
    for (const Case& c : {Case{"from the left", {0, 4}, Right}, Case{"from the right", {7, 4}, Left},
                          Case{"from above", {3, 6}, Down}, Case{"from below", {3, 2}, Up}}) {
        SCOPED_TRACE(c.side);
        Load(picture);
        Swipe(c.from.x, c.from.y, c.direction);
        EXPECT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
    }
}

TEST_F(LevelTest, TheLevelIsWonOnTheLastReleaseNotBefore) {
    Load(RowFour("Rr.Gg.Bb"));
    Swipe(0, 4, Right);
    Swipe(3, 4, Right);
    EXPECT_FALSE(Controller().IsWon());
    EXPECT_EQ(Controller().ReleasedSlimes().size(), 2u);
    Swipe(6, 4, Right);
    EXPECT_TRUE(Controller().IsWon());
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_TRUE(log.Contains(LogType::Info, "OnWin"));
    Swipe(7, 4, Left);
    EXPECT_EQ(CellOf(SlimeColor::Blue), IntVector2(7, 4)) << "a won level takes no more swipes";
}

TEST_F(LevelTest, ASlimeStoppingOnABusyCellBouncesAndUndoTakesItBackToWhereTheSwipeBegan) {
    // Red starts at x = 1 with walls at x = 3 and x = 4. The second wall keeps its collider and is
    // needed to stop red inside cell 3, where the first one is still registered.
    Load(RowFour(".R.##..."));
    // A wall without its collider: the slime slides into its cell and finds it busy.
    auto* ghost = session->Scene().GetField()->GetCell(3, 4).CurrentPlaceble();
    ASSERT_NE(ghost, nullptr);
    // The cell gives the interface pointer, so a dynamic_cast is needed to get across to the
    // component and its object.
    dynamic_cast<Platform::Component*>(ghost)->GameObject().GetComponent<Platform::Collider2D>()->SetEnabled(
        false);
    host().RunFrame();

    Swipe(1, 4, Right);
    // Red is sent left from cell 3 and meets nothing at x = 1, so it runs on to the edge at x = 0.
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4)) << "sent back the way it came, past its start";
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1) << "the bounce itself records no step";

    Controller().UndoStep();
    host().RunFrame();
    auto* red = dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(&SlimeOf(SlimeColor::Red));
    // Undo goes by the start of the swipe and not by the bounce, and it has to move the cell entry
    // along with the slime: (1, 4) holds red again and (0, 4) is free.
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(1, 4)) << "back where the swipe began";
    EXPECT_EQ(session->Scene().GetField()->GetCell(1, 4).CurrentPlaceble(), red);
    EXPECT_EQ(session->Scene().GetField()->GetCell(0, 4).CurrentPlaceble(), nullptr);
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 0);
}

TEST_F(LevelTest, DisposingTwiceDoesNoHarmAndEndsTheSwipes) {
    Load(RowFour("R......."));
    Controller().Dispose();
    Controller().Dispose();
    Swipe(0, 4, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 4));
}

TEST_F(FieldSceneTest, InitCountsTheSweetsOfEachColourOneByOne) {
    auto& red1 = Spawn("FieldElements/Exit/Red", 1, 1);
    auto& green = Spawn("FieldElements/Exit/Green", 2, 1);
    auto& red2 = Spawn("FieldElements/Exit/Red", 3, 1);
    host.RunFrame();
    std::vector<Oozeway::Logic::GameField::Exit*> exits;
    for (auto* object : {&red1, &green, &red2}) {
        exits.push_back(object->GetComponentInChildren<Oozeway::Logic::GameField::Exit>());
    }
    Oozeway::Logic::GameField::Field field(8, 9, root.GetTransform(), nullptr);
    Oozeway::Logic::LevelController controller(
        ::Logic::LevelGeneration::FieldData{}, &field, {}, exits, nullptr,
        static_cast<Oozeway::Logic::StarRating::StarController*>(nullptr));
    std::vector<std::pair<SlimeColor, int>> sweets;
    // Must be subscribed before Init, which raises the event while it counts.
    controller.SweetsChanged += Platform::Delegate<void(SlimeColor, int)>(
        [&](SlimeColor color, int left) { sweets.emplace_back(color, left); });
    controller.Init();
    // One event comes for each exit in list order, carrying the running count of its colour: the
    // second red exit reports 2 after green has reported 1.
    EXPECT_EQ(sweets, (std::vector<std::pair<SlimeColor, int>>{
                          {SlimeColor::Red, 1}, {SlimeColor::Green, 1}, {SlimeColor::Red, 2}}));
}
