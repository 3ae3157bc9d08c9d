/*
 * Checks how data records reach the viewers that show them. The shared Displayer raises events; a
 * ViewersController in the scene files its viewers by key, the class of their target or their own
 * class, and passes a request to the matching one if there is one. Viewers become active when
 * shown and inactive when hidden, and a target viewer lets go of its target on Hide. The windows
 * build on the same pattern. Displayer is shared between tests, so the fixture ends by loading an
 * empty scene, which destroys the controller and takes it off the events.
 */
#include "framework/view/displayer.h"
#include "framework/view/viewer.h"
#include "framework/view/viewers_controller.h"
#include "framework/view/windows.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Framekit::View;

namespace Demo {

struct Record : Displayable {};
// The macro names the direct base, which gives the lookup a second key to try after the record's
// own class.
struct DerivedRecord : Record {
    FRAMEKIT_DIRECT_BASE(Record)
};
// Its direct base is DerivedRecord, not Record, so the keys tried for it are GrandchildRecord and
// DerivedRecord; a viewer filed under Record is out of reach.
struct GrandchildRecord : DerivedRecord {
    FRAMEKIT_DIRECT_BASE(DerivedRecord)
};
struct Unknown : Displayable {};

class IField {
public:
    virtual ~IField() = default;
};
// Can be shown through an interface: TargetType gives IField as the key and Target hands over the
// object itself. Being a Displayable too, it can also be displayed the plain way, under its own
// class.
class Field : public Displayable, public IField, public IViewerTarget {
public:
    TypeKey TargetType() const override { return typeid(IField); }
    DisplayTarget Target() override { return *this; }
};
struct FieldView : Displayable {}; // stands in for the IField key's target type below

class RecordViewer : public BaseTargetViewer<Record> {
public:
    Record* Shown() const { return Target(); }
};
class SecondRecordViewer : public BaseTargetViewer<Record> {};
// Overrides the key, so it is filed under IField although the target it holds is typed
// Displayable.
class FieldViewer : public BaseTargetViewer<Displayable> {
public:
    TypeKey TargetType() const override { return typeid(IField); }
    Displayable* Shown() const { return Target(); }
};
class Menu : public BaseViewer {};
class Cell : public BaseViewer {};

struct Ticker : Displayable {
    Platform::Event<int> Ticked;
};
/// Adds up the ticks of the ticker it shows.
class TickViewer : public BaseTargetViewer<Ticker> {
public:
    using BaseTargetViewer<Ticker>::Show;
    // The base call comes first: it ends the previous showing with the subscriptions kept for it,
    // so the new subscription belongs to the new showing. A null ticker subscribes to nothing. The
    // using declaration above keeps the base's other Show overloads visible, which this override
    // would otherwise hide.
    void Show(Ticker* ticker) override {
        BaseTargetViewer<Ticker>::Show(ticker);
        if (ticker) {
            KeepWhileShown(ticker->Ticked.Connect(Platform::Delegate<void(int)>(this, &TickViewer::Add)));
        }
    }
    int total = 0;

private:
    void Add(int n) { total += n; }
};

} // namespace Demo

namespace {

// Builds a scene with one controller and four viewers beneath it, two of which share the key
// Record. The scene owns the viewers, so the pointers are valid until another scene is loaded.
struct ViewTest : ::testing::Test {
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();
    Displayer& displayer = Displayer::Instance();
    Demo::RecordViewer* recordViewer = nullptr;
    Demo::SecondRecordViewer* second = nullptr;
    Demo::FieldViewer* fieldViewer = nullptr;
    Demo::Menu* menu = nullptr;

    void SetUp() override {
        engine.Scenes().RegisterScene("Ui", [this] {
            auto& root = engine.CreateObject("ui");
            root.AddComponent<ViewersController>();
            recordViewer =
                &engine.CreateObject("record", &root.GetTransform()).AddComponent<Demo::RecordViewer>();
            second =
                &engine.CreateObject("second", &root.GetTransform()).AddComponent<Demo::SecondRecordViewer>();
            fieldViewer =
                &engine.CreateObject("field", &root.GetTransform()).AddComponent<Demo::FieldViewer>();
            menu = &engine.CreateObject("menu", &root.GetTransform()).AddComponent<Demo::Menu>();
            // Set after the component is added and still in time, so the flag is read at
            // registration and not inside AddComponent.
            menu->hideOnCreate = false;
        });
        engine.Scenes().LoadScene("Ui");
    }
    void TearDown() override {
        engine.Scenes().RegisterScene("Empty", nullptr), engine.Scenes().LoadScene("Empty");
    }
};

} // namespace

