/*
 * Runs slimes frame by frame and reads which skeleton animation is playing, so a change of pose
 * shows up as a changed string. One test follows a level from waiting through eating to sleep and
 * sadness; the other leaves a lone slime alone and counts its finished waits.
 */
#include "level_fixture.h"
#include "platform/animation/skeleton_animation.h"

#include <string>

using namespace Oozeway::Testing;
using Oozeway::Logic::Slimes::Slime;
using Oozeway::Logic::Slimes::SlimeColor;

namespace {

// Appends " loop" for a looping track, so a looping sleep_loop reads "sleep_loop loop" and one
// check covers both name and loop flag; an empty track 0 gives "none".
std::string Playing(Slime& slime) {
    auto* animation = slime.figure->GetComponent<Platform::SkeletonAnimation>();
    Platform::TrackEntry* entry = animation->GetCurrent(0);
    return entry ? entry->AnimationName() + (entry->Loop() ? " loop" : "") : "none";
}

} // namespace

TEST_F(LevelTest, TheSlimesPosesFollowThePlay) {
    Load("........\n........\n........\n........\nR..r...G\n........\n........\n........\n........");
    Slime& red = SlimeOf(SlimeColor::Red);
    EXPECT_EQ(Playing(red), "wait");

    Platform::SceneObject* blocker = session->Scene().Initializer()->inputBlocker.Get();
    Platform::Vector2 from = Oozeway::Play::LevelScene::CellCentre(7, 4);
    // The gesture is fed by hand so the check falls three frames after the release, while green is
    // still sliding.
    host().TouchDown(0, from);
    host().RunFrame();
    host().TouchUp(0, from + Left * 60);
    host().RunFrames(3);
    EXPECT_TRUE(blocker->ActiveSelf()) << "the buttons are blocked while a slime moves";
    session->Settle();
    EXPECT_FALSE(blocker->ActiveSelf());

    Swipe(0, 4, Right);
    EXPECT_EQ(Playing(red), "eat");
    host().RunSeconds(1.6);
    EXPECT_EQ(Playing(red), "sleep_loop loop") << "1.5 s after its colour is done it sleeps";

    Slime& green = SlimeOf(SlimeColor::Green);
    green.OnSlimeDie();
    EXPECT_EQ(Playing(green), "sad_loop loop");
}

TEST_F(FieldSceneTest, AfterEachAnimationTheWaitingAnimationComesBackWithinFiveSeconds) {
    auto& slime = SpawnAs<Slime>("FieldElements/Slime/Blue", 2, 2);
    host.RunFrame();
    auto* animation = slime.figure->GetComponent<Platform::SkeletonAnimation>();
    int waits = 0;
    animation->Complete += Platform::Delegate<void(const Platform::TrackEntry&)>(
        [&](const Platform::TrackEntry& entry) { waits += entry.AnimationName() == "wait"; });
    host.RunSeconds(20);
    // Even with the longest pauses, waits end at about 1.4, 7.8 and 14.2 s, so three fit into 20
    // s.
    EXPECT_GE(waits, 3) << "a 1.4 s animation, then a pause of less than 5 s, again and again";
}
