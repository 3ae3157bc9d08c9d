/*
 * Plays the destroyer, a slime the player adds to a running level, on small levels drawn as text.
 * A test loads a picture, arms the creator and taps through `Place`, swipes, and then looks at the
 * field, the step counter and whether the level is won. The last test also feeds the moves the
 * game recorded to the rules library and compares both results. In the pictures the first string
 * is the bottom row, y = 0, so Up raises y.
 */
#include "full_level_fixture.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "rules/board.h"
#include "rules/level_design.h"
#include "rules/played_level.h"

#include <algorithm>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::GameField::Obstacle;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Logic::Slimes::SlimeDestroyer;

using Oozeway::Play::LevelScene;

namespace {

struct DestroyerTest : FullLevelTest {
    int created = 0;
    // Kept as a member so that the same delegate can be subscribed and later removed.
    Platform::Delegate<void()> onCreated{[this] { ++created; }};

    /// Arms the creator and taps at cell (x, y) of the field (screen and world points coincide).
    SlimeDestroyer* Place(int x, int y) {
        // The creator ignores taps until it is armed, and a tap that creates disarms it, so each
        // placement arms it anew.
        creator->SetIsCreatorActive(true);
        Platform::PointerEventData tap;
        tap.position = Oozeway::Play::LevelScene::CellCentre(x, y);
        creator->OnPointerClick(tap);
        host().RunFrame();
        return DestroyerAt(x, y);
    }
    // Searches the controller's slimes by position, because a freshly placed destroyer is not
    // registered on a cell and `GetCell` would not show it. Whether the slime is active is not
    // checked.
    SlimeDestroyer* DestroyerAt(int x, int y) {
        for (auto* slime : Controller().Slimes()) {
            if (auto* d = dynamic_cast<SlimeDestroyer*>(slime);
                d && GetField().GetCellPosition(d->GetTransform().Position().XY()) == IntVector2(x, y)) {
                return d;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DestroyerTest, ATapWhileArmedCreatesOneOnTheTappedCellsCentreAndDisarms) {
    ASSERT_TRUE(Load(Picture(Rows({"R......r"}))));
    creator->SlimeCreated += onCreated;
    Platform::PointerEventData tap;
    // A point given from the field's origin and not from a cell's centre: it must count as cell
    // (1, 0), and the destroyer must still land on that cell's centre.
    tap.position = Oozeway::Play::LevelScene::FIELD_ORIGIN + Platform::Vector2{130, 50};
    creator->OnPointerClick(tap);
    EXPECT_EQ(created, 0) << "disarmed: ignored";
    creator->SetIsCreatorActive(true);
    creator->OnPointerClick(tap);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(creator->IsCreatorActive());
    SlimeDestroyer* destroyer = DestroyerAt(1, 0);
    ASSERT_NE(destroyer, nullptr) << "taken into the level";
    Platform::Vector2 centre = Oozeway::Play::LevelScene::CellCentre(1, 0);
    EXPECT_FLOAT_EQ(destroyer->GetTransform().Position().x, centre.x);
    EXPECT_FLOAT_EQ(destroyer->GetTransform().Position().y, centre.y);
    EXPECT_EQ(GetField().GetCell(1, 0).CurrentPlaceble(), nullptr) << "it stands on no cell";
    // The delegate belongs to the fixture, so it is taken off before the test ends.
    creator->SlimeCreated -= onCreated;
}

TEST_F(DestroyerTest, ItDestroysTheWallItReachesAndVanishesInOneStepThatUndoTakesBack) {
    ASSERT_TRUE(Load(Picture(Rows({"R......r", "........", "...#...."}))));
    ASSERT_NE(Place(0, 2), nullptr);
    Obstacle* wall = At<Obstacle>(3, 2);
    ASSERT_NE(wall, nullptr);
    Swipe(0, 2, Right);
    EXPECT_FALSE(wall->GameObject().ActiveSelf()) << "the wall three cells away is destroyed";
    EXPECT_EQ(DestroyerAt(0, 2), nullptr);
    // Looks through all slimes and not at one cell, since the destroyer has left (0, 2) by now.
    bool anyActive = false;
    for (auto* slime : Controller().Slimes()) {
        anyActive = anyActive ||
                    (dynamic_cast<SlimeDestroyer*>(slime) && slime->Transform().GameObject().ActiveSelf());
    }
    EXPECT_FALSE(anyActive) << "the destroyer is spent";
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    EXPECT_FALSE(Controller().IsLost());

    // One undo has to restore both sides of the wall: the active object and its entry in the cell.
    // If either were missing, it would be visible without blocking, or the other way round.
    Controller().UndoStep();
    EXPECT_TRUE(wall->GameObject().ActiveSelf()) << "undo brings the wall back";
    EXPECT_EQ(GetField().GetCell(3, 2).CurrentPlaceble(),
              dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(wall));

    // Red slides along the free bottom row from x = 0 to its sweet at x = 7.
    Swipe(0, 0, Right);
    EXPECT_TRUE(Controller().IsWon()) << "swipes still reach the other slimes";
}

TEST_F(DestroyerTest, AgainstASlimeItStopsAndVanishesWithoutDestroyingAnything) {
    ASSERT_TRUE(Load(Picture(Rows({"........", "G......g", "........", "R......r"}))));
    SlimeDestroyer* destroyer = Place(0, 6);
    ASSERT_NE(destroyer, nullptr);
    // From y = 6 it slides through 5, 4 and 3 to 2 and stops there, because green stands at (0,
    // 1). That cell must be empty afterwards, or a spent destroyer would go on blocking it.
    Swipe(0, 6, Down);
    EXPECT_FALSE(destroyer->GameObject().ActiveSelf()) << "spent where it stopped, in front of green";
    EXPECT_EQ(GetField().GetCell(0, 2).CurrentPlaceble(), nullptr) << "its cell is emptied";
    EXPECT_TRUE(SlimeOf(SlimeColor::Green).GameObject().ActiveSelf());
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(0, 1));
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    EXPECT_TRUE(Controller().DestroyableObstacles().empty()) << "nothing destroyed";
}

TEST_F(DestroyerTest, ALevelWithADestroyerAddedIsWonByItsOwnColours) {
    ASSERT_TRUE(Load(Picture(Rows({"R......r", "G......g"}))));
    ASSERT_NE(Place(3, 5), nullptr);
    // Red alone does not win while green is still out. The destroyer waiting at (3, 5) has no
    // sweet and must not hold up the win after green's swipe.
    Swipe(0, 0, Right);
    EXPECT_FALSE(Controller().IsWon());
    Swipe(0, 1, Right);
    EXPECT_TRUE(Controller().IsWon());
}

TEST_F(DestroyerTest, ItDestroysTheWallOrTrapItReachesButNeverASweetOrABlackHole) {
    struct Case {
        const char* what;
        char target;
        bool destroyed;
    };
    for (const Case& c : {Case{"a sweet", 'r', false}, Case{"a wall", '#', true}, Case{"a trap", 'x', true},
                          Case{"a black hole", '@', false}}) {
        SCOPED_TRACE(c.what);
        std::string row = "...?....";
        // The target replaces the question mark at x = 3, so the destroyer placed at (0, 2) runs
        // into it along the third row.
        row[3] = c.target;
        // Red's own sweet is the target in the first case; otherwise red wins along the bottom row.
        bool sweet = c.target == 'r';
        ASSERT_TRUE(
            Load(Picture(Rows({sweet ? "........" : "R......r", "........", row, "........", "........",
                               "........", "........", "........", sweet ? "...R...." : "........"}))));
        ASSERT_NE(Place(0, 2), nullptr);
        // A sweet is fetched as an `Exit`, the other targets as a `Placeable`. For the sweet it is
        // the parent's object whose active state is checked.
        Platform::Component* element =
            sweet ? static_cast<Platform::Component*>(At<Oozeway::Logic::GameField::Exit>(3, 2))
                  : static_cast<Platform::Component*>(At<Oozeway::Logic::GameField::Placeable>(3, 2));
        ASSERT_NE(element, nullptr);
        Platform::SceneObject& object =
            sweet ? element->GetTransform().Parent()->GameObject() : element->GameObject();

        Swipe(0, 2, Right);
        EXPECT_EQ(object.ActiveSelf(), !c.destroyed);
        EXPECT_FALSE(Controller().IsLost());
        // Holds in all four cases: the destroyer is used up even where its target survives.
        for (auto* slime : Controller().Slimes()) {
            EXPECT_FALSE(dynamic_cast<SlimeDestroyer*>(slime) && slime->Transform().GameObject().ActiveSelf())
                << "the destroyer is spent";
        }
        // With the sweet as target, red starts at (3, 8) and drops to (3, 2), which works only if
        // the sweet is still there. In the other cases red crosses the bottom row.
        Swipe(sweet ? 3 : 0, sweet ? 8 : 0, sweet ? Down : Right);
        EXPECT_TRUE(Controller().IsWon()) << "the level can still be won";
    }
}

namespace {

/// A destroyer put on (x, y), or a swipe of whatever stands there.
struct Action {
    // When `place` is false, a negative `x` stands for undo, as in the entry `{false, -1, -1,
    // {}}`; otherwise the action is a swipe from the cell.
    bool place;
    int x;
    int y;
    Platform::Vector2 direction;
};

Action PlaceAt(int x, int y) {
    return {true, x, y, {}};
}
Action SwipeAt(int x, int y, Platform::Vector2 direction) {
    return {false, x, y, direction};
}

// `moves` is the exact text the game must record: `destroyer:x,y` for a placement, `x,y:` with a
// direction letter for a swipe, and `undo`. `steps` counts what is left after undoing.
struct AgreementCase {
    const char* rule;
    std::vector<std::string> rows;
    std::vector<Action> actions;
    const char* moves;
    int steps;
};

} // namespace

// The destroyer as the game plays it and as the backend's replay does, on the same level file: the game's
// recorded moves win there in the steps and stars the game counts.
TEST_F(DestroyerTest, TheReplayOfItsMovesAgreesWithTheGame) {
    // Placing costs no step, and neither does a swipe that leaves the slime in its cell. In the
    // first case the destroyer moves from x = 1 to 2 and red from 0 to 7: two steps. In the second
    // the wall is adjacent, so red's slide is the single one. In the last, undo takes back the
    // first step, and the second destroyer, red and green make three, though the recorded text
    // keeps the undone moves.
    const AgreementCase cases[] = {
        {"it takes away the wall it reaches and the slime slides through",
         {"R..#...r"},
         {PlaceAt(1, 0), SwipeAt(1, 0, Right), SwipeAt(0, 0, Right)},
         "destroyer:1,0 1,0:R 0,0:R",
         2},
        {"next to the wall it takes it away without leaving its cell: no step",
         {"R.#....r"},
         {PlaceAt(1, 0), SwipeAt(1, 0, Right), SwipeAt(0, 0, Right)},
         "destroyer:1,0 1,0:R 0,0:R",
         1},
        {"it takes away the trap the slime would die on",
         {"R..x...r"},
         {PlaceAt(1, 0), SwipeAt(1, 0, Right), SwipeAt(0, 0, Right)},
         "destroyer:1,0 1,0:R 0,0:R",
         2},
        {"a slime stops in front of it while it waits, and it is spent against the border",
         {"R......r"},
         {PlaceAt(4, 0), SwipeAt(0, 0, Right), SwipeAt(4, 0, Up), SwipeAt(3, 0, Right)},
         "destroyer:4,0 0,0:R 4,0:U 3,0:R",
         3},
        {"one that waits stops another and stays",
         {"R......r"},
         {PlaceAt(2, 0), PlaceAt(5, 0), SwipeAt(5, 0, Left), SwipeAt(2, 0, Up), SwipeAt(0, 0, Right)},
         "destroyer:2,0 destroyer:5,0 5,0:L 2,0:U 0,0:R",
         3},
        {"undo of its step brings the wall back, and a second one takes it away again",
         {"R..#...r", "G......g"},
         {PlaceAt(1, 0),
          SwipeAt(1, 0, Right),
          {false, -1, -1, {}},
          PlaceAt(1, 0),
          SwipeAt(1, 0, Right),
          SwipeAt(0, 0, Right),
          SwipeAt(0, 1, Right)},
         "destroyer:1,0 1,0:R undo destroyer:1,0 1,0:R 0,0:R 0,1:R",
         3},
    };
    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto level = Picture(Rows(c.rows));
        ASSERT_TRUE(Load(level));
        for (const Action& action : c.actions) {
            if (action.place) {
                ASSERT_NE(Place(action.x, action.y), nullptr);
            } else if (action.x < 0) {
                session->Undo();
            } else {
                Swipe(action.x, action.y, action.direction);
            }
        }
        EXPECT_TRUE(Controller().IsWon());
        EXPECT_EQ(Controller().GetStepCounter().Steps(), c.steps);
        // Compared before the replay, so a wrong recording shows up here as text and not just as a
        // different result below.
        EXPECT_EQ(Controller().PlayedMoves(), c.moves);

        // The replay reads the JSON of the same picture the game loaded, so a difference can't
        // come from two descriptions of the level.
        auto design = Oozeway::Rules::ReadLevelFile(level.ToJson());
        ASSERT_TRUE(design.Ok()) << design.ErrorMessage();
        const auto board = Oozeway::Rules::Board::Build(design.Value());
        ASSERT_TRUE(board.Ok()) << board.ErrorMessage();
        const auto replayed = Oozeway::Rules::ReplayPlayed(board.Value(), Controller().PlayedMoves());
        ASSERT_TRUE(replayed.Ok()) << replayed.ErrorMessage();
        EXPECT_EQ(replayed.Value().steps, Controller().GetStepCounter().Steps());
        // Counts placements, undone ones included: the last case has two, although undo took the
        // first one's step back.
        EXPECT_EQ(replayed.Value().destroyers,
                  std::count_if(c.actions.begin(), c.actions.end(), [](const Action& a) { return a.place; }));
    }
}