TEST_F(ViewTest, RegistrationHidesViewersThatAskForIt) {
    EXPECT_FALSE(recordViewer->GameObject().ActiveSelf());
    EXPECT_TRUE(menu->GameObject().ActiveSelf()) << "hideOnCreate false stays visible";
}

TEST_F(ViewTest, ARecordIsShownByItsClassOrItsDirectBaseOnly) {
    auto record = std::make_shared<Demo::Record>();
    displayer.Display(record);
    EXPECT_EQ(recordViewer->Shown(), record.get());
    EXPECT_TRUE(recordViewer->GameObject().ActiveSelf());
    EXPECT_FALSE(second->GameObject().ActiveSelf()) << "only the first viewer of a key is filed";

    auto derived = std::make_shared<Demo::DerivedRecord>();
    displayer.Display(derived);
    EXPECT_EQ(recordViewer->Shown(), derived.get());

    recordViewer->Hide();
    displayer.Display(std::make_shared<Demo::GrandchildRecord>());
    EXPECT_FALSE(recordViewer->GameObject().ActiveSelf()) << "two levels below the key is not found";

    displayer.Display(std::make_shared<Demo::Unknown>());
    displayer.Display(nullptr);
    displayer.Hide(static_cast<Displayable*>(nullptr));
}

TEST_F(ViewTest, AnInterfaceKeyNeedsAViewerTarget) {
    Demo::Field field;
    // Looks under Field, the object's class, and finds nothing. The call with the viewer target
    // below asks TargetType() and so looks under IField.
    displayer.Display(field);
    EXPECT_FALSE(fieldViewer->GameObject().ActiveSelf());
    displayer.DisplayViewerWithTarget(field);
    EXPECT_TRUE(fieldViewer->GameObject().ActiveSelf());
    EXPECT_EQ(fieldViewer->Shown(), &field);
    displayer.Hide<Demo::IField>();
    EXPECT_FALSE(fieldViewer->GameObject().ActiveSelf()) << "hiding by type uses the target type";
}

TEST_F(ViewTest, HidingByTargetUsesTheRecordsClassEvenForAnotherRecord) {
    displayer.Display(std::make_shared<Demo::Record>());
    // This record was not displayed, yet hiding it closes the viewer: the class alone picks the
    // viewer, and the record on show is not compared.
    Demo::Record other;
    displayer.Hide(&other);
    EXPECT_FALSE(recordViewer->GameObject().ActiveSelf());
    EXPECT_EQ(recordViewer->Shown(), nullptr);

    // Display reaches the Record viewer through the direct base, but Hide looks under
    // DerivedRecord alone, so the viewer stays open.
    displayer.Display(std::make_shared<Demo::DerivedRecord>());
    Demo::DerivedRecord derived;
    displayer.Hide(&derived);
    EXPECT_TRUE(recordViewer->GameObject().ActiveSelf()) << "no base-class fallback when hiding by target";
}

TEST_F(ViewTest, SimpleViewersByTheirOwnClassAndControllersStopListeningWhenDestroyed) {
    displayer.Hide<Demo::Menu>();
    EXPECT_FALSE(menu->GameObject().ActiveSelf());
    displayer.Display<Demo::Menu>();
    EXPECT_TRUE(menu->GameObject().ActiveSelf());
    displayer.Display<Demo::Cell>();

    // Compared with a count taken beforehand, so the check does not depend on who else listens;
    // the scene change must remove one handler, the controller's.
    std::size_t before = displayer.DisplayViewer.Count();
    engine.Scenes().RegisterScene("Empty2", nullptr);
    engine.Scenes().LoadScene("Empty2");
    EXPECT_EQ(displayer.DisplayViewer.Count(), before - 1);
    displayer.Display(std::make_shared<Demo::Record>()); // reaches no one, breaks nothing
}

TEST_F(ViewTest, ATargetViewerHearsItsTargetOnlyWhileShowingIt) {
    auto& viewer = engine.CreateObject("ticks").AddComponent<Demo::TickViewer>();
    auto first = std::make_unique<Demo::Ticker>();
    Demo::Ticker second;
    // The total takes 1 from the first ticker, misses its 10 because the second is then on show,
    // and takes 100, which makes 101. After Hide the 1000 is missed as well.
    viewer.Show(first.get());
    first->Ticked(1);
    viewer.Show(&second); // the first ticker's showing ends
    first->Ticked(10);
    second.Ticked(100);
    EXPECT_EQ(viewer.total, 101);
    viewer.Hide();
    second.Ticked(1000);
    EXPECT_EQ(viewer.total, 101);
    EXPECT_EQ(second.Ticked.Count(), 0u);

    viewer.Show(first.get());
    first.reset(); // the target dies first: hiding later touches nothing of it
    viewer.Hide();
    viewer.Show(&second);
    engine.Destroy(viewer.GameObject());
    host.RunFrame();
    EXPECT_EQ(second.Ticked.Count(), 0u) << "the subscription ends with the viewer";
}

