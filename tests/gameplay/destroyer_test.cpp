/*
 * Places a destroyer slime on a loaded level by tapping an armed creator, then swipes it and
 * checks what it destroys, that it is spent, and that the level can still be won. Load has to come
 * first, because it builds the scene and fills the creator and session used everywhere else.
 * Results are read from the level controller, from the field's cells and from the active flags of
 * scene objects. Objects to be checked after a swipe are looked up before it.
 */
#include "full_level_fixture.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/slimes/slime_destroyer.h"

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::GameField::Obstacle;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Logic::Slimes::SlimeDestroyer;

using Oozeway::Play::LevelScene;

namespace {

struct DestroyerTest : FullLevelTest {
    int created = 0;
    // Kept as a member so that the very delegate added to SlimeCreated can be handed back for
    // removal.
    Platform::Delegate<void()> onCreated{[this] { ++created; }};

    /// Arms the creator and taps at cell (x, y) of the field (screen and world points coincide).
    SlimeDestroyer* Place(int x, int y) {
        // Arming is needed before each placement, since a tap that creates a destroyer also
        // disarms the creator.
        creator->SetIsCreatorActive(true);
        Platform::PointerEventData tap;
        tap.position = Oozeway::Play::LevelScene::CellCentre(x, y);
        creator->OnPointerClick(tap);
        host().RunFrame();
        return DestroyerAt(x, y);
    }
    // Finds a destroyer by the position of its transform, because it is not registered on a cell.
    // Inactive destroyers are not filtered out, and null is returned when none lies in that cell.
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
    // With cells of 80 units, (130, 50) falls in cell (1, 0) but off its centre, which is at (120,
    // 40), so the position checks below prove the snapping.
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
    creator->SlimeCreated -= onCreated;
}

TEST_F(DestroyerTest, ItDestroysTheWallItReachesAndVanishesInOneStepThatUndoTakesBack) {
    // Rows are listed from y = 0 upward, so the wall is at (3, 2), in the row where the destroyer
    // is placed.
    ASSERT_TRUE(Load(Picture(Rows({"R......r", "........", "...#...."}))));
    ASSERT_NE(Place(0, 2), nullptr);
    Obstacle* wall = At<Obstacle>(3, 2);
    ASSERT_NE(wall, nullptr);
    Swipe(0, 2, Right);
    EXPECT_FALSE(wall->GameObject().ActiveSelf()) << "the wall three cells away is destroyed";
    // This shows only that it left its starting cell; the loop below looks at the active flag, as
    // a spent destroyer may still be listed.
    EXPECT_EQ(DestroyerAt(0, 2), nullptr);
    bool anyActive = false;
    for (auto* slime : Controller().Slimes()) {
        anyActive = anyActive ||
                    (dynamic_cast<SlimeDestroyer*>(slime) && slime->Transform().GameObject().ActiveSelf());
    }
    EXPECT_FALSE(anyActive) << "the destroyer is spent";
    // Placing the destroyer adds no step: the swipe alone accounts for the count of 1.
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    EXPECT_FALSE(Controller().IsLost());

    Controller().UndoStep();
    EXPECT_TRUE(wall->GameObject().ActiveSelf()) << "undo brings the wall back";
    // The active flag alone would not show that the wall blocks again, so the cell's own record is
    // checked too.
    EXPECT_EQ(GetField().GetCell(3, 2).CurrentPlaceble(),
              dynamic_cast<Oozeway::Logic::GameField::IPlaceable*>(wall));

    Swipe(0, 0, Right);
    EXPECT_TRUE(Controller().IsWon()) << "swipes still reach the other slimes";
}

TEST_F(DestroyerTest, AgainstASlimeItStopsAndVanishesWithoutDestroyingAnything) {
    ASSERT_TRUE(Load(Picture(Rows({"........", "G......g", "........", "R......r"}))));
    SlimeDestroyer* destroyer = Place(0, 6);
    ASSERT_NE(destroyer, nullptr);
    Swipe(0, 6, Down);
    EXPECT_FALSE(destroyer->GameObject().ActiveSelf()) << "spent where it stopped, in front of green";
    EXPECT_EQ(GetField().GetCell(0, 2).CurrentPlaceble(), nullptr) << "its cell is emptied";
    EXPECT_TRUE(SlimeOf(SlimeColor::Green).GameObject().ActiveSelf());
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(0, 1));
    EXPECT_FALSE(Controller().IsLost());
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    // An obstacle enters this list when it is broken, so an empty list means that the swipe broke
    // none.
    EXPECT_TRUE(Controller().DestroyableObstacles().empty()) << "nothing destroyed";
}

TEST_F(DestroyerTest, ALevelWithADestroyerAddedIsWonByItsOwnColours) {
    ASSERT_TRUE(Load(Picture(Rows({"R......r", "G......g"}))));
    // This destroyer is never swiped, so the win below shows that an unspent one does not hold the
    // level open.
    ASSERT_NE(Place(3, 5), nullptr);
    Swipe(0, 0, Right);
    EXPECT_FALSE(Controller().IsWon());
    Swipe(0, 1, Right);
    EXPECT_TRUE(Controller().IsWon());
}

TEST_F(DestroyerTest, ItDestroysTheWallOrTrapItReachesButNeverASweetOrABlackHole) {
    // Pairs a picture character with whether the object it creates must be inactive after the
    // destroyer reaches it.
    struct Case {
        const char* what;
        char target;
        bool destroyed;
    };
    for (const Case& c : {Case{"a sweet", 'r', false}, Case{"a wall", '#', true}, Case{"a trap", 'x', true},
                          Case{"a black hole", '@', false}}) {
        SCOPED_TRACE(c.what);
        // The question mark at index 3 is only a placeholder for the target. The row lies at y =
        // 2, so a destroyer starting at (0, 2) meets the target at (3, 2).
        std::string row = "...?....";
        row[3] = c.target;
        // Red's own sweet is the target in the first case; otherwise red wins along the bottom row.
        bool sweet = c.target == 'r';
        ASSERT_TRUE(
            Load(Picture(Rows({sweet ? "........" : "R......r", "........", row, "........", "........",
                               "........", "........", "........", sweet ? "...R...." : "........"}))));
        ASSERT_NE(Place(0, 2), nullptr);
        // Both branches are cast to Component to give the conditional a single type.
        Platform::Component* element =
            sweet ? static_cast<Platform::Component*>(At<Oozeway::Logic::GameField::Exit>(3, 2))
                  : static_cast<Platform::Component*>(At<Oozeway::Logic::GameField::Placeable>(3, 2));
        ASSERT_NE(element, nullptr);
        // A sweet's Exit component sits below the object that is switched off when the sweet is
        // eaten, so the parent is the one to watch.
        Platform::SceneObject& object =
            sweet ? element->GetTransform().Parent()->GameObject() : element->GameObject();

        Swipe(0, 2, Right);
        EXPECT_EQ(object.ActiveSelf(), !c.destroyed);
        EXPECT_FALSE(Controller().IsLost());
        for (auto* slime : Controller().Slimes()) {
            EXPECT_FALSE(dynamic_cast<SlimeDestroyer*>(slime) && slime->Transform().GameObject().ActiveSelf())
                << "the destroyer is spent";
        }
        // In the sweet case red drops from (3, 8) down column 3 to its sweet at (3, 2), which must
        // have survived. In the other cases it runs from (0, 0) to (7, 0).
        Swipe(sweet ? 3 : 0, sweet ? 8 : 0, sweet ? Down : Right);
        EXPECT_TRUE(Controller().IsWon()) << "the level can still be won";
    }
}
