/*
 * Checks how walls, sweets, stars, traps and black holes react when a slime reaches them, and
 * which pictures walls and traps choose. The LevelTest cases load a single row at y = 4 and drive
 * it with swipes, reading the outcome from the controller. The FieldSceneTest cases spawn
 * templates or build objects directly and advance the host themselves, so a frame must run before
 * a spawned slime is moved. Local delegates and probes record deaths and animator values for the
 * assertions.
 */
#include "gameplay/elements/destroyable_obstacle.h"
#include "gameplay/elements/display_services.h"
#include "gameplay/elements/exit.h"
#include "gameplay/elements/obstacle.h"
#include "gameplay/elements/star.h"
#include "gameplay/elements/trap.h"
#include "gameplay/states/state.h"
#include "level_fixture.h"
#include "platform/core/random.h"
#include "platform/render/image.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Oozeway::Testing;
using namespace Oozeway::Logic::GameField;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::Slimes::Slime;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::View::Gui::LoseReason;
using Platform::Vector2;

namespace {

/// Records the animator parameters a state sets.
class AnimatorProbe final : public Platform::Component, public Oozeway::Logic::States::IAnimator {
public:
    // One entry per write, so a test can check how often the state was set as well as its values.
    std::vector<int> states;
    void SetInteger(std::string_view parameter, int value) override {
        // Writes to other parameters are dropped, which keeps the recorded list comparable with
        // plain state numbers.
        if (parameter == "State") {
            states.push_back(value);
        }
    }
};

} // namespace

TEST_F(LevelTest, ABreakableWallCountsBumpsAndShowsItsDamagePictures) {
    struct Case {
        int lives;
        std::vector<std::string> pictures;
        std::vector<std::string> shown; // after each bump that leaves it standing
    };
    // The pictures are matched from the end: the last bump the wall survives shows the last one.
    // Two lives with three pictures give p1, p2, skipping p0; three lives with two pictures hold
    // p0 for two bumps, then show p1.
    for (const Case& c :
         {Case{2, {"p0", "p1", "p2"}, {"p1", "p2"}}, Case{3, {"p0", "p1"}, {"p0", "p0", "p1"}}}) {
        SCOPED_TRACE(c.lives);
        Load(RowFour("R...2..."));
        auto* wall = session->Scene().FieldRoot()->GetComponentInChildren<DestroyableObstacle>();
        ASSERT_NE(wall, nullptr);
        wall->lives = c.lives;
        wall->destroyedSprites = c.pictures;
        std::vector<std::string> shown;
        for (std::size_t bump = 0; bump < c.shown.size(); ++bump) {
            // The first swipe carries red from x = 0 to x = 3, right before the wall at x = 4.
            // Later swipes start there and bump without moving it.
            Swipe(bump == 0 ? 0 : 3, 4, Right);
            EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4));
            ASSERT_TRUE(wall->GameObject().ActiveSelf());
            shown.push_back(wall->image->SpritePath());
            EXPECT_EQ(Controller().DestroyableObstacles().size(), 0u);
        }
        EXPECT_EQ(shown, c.shown);
        // The loop used up one bump per life, so this is bump number lives + 1, the third or the
        // fourth.
        Swipe(3, 4, Right);
        EXPECT_FALSE(wall->GameObject().ActiveSelf()) << "the bump past the last life breaks it";
        EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 4)) << "it stands in front of the gap";
        EXPECT_EQ(Controller().DestroyableObstacles(), std::vector<IPlaceable*>{wall});
        Swipe(3, 4, Right);
        EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 4)) << "the next swipe passes through";
    }
}

