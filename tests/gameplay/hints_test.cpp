/*
 * Checks how a level's hints are read, paged and shown over a level in play, and how closing them
 * gives the field back. Most tests load a small level, change it with swipes, then open, page and
 * close the hints and compare slime positions, active flags and cells with what play had left. The
 * rule behind them is that a hint only lays a picture over the field by moving slimes and hiding
 * items, while the controller and the cells keep the real state. One test works without a level
 * and checks how item indexes become object references.
 */
#include "full_level_fixture.h"
#include "gameplay/elements/destroyable_obstacle.h"
#include "gameplay/elements/exit.h"

#include <utility>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::SlimeColor;

namespace {

/// Red at (0, 0) below its sweet at (0, 3) (item 2), green at (7, 0) below its sweet at (7, 8) (item 3),
/// with three hints along the solution.
Logic::LevelGeneration::FieldData HintedLevel() {
    // The first string is row y = 0, so the rows run from the bottom up. Items are numbered in
    // that order, left to right: red slime 0, green slime 1, red sweet 2, green sweet 3, which are
    // the numbers the hints below use.
    auto level = FullLevelTest::Picture(Rows({"R......G", "........", "........", "r.......", "........",
                                              "........", "........", "........", ".......g"}));
    level.Hints = {
        {"Start", {{SlimeColor::Red, {0, 0}, {}}, {SlimeColor::Green, {7, 0}, {}}}},
        {"Red eats", {{SlimeColor::Red, {0, 3}, {2}}, {SlimeColor::Green, {7, 0}, {}}}},
        {"Green eats", {{SlimeColor::Green, {7, 8}, {2, 3}}}},
    };
    return level;
}

} // namespace

TEST_F(FullLevelTest, HintsPageWithinTheirRangeAndReportTheHintShown) {
    ASSERT_TRUE(Load(HintedLevel()));
    Oozeway::Logic::HintsService& service = *hints;
    ASSERT_EQ(service.HiintsCount(), 3) << "read from the level file";
    std::vector<std::pair<int, std::string>> switched;
    // The delegate has a name so that the same one can be handed to -= at the end. Its lambda
    // refers to the local vector, so the subscription must not outlast this test body.
    Platform::Delegate<void(int, std::string)> record(
        [&](int i, std::string t) { switched.emplace_back(i, t); });
    service.HintSwitched += record;

    service.ShowHints();
    service.SwitchHint(true);
    service.SwitchHint(true);
    // The service already stands on hint 2, the last one, so it stays there but still reports it.
    // The third step back does the same at hint 0, which is why both ends appear twice in the
    // expected list.
    service.SwitchHint(true);
    service.SwitchHint(false);
    service.SwitchHint(false);
    service.SwitchHint(false);
    std::vector<std::pair<int, std::string>> expected{{0, "Start"},      {1, "Red eats"}, {2, "Green eats"},
                                                      {2, "Green eats"}, {1, "Red eats"}, {0, "Start"},
                                                      {0, "Start"}};
    EXPECT_EQ(switched, expected);
    // Moves off hint 0 before closing, so that a reopening which started over would report 0
    // instead of 1.
    service.SwitchHint(true);
    service.HideHints();
    service.ShowHints();
    EXPECT_EQ(switched.back().first, 1) << "the hints open again where they were left";
    service.HintSwitched -= record;
}

TEST_F(FullLevelTest, ClosingTheHintsPutsTheSlimesBackAndKeepsWhatThePlayDestroyed) {
    ASSERT_TRUE(Load(HintedLevel()));
    // The Exit component sits on a child object, so the sweet as a whole is the parent's object.
    // Both references are taken before the swipe, while the red sweet is still on the field.
    auto sweetObject = [this](int x, int y) -> Platform::SceneObject& {
        return At<Oozeway::Logic::GameField::Exit>(x, y)->GetTransform().Parent()->GameObject();
    };
    Platform::SceneObject& redSweet = sweetObject(0, 3);
    Platform::SceneObject& greenSweet = sweetObject(7, 8);
    Swipe(0, 0, Up); // red eats its sweet during play: the sweet's object goes
    ASSERT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
    ASSERT_FALSE(redSweet.ActiveSelf());
    // Red now rests at (0, 3), where it ate, and green still at (7, 0). These play positions
    // differ from what the hints show, so a restore that did nothing would be noticed.
    Platform::Vector3 redBefore = SlimeOf(SlimeColor::Red).GetTransform().Position();
    Platform::Vector3 greenBefore = SlimeOf(SlimeColor::Green).GetTransform().Position();
    Platform::SceneObject& blocker = *Initializer().inputBlocker.Get();

    Oozeway::Logic::HintsService& service = *hints;
    service.ShowHints();
    EXPECT_TRUE(blocker.ActiveSelf());
    // Play left red at (0, 3), but hint 0 puts it back at (0, 0) and lists no items to hide, so
    // even the sweet that is already eaten has to appear again.
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 0)) << "hint 0 shows the start";
    EXPECT_TRUE(redSweet.ActiveSelf()) << "a hint before the sweet was eaten shows it";
    service.SwitchHint(true);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 3));
    EXPECT_FALSE(redSweet.ActiveSelf());
    service.SwitchHint(true);
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(7, 8));
    EXPECT_FALSE(greenSweet.ActiveSelf());
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 3)) << "a slime the hint does not name stays";

    service.HideHints();
    EXPECT_EQ(SlimeOf(SlimeColor::Red).GetTransform().Position(), redBefore)
        << "back where it stood before the first hint moved it";
    EXPECT_EQ(SlimeOf(SlimeColor::Green).GetTransform().Position(), greenBefore);
    EXPECT_FALSE(blocker.ActiveSelf());
    EXPECT_TRUE(greenSweet.ActiveSelf()) << "hidden by a hint only";
    EXPECT_FALSE(redSweet.ActiveSelf()) << "eaten in play: gone again after closing";
    // The last hint drew green at (7, 8), yet its cell is still (7, 0). The cast turns the slime
    // into the interface pointer the cell holds, so that the two can be compared.
    EXPECT_EQ(GetField().GetCell(7, 0).CurrentPlaceble(),
              dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(&SlimeOf(SlimeColor::Green)))
        << "hints never touch the cells";

    // The service reopens on hint 2, so two steps back lead to hint 0. This second round checks
    // that closing still returns red to its play position and not to a place a hint gave it.
    service.ShowHints();
    service.SwitchHint(false);
    service.SwitchHint(false);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 0));
    service.HideHints();
    EXPECT_EQ(SlimeOf(SlimeColor::Red).GetTransform().Position(), redBefore);

    // Green slides from (7, 0) to its sweet at (7, 8). Red was released before the hints opened,
    // so this is the last release and wins the level.
    Swipe(7, 0, Up);
    EXPECT_TRUE(Controller().IsWon()) << "the level plays on after the hints";
}

