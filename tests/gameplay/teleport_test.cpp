/*
 * Checks the field elements that seize a slime in the middle of a slide: teleports, which hold it
 * and send it on from their partner, and black holes, which shrink it and then kill it. In both
 * cases the slime counts as moving until it is done, which keeps further swipes out. The tests
 * wait for a visible sign, the pause flag or a shrinking scale, and go on from that moment.
 */
#include "gameplay/elements/black_hole.h"
#include "gameplay/elements/teleport.h"
#include "gameplay/elements/teleports_holder.h"
#include "gameplay/slimes/slime_destroyer.h"
#include "gameplay/sound/game_sounds.h"
#include "level_fixture.h"
#include "platform/scene/time.h"

#include <map>
#include <string>
#include <vector>

using namespace Oozeway::Testing;
using Oozeway::Helpers::IntVector2;
using Oozeway::Logic::GameField::IPlaceable;
using Oozeway::Logic::GameField::Teleport;
using Oozeway::Logic::Slimes::Slime;
using Oozeway::Logic::Slimes::SlimeColor;
using Oozeway::Sound::GameSound;
using Oozeway::View::Gui::LoseReason;
using Platform::Delegate;
using Platform::Vector2;
using Platform::Vector3;

namespace {

/// Counts what puzzle play asks the sound to play.
class SoundProbe final : public Platform::Component, public Oozeway::Sound::IGameSounds {
public:
    // A sound that was not played reads as 0, since operator[] creates the missing entry.
    std::map<GameSound, int> played;
    void Play(GameSound sound) override { ++played[sound]; }
    void Stop(GameSound) override {}
    bool IsPlaying(GameSound) const override { return false; }
};

} // namespace

TEST_F(LevelTest, ATeleportPassTakesThreeSecondsAndKeepsTheDirection) {
    // Red enters at (2, 4); the partner at (5, 1) sends it on to the right until the edge at (7,
    // 1).
    Load("........\n"
         "........\n"
         "........\n"
         "........\n"
         "R.P..G..\n"
         "........\n"
         "........\n"
         ".....P..\n"
         "........");
    Slime& red = SlimeOf(SlimeColor::Red);
    Vector2 from = Oozeway::Play::LevelScene::CellCentre(0, 4);
    host().TouchDown(0, from);
    host().RunFrame();
    host().TouchUp(0, from + Right * 60);
    // The teleport freezes the slime through its pause flag, so the flag marks both ends of the
    // pass.
    host().RunUntil([&] { return red.IsPausedOnMove(); }, 120);
    double frozenAt = Platform::Time::TimeSinceStart();

    // Mid-pass: frozen in the entry, still counted as moving, so other swipes are refused.
    host().RunSeconds(1.0);
    EXPECT_TRUE(red.IsMoving());
    // Green stands in the partner's column, so a swipe down, if it were taken, would carry it
    // towards the exit at (5, 1) during the pass.
    Vector2 green = Oozeway::Play::LevelScene::CellCentre(5, 4);
    host().TouchDown(0, green);
    host().RunFrame();
    host().TouchUp(0, green + Down * 60);
    host().RunFrame();
    EXPECT_FALSE(SlimeOf(SlimeColor::Green).IsMoving()) << "no swipe is taken during a pass";

    host().RunUntil([&] { return !red.IsPausedOnMove(); }, 600);
    EXPECT_NEAR(Platform::Time::TimeSinceStart() - frozenAt, 3.0, 0.1);
    session->Settle();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 1)) << "out of the partner, on to the right";
    EXPECT_TRUE(Platform::Approximately(red.GetTransform().LocalScale(), {1, 1, 1}));
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    // Both ends must be enabled again, or the pair would work only once.
    for (auto* teleport : session->Scene().FieldRoot()->GetComponentsInChildren<Teleport>()) {
        EXPECT_TRUE(teleport->IsEnabled());
    }
}

TEST_F(LevelTest, ATeleportWithoutAPartnerIsSlidOver) {
    Load("........\n........\n........\n........\nR..C....\n........\n........\n........\n........");
    auto& sounds = session->Scene().FieldRoot()->AddComponent<SoundProbe>();
    Oozeway::Sound::GameSounds::Set(&sounds);
    Swipe(0, 4, Right);
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(7, 4));
    EXPECT_FALSE(SlimeOf(SlimeColor::Red).IsPausedOnMove());
    EXPECT_EQ(sounds.played[GameSound::TeleportEnterSound], 1);
    EXPECT_EQ(sounds.played[GameSound::TeleportExitSound], 0);
}

TEST_F(FieldSceneTest, TeleportsPairWithTheFirstOtherOfExactlyTheirColour) {
    auto holder = std::make_shared<::Logic::GameField::TeleportsHolder>();
    // The holder must be in the container before the teleports are spawned, as they enter
    // themselves; the list order is then a, b, c.
    Framekit::Services::Container::AddOrReplace(holder);
    auto& a = SpawnAs<Teleport>("FieldElements/Teleport/Pink", 0, 0);
    auto& b = SpawnAs<Teleport>("FieldElements/Teleport/Pink", 1, 0);
    auto& c = SpawnAs<Teleport>("FieldElements/Teleport/Pink", 2, 0);
    auto& other = SpawnAs<Teleport>("FieldElements/Teleport/Cyan", 3, 0);
    auto& offByALittle = SpawnAs<Teleport>("FieldElements/Teleport/Cyan", 4, 0);
    offByALittle.teleportColor.a = 0.999f;
    holder->AddTeleport(a); // registering twice keeps one entry
    // The search takes the first entry other than the one asking, so links need not be mutual: a
    // and b point at each other, while c points at a.
    EXPECT_EQ(holder->GetLinkedTeleport(a), &b);
    EXPECT_EQ(holder->GetLinkedTeleport(b), &a);
    EXPECT_EQ(holder->GetLinkedTeleport(c), &a);
    EXPECT_EQ(holder->GetLinkedTeleport(other), &offByALittle)
        << "registered while it was still cyan: the list is by colour at registration";
    ::Logic::GameField::TeleportsHolder fresh;
    fresh.AddTeleport(other);
    // Registered afresh, the alpha of 0.999 already sets this teleport apart: colours must match
    // exactly, and without a match the link is null.
    fresh.AddTeleport(offByALittle);
    EXPECT_EQ(fresh.GetLinkedTeleport(other), nullptr);
}

