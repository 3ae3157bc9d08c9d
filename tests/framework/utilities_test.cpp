/*
 * Checks small helpers used around components: a logged value check, a delayed call, a relay for
 * 2D trigger events, a component singleton, and helpers for events, objects and texts that
 * tolerate a missing listener or a null. Cases that depend on time or physics step a headless host
 * with a chosen frame length. Log output is caught by a LogCapture, which has to be created before
 * the code that logs.
 */
#include "framework/additions/collider_trigger2d.h"
#include "framework/additions/event_sender.h"
#include "framework/additions/singletone.h"
#include "framework/extensions/behaviour_extensions.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Framekit::Additions;
using namespace Framekit::Extensions;
using Platform::LogCapture;
using Platform::LogType;

namespace Demo {
class Music : public BehaviourSingletone<Music> {};
class Probe : public Platform::Component {};
} // namespace Demo

TEST(ComponentUtilities, CheckLogsTheComponentAndNameOnlyWhenFalse) {
    Platform::HeadlessHost host;
    auto& probe = host.GetEngine().CreateObject("Probe").AddComponent<Demo::Probe>();
    LogCapture log;
    EXPECT_TRUE(BehaviourExtensions::Check(probe, "viewer", true, LogType::Error));
    // The message is built from the object's name, its type written with dots, and the value's
    // name; the true case above adds no entry.
    EXPECT_FALSE(BehaviourExtensions::Check(probe, "viewer", false, LogType::Warning));
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "'Probe (Demo.Probe)' has invalid 'viewer' value"));
}

TEST(ComponentUtilities, DelayedCallRunsOnceAfterGameTimeAndIsLostOnDeactivation) {
    Platform::HeadlessHost host(0.1);
    auto& probe = host.GetEngine().CreateObject("p").AddComponent<Demo::Probe>();
    int calls = 0;
    BehaviourExtensions::DelayedCall(probe, 0.3f, [&] { ++calls; });
    // Two frames make 0.2 s, short of the 0.3 s delay. Five more make 0.7 s, and a count of 1 then
    // shows that the call does not repeat.
    host.RunFrames(2);
    EXPECT_EQ(calls, 0);
    host.RunFrames(5);
    EXPECT_EQ(calls, 1);
    BehaviourExtensions::DelayedCall(probe, 0.1f, [&] { ++calls; });
    // Switching the object off drops the pending call, and switching it on again does not bring it
    // back.
    probe.GameObject().SetActive(false);
    probe.GameObject().SetActive(true);
    host.RunFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST(ComponentUtilities, ColliderTriggerMakesItsColliderATriggerAndRelaysTheOtherObject) {
    Platform::HeadlessHost host(0.02);
    Platform::Engine& engine = host.GetEngine();
    auto& star = engine.CreateObject("star");
    auto& collider = star.AddComponent<Platform::BoxCollider2D>();
    collider.SetSize({20, 20});
    // The relay turns its own object's collider into a trigger when added, so the collider has to
    // be there first; the bare object below has none and logs a warning.
    auto& relay = star.AddComponent<ColliderTrigger2D>();
    EXPECT_TRUE(collider.IsTrigger());
    std::vector<std::string> seen;
    relay.TriggerEnter += Platform::Delegate<void(Platform::SceneObject&)>(
        [&](Platform::SceneObject& other) { seen.push_back("enter " + other.Name()); });
    relay.TriggerExit += Platform::Delegate<void(Platform::SceneObject&)>(
        [&](Platform::SceneObject& other) { seen.push_back("exit " + other.Name()); });

    auto& slime = engine.CreateObject("slime");
    slime.GetTransform().SetPosition({200, 0, 0});
    slime.AddComponent<Platform::CircleCollider2D>().SetRadius(10);
    slime.AddComponent<Platform::Rigidbody2D>().SetBodyType(Platform::RigidbodyType2D::Kinematic);
    host.RunFrame();
    // At x = 5 the circle overlaps the star's box, at 200 it is clear of it. A frame runs at each
    // position so that the physics sees the change.
    slime.GetTransform().SetPosition({5, 0, 0});
    host.RunFrame();
    slime.GetTransform().SetPosition({200, 0, 0});
    host.RunFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter slime", "exit slime"}));

    LogCapture log;
    engine.CreateObject("bare").AddComponent<ColliderTrigger2D>();
    EXPECT_TRUE(log.Contains(LogType::Warning,
                             "'bare (Framekit.Additions.ColliderTrigger2D)' has invalid 'collider2D' value"));
}

TEST(ComponentUtilities, BehaviourSingletoneFindsOrCreatesAndASecondDestroysItself) {
    Platform::HeadlessHost host;
    LogCapture log;
    Demo::Music& music = Demo::Music::Instance();
    EXPECT_TRUE(log.Contains(LogType::Info, "Adding new Music singleton to the scene."));
    EXPECT_EQ(&Demo::Music::Instance(), &music);
    auto& duplicate = host.GetEngine().CreateObject("second");
    // The first instance stays the singleton; the newcomer logs a warning and takes its whole
    // object with it, seen gone after the next frame.
    duplicate.AddComponent<Demo::Music>();
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    host.RunFrame();
    EXPECT_EQ(host.GetEngine().Find("second"), nullptr);
    EXPECT_EQ(&Demo::Music::Instance(), &music);
}

TEST(ComponentUtilities, EventSenderAndNullSafeHelpers) {
    Platform::Event<int> event;
    int got = 0;
    EventSender::SendEvent(event, 3);
    event += Platform::Delegate<void(int)>([&](int v) { got = v; });
    EventSender::SendEvent(event, 7);
    EXPECT_EQ(got, 7);
    SceneObjectHelper::SetActive(nullptr, true);
    struct FakeText {
        std::string text;
        void SetText(const std::string& t) { text = t; }
    } text;
    GUIHelper::SetText(&text, 42);
    EXPECT_EQ(text.text, "42");
    // The cast gives the template a type to deduce, which a bare nullptr would not.
    GUIHelper::SetText(static_cast<FakeText*>(nullptr), "ignored");
}