TEST(HintData, ItemIndexesFindTheObjectsCreatedForThem) {
    Platform::HeadlessHost host;
    Platform::SceneObject& a = host.GetEngine().CreateObject("a");
    Platform::SceneObject& c = host.GetEngine().CreateObject("c");
    std::vector<Platform::Ref<Platform::SceneObject>> items{Platform::Ref<Platform::SceneObject>(a), nullptr,
                                                            Platform::Ref<Platform::SceneObject>(c)};
    // Entries follow the order of the hint's own list, not that of the items: 2 gives c, 1 gives
    // the empty reference, 0 gives a, and 7 lies past the three items. Keeping the empty entry
    // means code that hides obstacles has to expect a null reference.
    auto hints =
        Oozeway::Logic::HintData::FromLevel({{"t", {{SlimeColor::Blue, {2, 5}, {2, 1, 0, 7}}}}}, items);
    ASSERT_EQ(hints.size(), 1u);
    const auto& hidden = hints[0].colorPosition[0].obstaclesToHide;
    ASSERT_EQ(hidden.size(), 3u) << "an index past the items is dropped";
    EXPECT_EQ(hidden[0].Get(), &c);
    EXPECT_EQ(hidden[1].Get(), nullptr) << "a skipped item stays an empty entry";
    EXPECT_EQ(hidden[2].Get(), &a);
    EXPECT_EQ(hints[0].colorPosition[0].position, IntVector2(2, 5));
}

TEST_F(FullLevelTest, NoSwipeReachesTheLevelWhileTheHintsShowAndClosingRestoresTheField) {
    ASSERT_TRUE(Load(HintedLevel()));
    Oozeway::Logic::HintsService& service = *hints;
    auto& red = SlimeOf(SlimeColor::Red);
    auto* redPlaceable = dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(&red);
    Platform::Vector3 before = red.GetTransform().Position();

    service.ShowHints();
    // Hint 0 shows both slimes where play has them, so these swipes start right on a slime. If
    // they got through, both slimes would eat and the level would be won.
    Swipe(0, 0, Up); // red stands on its hinted cell right below its sweet
    Swipe(7, 0, Up);
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 0) << "no swipe counts while the hints show";
    EXPECT_TRUE(Controller().ReleasedSlimes().empty());
    EXPECT_FALSE(Controller().IsWon());
    service.HideHints();

    EXPECT_EQ(red.GetTransform().Position(), before);
    EXPECT_EQ(GetField().GetCell(0, 0).CurrentPlaceble(), redPlaceable) << "cells and positions agree";
    Swipe(0, 0, Up);
    Swipe(7, 0, Up);
    EXPECT_TRUE(Controller().IsWon()) << "swipes reach the level again once the hints close";
}

TEST_F(FullLevelTest, ClosingTheHintsLeavesWhatUndoBroughtBack) {
    // Red breaks the wall on its second bump, which undo takes back; the hint hides nothing.
    auto level = Picture(Rows({"........", "........", "........", "........", "R..1....", "........",
                               "........", "........", ".......r"}));
    level.Hints = {{"Red", {{SlimeColor::Red, {0, 4}, {}}}}};
    ASSERT_TRUE(Load(level));
    auto* wall = At<Oozeway::Logic::GameField::DestroyableObstacle>(3, 4);
    ASSERT_NE(wall, nullptr);
    // Red stops at (2, 4) before the wall at (3, 4), goes back to the left edge, and bumps the
    // wall a second time. Its sweet is far away at (7, 8), so the level is not won on the way.
    Swipe(0, 4, Right);
    Swipe(2, 4, Left);
    Swipe(0, 4, Right);
    ASSERT_FALSE(wall->GameObject().ActiveSelf()) << "broken on the second bump";
    Controller().UndoStep();
    host().RunFrame();
    ASSERT_TRUE(wall->GameObject().ActiveSelf()) << "undo brings it back";
    // Closing the hints takes away again what play destroyed, as the eaten sweet shows in the test
    // above. After the undo the wall must therefore no longer count as destroyed.
    EXPECT_TRUE(Controller().DestroyableObstacles().empty())
        << "the level's destroyed objects are true to the field";

    hints->ShowHints();
    hints->HideHints();
    EXPECT_TRUE(wall->GameObject().ActiveSelf()) << "closing the hints does not take it away again";
    Swipe(0, 4, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(2, 4)) << "it stops red as a wall";
}