TEST_F(ViewTest, AWrongTargetTypeIsShownAsNone) {
    // Unknown is no Record, so the viewer opens but holds null; code that reads Target() has to
    // allow for that while the viewer is active.
    recordViewer->Show(DisplayTarget(std::make_shared<Demo::Unknown>()));
    EXPECT_TRUE(recordViewer->GameObject().ActiveSelf());
    EXPECT_EQ(recordViewer->Shown(), nullptr);
}

namespace Demo {
class Slot : public BaseViewer {};
class Row : public BaseViewerWithViewers<Slot> {};
} // namespace Demo

TEST(ViewersWithChildren, CreateViewersAppendsCopiesUnderTheGridAndChecksItsConfiguration) {
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();
    engine.GetResources().RegisterTemplate(
        "Ui/Slot", [](Platform::SceneObject& root) { root.AddComponent<Demo::Slot>(); });
    Platform::LogCapture log;
    auto& rowObject = engine.CreateObject("row");
    // Added before its fields are set, so the check finds both missing and logs an error for each.
    auto& row = rowObject.AddComponent<Demo::Row>();
    EXPECT_TRUE(
        log.Contains(Platform::LogType::Error, "'row (Demo.Row)' has invalid 'viewerTemplate' value"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "'row (Demo.Row)' has invalid 'grid' value"));
    row.CreateViewers(3);
    EXPECT_TRUE(row.viewers.empty()) << "no template, nothing created";

    row.viewerTemplate = "Ui/Slot";
    auto& grid = engine.CreateObject("grid", &rowObject.GetTransform()).AddComponent<Demo::Slot>();
    row.grid = Platform::Ref<Platform::Component>(&grid);
    row.CreateViewers(0);
    row.CreateViewers(-1);
    EXPECT_TRUE(row.viewers.empty());
    // Counts of zero and below created nothing; two calls with 3 add up to 6, since the viewers
    // already there are kept.
    row.CreateViewers(3);
    row.CreateViewers(3);
    EXPECT_EQ(row.viewers.size(), 6u);
    EXPECT_EQ(grid.GetTransform().ChildCount(), 6);
}

namespace {

struct WindowTest : ::testing::Test {
    Platform::HeadlessHost host;
    Platform::Engine& engine = host.GetEngine();

    // Registers a template that builds a W with its text child, instantiates it and returns the
    // window. The builder writes to a local pointer by reference, so the template has to be
    // instantiated within this call, as is done here. The window belongs to its scene object, and
    // the returned reference is good for as long as that lives.
    template <class W>
    W& MakeWindow() {
        W* window = nullptr;
        Platform::Resources& resources = engine.GetResources();
        resources.RegisterTemplate("Ui/Window", [&](Platform::SceneObject& root) {
            window = &root.AddComponent<W>();
            auto& text = engine.CreateObject("text", &root.GetTransform()).AddComponent<Platform::Text>();
            window->messageText = Platform::Ref<Platform::Text>(&text);
        });
        Platform::Resources::Instantiate("Ui/Window");
        return *window;
    }
};

} // namespace

TEST_F(WindowTest, ConfirmWindowShowsTheMessageAndRunsTheChosenCallbackThenCloses) {
    auto& window = MakeWindow<ConfirmWindow>();
    int yes = 0, no = 0;
    window.Show(DisplayTarget(std::make_shared<ConfirmWindowData>(
        "Spend 900 coins?", [&] { ++yes; }, [&] { ++no; })));
    EXPECT_EQ(window.messageText->GetText(), "Spend 900 coins?");
    window.OnYesButton();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(window.GameObject().ActiveSelf());

    window.Show(DisplayTarget(std::make_shared<ConfirmWindowData>("Again?", nullptr, nullptr)));
    window.OnNoButton(); // null callbacks only close
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(window.GameObject().ActiveSelf());
}

TEST_F(WindowTest, MessageWindowCallsOnCloseOnlyWhenItHasATarget) {
    auto& window = MakeWindow<MessageWindow>();
    int closed = 0;
    window.Hide();
    EXPECT_EQ(closed, 0);
    window.Show(DisplayTarget(std::make_shared<MessageWindowData>("Saved", [&] { ++closed; })));
    EXPECT_EQ(window.messageText->GetText(), "Saved");
    window.Hide();
    // The first Hide let the target go, so this one finds none and the callback count stays at 1.
    window.Hide();
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowTest, AMissingMessageTextIsReported) {
    Platform::LogCapture log;
    engine.CreateObject("bare").AddComponent<ConfirmWindow>();
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "'bare (Framekit.View.ConfirmWindow)' has invalid 'messageText' value"));
}