TEST_F(LevelTest, AnExitOfAnotherColourStaysAndOfItsOwnColourIsEaten) {
    Load(RowFour("R..g...G"));
    auto* exit = session->Scene().FieldRoot()->GetComponentInChildren<Exit>();
    Swipe(0, 4, Right);
    // The green sweet at x = 3 acts as a wall for red, which therefore stops at x = 2.
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(2, 4));
    EXPECT_TRUE(exit->IsObstacle());
    EXPECT_TRUE(exit->GameObject().ActiveInHierarchy());

    Swipe(7, 4, Left);
    EXPECT_FALSE(exit->IsObstacle());
    // The exit lies inside an Obstacle object, and it is this enclosing wall piece that gets
    // switched off.
    EXPECT_FALSE(exit->GameObject().GetComponentInParent<Obstacle>()->GameObject().ActiveSelf())
        << "the wall piece vanished";
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(3, 4)) << "put on the exit point";
    EXPECT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Green});
}

TEST_F(LevelTest, AStarIsCountedOnceAndVanishesWithoutAStarsView) {
    Load(RowFour("R..*...."));
    auto* star = session->Scene().FieldRoot()->GetComponentInChildren<Star>();
    Swipe(0, 4, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 4)) << "a star is passed into, not stopped at";
    EXPECT_EQ(Controller().Stars(), 1);
    EXPECT_FALSE(star->GameObject().ActiveSelf());
    // Calls the handler directly, because the vanished star can no longer be reached by a swipe in
    // the ordinary way.
    star->OnEnter(SlimeOf(SlimeColor::Red).GameObject());
    EXPECT_EQ(Controller().Stars(), 1) << "entered again, it is not counted again";
}

TEST_F(LevelTest, ASlimeOnATrapIsDrawnUnderTheSpikesAtItsCentreAndDies) {
    Load(RowFour("R..x...."));
    auto* trap = session->Scene().FieldRoot()->GetComponentInChildren<Trap>();
    std::vector<LoseReason> deaths;
    // The delegate captures the local list by reference, so the swipe that raises the event has to
    // happen within this test.
    SlimeOf(SlimeColor::Red).Died() +=
        Platform::Delegate<void(LoseReason)>([&](LoseReason reason) { deaths.push_back(reason); });
    Swipe(0, 4, Right);
    EXPECT_EQ(deaths, std::vector<LoseReason>{LoseReason::DieOnSpikes});
    EXPECT_TRUE(Platform::Approximately(SlimeOf(SlimeColor::Red).GetTransform().Position(),
                                        trap->GetTransform().Position()));
    // A sibling index exactly one below the trap's puts the slime directly beneath the spikes in
    // drawing order.
    EXPECT_EQ(SlimeOf(SlimeColor::Red).GetTransform().GetSiblingIndex(),
              trap->GetTransform().GetSiblingIndex() - 1);
    EXPECT_TRUE(Controller().IsLost());
    EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::DieOnSpikes);
}

TEST_F(FieldSceneTest, ADestroyerIsNotKilledByATrapButRemovesIt) {
    auto& destroyer = SpawnAs<Slime>("FieldElements/SlimeDestroyer", 0, 4);
    auto& trap = SpawnAs<Trap>("FieldElements/Trap", 3, 4);
    int deaths = 0;
    destroyer.Died() += Platform::Delegate<void(LoseReason)>([&](LoseReason) { ++deaths; });
    // Lets the spawned components start before the destroyer is told to move.
    host.RunFrame();
    destroyer.Move({1, 0});
    host.RunUntil([&] { return !destroyer.IsMoving(); }, 200);
    // The trap removes an ordinary slime through the same Died event, so a count of zero shows
    // that the destroyer was not killed, although it ends inactive as well.
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(trap.GameObject().ActiveSelf());
    EXPECT_FALSE(destroyer.GameObject().ActiveSelf());
}