TEST_F(LevelTest, ABlackHoleKillsOneSecondLaterWithoutMoveFinished) {
    Load("........\n........\n........\n........\nR..@....\n........\n........\n........\n........");
    Slime& red = SlimeOf(SlimeColor::Red);
    int finished = 0;
    red.MoveFinished() +=
        Delegate<void(Vector3, Vector2, IPlaceable&)>([&](Vector3, Vector2, IPlaceable&) { ++finished; });
    // Starts at -1 so that a death that never comes fails the time check below.
    double diedAt = -1;
    red.Died() += Delegate<void(LoseReason)>([&](LoseReason) { diedAt = Platform::Time::TimeSinceStart(); });
    Vector2 from = Oozeway::Play::LevelScene::CellCentre(0, 4);
    host().TouchDown(0, from);
    host().RunFrame();
    host().TouchUp(0, from + Right * 60);
    host().RunFrame();
    auto* hole = session->Scene().FieldRoot()->GetComponentInChildren<Oozeway::Logic::GameField::BlackHole>();
    // The first frame with a scale below 1 marks the moment the hole takes the slime; by then its
    // position is already the hole's.
    host().RunUntil([&] { return red.GetTransform().LocalScale().x < 1; }, 120);
    double swallowedAt = Platform::Time::TimeSinceStart();
    EXPECT_TRUE(Platform::Approximately(red.GetTransform().Position(), hole->GetTransform().Position()));
    session->Settle();
    EXPECT_NEAR(diedAt - swallowedAt, 1.0, 0.06);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(Controller().IsLost());
    EXPECT_EQ(Controller().LoseReasonOfLoss(), LoseReason::DieOnSpikes);
    EXPECT_NEAR(red.GetTransform().LocalScale().x, 0.01f, 1e-4f);
}

TEST_F(LevelTest, NothingIsSwipedWhileASlimeFallsAndNothingIsUndoneOnceTheLevelIsLost) {
    Load("...@....\n........\n........\n........\nR.......\n........\n........\n........\nG.......");
    // This first slide gives undo a step it could take back, so the later refusal is not just an
    // empty stack.
    Swipe(0, 4, Up);
    ASSERT_EQ(CellOf(SlimeColor::Red), IntVector2(0, 8));
    Slime& red = SlimeOf(SlimeColor::Red);
    Vector2 from = Oozeway::Play::LevelScene::CellCentre(0, 8);
    host().TouchDown(0, from);
    host().RunFrame();
    host().TouchUp(0, from + Right * 60);
    host().RunUntil([&] { return red.GetTransform().LocalScale().x < 1; }, 120);

    EXPECT_TRUE(red.IsMoving()) << "a falling slime still counts as moving";
    Swipe(0, 0, Up);
    EXPECT_EQ(CellOf(SlimeColor::Green), IntVector2(0, 0)) << "the swipe during the fall is refused";
    session->Settle();
    ASSERT_TRUE(Controller().IsLost());

    Controller().UndoStep();
    host().RunFrame();
    EXPECT_EQ(CellOf(SlimeColor::Red), IntVector2(3, 8)) << "the dead slime stays in the hole";
    // The fatal move recorded no step, so only the slide up is counted.
    EXPECT_EQ(Controller().GetStepCounter().Steps(), 1);
    EXPECT_EQ(Controller().StepsStackCount(), 1);
}

TEST_F(FieldSceneTest, ADestroyerSlidesOnOutOfABlackHoleAndVanishesAtTheEndOfThatMove) {
    auto& destroyer = SpawnAs<Slime>("FieldElements/SlimeDestroyer", 0, 4);
    Spawn("FieldElements/BlackHole", 3, 4);
    int deaths = 0;
    destroyer.Died() += Delegate<void(LoseReason)>([&](LoseReason) { ++deaths; });
    host.RunFrame();
    destroyer.Move({1, 0});
    host.RunUntil([&] { return destroyer.GetTransform().LocalScale().x < 1; }, 120);
    float inHole = destroyer.GetTransform().Position().x;
    // Runs just past the one second the hole takes. By then the destroyer is marked dead and is
    // sliding again; it is switched off when that slide ends.
    host.RunSeconds(1.1);
    EXPECT_TRUE(destroyer.IsDead());
    EXPECT_GT(destroyer.GetTransform().Position().x, inHole) << "it slides on in its direction";
    host.RunUntil([&] { return !destroyer.GameObject().ActiveSelf(); }, 300);
    EXPECT_FALSE(destroyer.GameObject().ActiveSelf());
    // IsDead became true without the Died event, so code that listens for Died hears nothing of
    // it.
    EXPECT_EQ(deaths, 0);
    EXPECT_GT(destroyer.GetTransform().Position().x, 560.0f) << "it ran on to the edge";
}
