/*
 * Records the order in which the engine calls component hooks, resumes waiting routines and runs
 * scheduled and render callbacks. Components and lambdas push short strings into one global trace,
 * which the tests compare with an expected list. Since the trace outlives a test, each test clears
 * it at the start, and some clear it again just before the frame of interest. Besides a full
 * frame, the tests cover destruction, activation through the hierarchy and building objects from
 * templates.
 */
#include "platform/core/log.h"
#include "platform/host/headless_host.h"
#include "platform/physics/collider2d.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

std::vector<std::string> trace;

// Logs its tag and the hook's name for each hook it overrides, such as "wall.Update". It has no
// other effect, so adding one to an object shows the calls without changing them.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}

protected:
    void Awake() override { trace.push_back(tag + ".Awake"); }
    void OnEnable() override { trace.push_back(tag + ".OnEnable"); }
    void Start() override { trace.push_back(tag + ".Start"); }
    void FixedUpdate() override { trace.push_back(tag + ".FixedUpdate"); }
    void Update() override { trace.push_back(tag + ".Update"); }
    void LateUpdate() override { trace.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { trace.push_back(tag + ".OnDestroy"); }
    void OnTriggerEnter2D(Collider2D&) override { trace.push_back(tag + ".TriggerEnter"); }

private:
    std::string tag;
};

class Waiter : public Component {
public:
    // All three routines run up to their first wait inside this call, so their ".begin" entries
    // are in the trace before the caller clears it.
    void Begin() {
        StartRoutine(Wait<WaitForFixedUpdate>("fixed"));
        StartRoutine(Wait<WaitForNextFrame>("frame"));
        StartRoutine(Wait<WaitForEndOfFrame>("end"));
    }

private:
    // The type argument picks the point of the frame at which the routine resumes. The name is
    // taken by value, so the coroutine keeps its own copy while suspended; a reference to the
    // caller's temporary would dangle.
    template <class W>
    Routine Wait(std::string name) {
        trace.push_back(name + ".begin");
        co_await W{};
        trace.push_back(name + ".resumed");
    }
};

// Cuts out the trace from the first match of one entry to the first match of another, both
// included, hence the b + 1. Without the last entry the slice runs to the end of the trace. The
// first entry must come before the last one, or the range is invalid.
std::vector<std::string> Between(const std::string& first, const std::string& last) {
    auto a = std::find(trace.begin(), trace.end(), first);
    auto b = std::find(trace.begin(), trace.end(), last);
    return {a, b == trace.end() ? b : b + 1};
}

} // namespace

TEST(FrameLoop, StagesRunInTheDocumentedOrder) {
    trace.clear();
    HeadlessHost host(0.02); // one physics step per frame
    Engine& engine = host.GetEngine();
    auto& wall = engine.CreateObject("wall");
    wall.AddComponent<BoxCollider2D>().SetSize({10, 10});
    wall.AddComponent<Recorder>("wall");
    auto& mover = engine.CreateObject("mover");
    // Far from the wall: with boxes 10 wide, the mover spans 95 to 105 and the wall -5 to 5, so
    // the first frame has no overlap.
    mover.GetTransform().SetPosition({100, 0, 0});
    auto& trigger = mover.AddComponent<BoxCollider2D>();
    trigger.SetSize({10, 10});
    trigger.SetIsTrigger(true);
    mover.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    auto& waiter = mover.AddComponent<Waiter>();
    engine.SetRenderer([] { trace.push_back("render"); });

    // Awake and OnEnable come straight from AddComponent, before a frame has run.
    EXPECT_EQ(trace, (std::vector<std::string>{"wall.Awake", "wall.OnEnable"}));
    // Uses up the wall's Start, which would otherwise appear in the frame compared below.
    host.RunFrame();
    waiter.Begin();
    // A delay of zero does not run the callback on the spot; it waits for its place in the next
    // frame.
    engine.GetScheduler().Schedule(0, [] { trace.push_back("scheduled"); });
    mover.GetTransform().SetPosition({0, 0, 0}); // overlaps the wall from the next physics step on
    trace.clear();
    host.RunFrame();

    // A routine resumes after the hooks of the stage it waits for: after the physics callbacks,
    // after Update, or after rendering. Scheduled callbacks fall between the resumed routines and
    // LateUpdate.
    std::vector<std::string> expected{
        "wall.FixedUpdate", "wall.TriggerEnter", "fixed.resumed", "wall.Update", "frame.resumed",
        "scheduled",        "wall.LateUpdate",   "render",        "end.resumed"};
    EXPECT_EQ(trace, expected);
}

TEST(FrameLoop, StartComesBeforeTheFirstUpdateAndDestroyAtTheEndOfTheFrame) {
    trace.clear();
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    auto& object = engine.CreateObject("a");
    object.AddComponent<Recorder>("a");
    host.RunFrame();
    EXPECT_EQ(Between("a.Awake", "a.Update"),
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));

    // Static because a local class cannot use the automatic variables of the function around it.
    static bool refLiveInsideTheFrame = false;
    class Killer : public Component {
    protected:
        void Update() override {
            Destroy(GameObject());
            // Destroy takes effect later, so a reference made right after it still counts as live.
            refLiveInsideTheFrame = static_cast<bool>(Ref<SceneObject>(GameObject()));
        }
    };
    object.AddComponent<Killer>();
    Ref<SceneObject> ref(object);
    trace.clear();
    host.RunFrame();
    EXPECT_TRUE(refLiveInsideTheFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(trace.back(), "a.OnDestroy");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "a.LateUpdate"), trace.end())
        << "the object lives to the end of the frame in which it was destroyed";
}

TEST(FrameLoop, DeactivationCallsOnDisableDownTheHierarchyAndReactivationOnEnable) {
    trace.clear();
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    auto& parent = engine.CreateObject("parent");
    auto& child = engine.CreateObject("child", &parent.GetTransform());
    // Switched off before the recorder is added, so Awake is held back until the child first
    // becomes active.
    child.SetActive(false);
    child.AddComponent<Recorder>("child");
    EXPECT_TRUE(trace.empty()) << "an inactive object's components stay asleep";
    child.SetActive(true);
    parent.SetActive(false);
    // The parent decides whether the child is active in the hierarchy, while the child's own flag
    // stays set; that is why turning the parent back on is enough to enable it again.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    // Awake comes once in an object's life, OnEnable with each activation.
    EXPECT_EQ(trace, (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.OnDisable",
                                               "child.OnEnable"}));
}

TEST(FrameLoop, InstantiateWakesTheWholeCopyAfterItIsBuilt) {
    trace.clear();
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    // Its Awake looks for a child that the template creates after adding this component. It finds
    // it because waking is held back until the template function has finished.
    class Looker : public Component {
    protected:
        void Awake() override { sawChild = GetTransform().Find("part") != nullptr; }

    public:
        bool sawChild = false;
    };
    engine.GetResources().RegisterTemplate("Things/Thing", [&](SceneObject& root) {
        root.AddComponent<Looker>();
        engine.CreateObject("part", &root.GetTransform());
    });
    SceneObject* copy = Resources::Instantiate("Things/Thing");
    ASSERT_NE(copy, nullptr);
    // The copy is named after the last part of the template's path.
    EXPECT_EQ(copy->Name(), "Thing");
    EXPECT_TRUE(copy->GetComponent<Looker>()->sawChild);

    LogCapture log;
    EXPECT_EQ(Resources::Instantiate("Things/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Resources: no template at path 'Things/Missing'."));
}