TEST_F(LevelTest, AnEatenSweetFliesToTheSweetsPanelWhenThereIsOne) {
    // Stands in for the sweets panel: it notes each colour asked for and answers with one fixed
    // target point for the flight.
    struct Panel final : ISweetsPanel {
        std::vector<SlimeColor> asked;
        Platform::Vector3 GetViewer(SlimeColor color) override {
            asked.push_back(color);
            return {600, 100, 0};
        }
    };
    Load(RowFour("R..r...."));
    auto panel = std::make_shared<Panel>();
    // Registered after the level is loaded but before the swipe, so the exit has to find the panel
    // without having seen it during loading. The test keeps its own shared pointer to read the
    // requests.
    Framekit::Services::Container::AddOrReplace(panel);
    auto* exit = session->Scene().FieldRoot()->GetComponentInChildren<Exit>();
    // The flying picture and the exit's parent are separate objects: the first must end at the
    // panel while the second is switched off. Both are fetched before the sweet is eaten.
    Platform::SceneObject* picture = exit->tweenElement.Get();
    Platform::SceneObject& exitObject = exit->GetTransform().Parent()->GameObject();
    Swipe(0, 4, Right);
    host().RunSeconds(1.1); // the level is won at once; the flight goes on
    EXPECT_EQ(panel->asked, std::vector<SlimeColor>{SlimeColor::Red});
    EXPECT_TRUE(Platform::Approximately(picture->GetTransform().Position(), {600, 100, 0}));
    EXPECT_FALSE(exitObject.ActiveSelf());
    EXPECT_EQ(Controller().ReleasedSlimes(), std::vector<SlimeColor>{SlimeColor::Red});
}

TEST_F(FieldSceneTest, TheBlackHoleStateReactsLikeTheBlackHole) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Red", 0, 4);
    auto& hole = engine.CreateObject("hole");
    hole.GetTransform().SetPosition({300, 340, 0});
    auto& probe = hole.AddComponent<AnimatorProbe>();
    // The state is a plain object rather than a component, so the test calls Init and OnEnter
    // itself.
    Oozeway::Logic::States::BlackHoleState state;
    state.Init(&probe);
    EXPECT_EQ(probe.states, std::vector<int>{0});
    int deaths = 0;
    slime.Died() += Platform::Delegate<void(LoseReason)>([&](LoseReason) { ++deaths; });
    host.RunFrame();
    slime.Move({1, 0});
    // One frame of movement ensures the slime is caught while under way, not at rest.
    host.RunFrame();
    state.OnEnter(slime.GameObject(), hole.GetTransform());
    // Right after entry the slime already sits at the hole's position but still counts as moving;
    // death and the end of the movement come only once time has passed.
    EXPECT_TRUE(slime.IsMoving()) << "falling";
    EXPECT_TRUE(Platform::Approximately(slime.GetTransform().Position(), {300, 340, 0}));
    host.RunSeconds(1.1);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(slime.IsMoving());
}

TEST_F(FieldSceneTest, WallPicturesComeFromTheObstacleFolder) {
    auto& wall = SpawnAs<Obstacle>("FieldElements/Obstacle", 0, 0);
    auto* image = wall.GameObject().GetComponent<Platform::Image>();
    for (int index : {37, 1}) {
        // Clearing the sprite each round keeps the picture left by index 37 from satisfying the
        // check for index 1.
        image->SetSprite("");
        wall.SetImageByLevelIndex(index);
        EXPECT_EQ(image->SpritePath(), "Obstacle/A");
    }
    // Zero selects the picture named None, while 7 is used as the file name itself.
    wall.SetImage(0);
    EXPECT_EQ(image->SpritePath(), "Obstacle/None");
    wall.SetImage(7);
    EXPECT_EQ(image->SpritePath(), "Obstacle/7");
}

TEST_F(FieldSceneTest, ATrapPicksOneOfFiveSpikePicturesWhenItStarts) {
    // A fixed seed makes the draws repeat from run to run, so the range check below cannot fail by
    // chance.
    Platform::Random::InitState(7);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        auto& trap = Spawn("FieldElements/Trap", i % 8, i / 8);
        // The probe must be attached before the first frame, because the trap sets its state when
        // it starts.
        auto& probe = trap.AddComponent<AnimatorProbe>();
        host.RunFrame();
        ASSERT_EQ(probe.states.size(), 1u);
        seen.push_back(probe.states[0]);
    }
    // The minimum and maximum over 40 traps show that both ends of 1 to 5 are reached and never
    // exceeded.
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 5);
}
