/*
 * Feeds mouse, touch and keyboard input into a headless host and checks what the widgets do with
 * it. Input is queued on the host and takes effect when a frame runs, so the tests run a frame
 * after each step whose result matters. The first tests attach Recorder to plain widgets and
 * compare the shared journal, which pins down both the receiver and the order of events. Later
 * ones check the ready-made controls, the grid layout and, in a real window, the mapping between
 * window points and the logical screen.
 */
#include "platform/host/headless_host.h"
#include "platform/host/window_host.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/ui/event_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_input.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

/// Writes every pointer event it receives into a shared journal, prefixed with its name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    Recorder(std::string name, std::vector<std::string>& journal)
        : name(std::move(name)), journal(&journal) {}
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }

private:
    void Note(const char* what, const PointerEventData& d) {
        // Touches carry their finger's number, as in "w:down#7". Mouse events have a negative id
        // here and get no suffix, as in "front:down".
        journal->push_back(name + ":" + what + (d.pointerId >= 0 ? "#" + std::to_string(d.pointerId) : ""));
    }
    std::string name;
    // The journal belongs to the fixture and is shared by a test's recorders, so it also shows the
    // order of events between widgets.
    std::vector<std::string>* journal;
};

class UiTest : public ::testing::Test {
protected:
    // The canvas holds the widgets; the EventSystem passes the host's pointer input on to their
    // handlers.
    UiTest() {
        root.AddComponent<Canvas>();
        engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    }

    // Places a widget by its centre, counted from the lower-left corner of its parent, or of the
    // canvas when no parent is given.
    SceneObject& Widget(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, parent ? parent : &root.GetTransform());
        RectLayout layout;
        layout.anchorMin = layout.anchorMax = {0, 0};
        layout.anchoredPosition = centre;
        layout.sizeDelta = size;
        o.GetTransform().SetLayout(layout);
        // The image gives the widget an area that a pointer can hit, even where a test never looks
        // at its colour.
        o.AddComponent<Image>();
        return o;
    }

    // Press and release fall in separate frames, so the widgets see the press before the release
    // arrives.
    void Click(Vector2 at) {
        host.MouseDown(at);
        host.RunFrame();
        host.MouseUp(at);
        host.RunFrame();
    }

    HeadlessHost host;
    // Members are initialized in the order they are declared: engine needs host, and root needs
    // engine.
    Engine& engine = host.GetEngine();
    SceneObject& root = engine.CreateObject("Canvas");
    std::vector<std::string> journal;
};

} // namespace

TEST_F(UiTest, TheTopmostHitWidgetGetsDownUpClickInOrder) {
    Widget("back", {200, 200}, {200, 200}).AddComponent<Recorder>("back", journal);
    Widget("front", {250, 250}, {100, 100}).AddComponent<Recorder>("front", journal);
    // A graphic that is not a pointer target does not hide what lies under it.
    Widget("glass", {250, 250}, {100, 100}).GetComponent<Image>()->SetRaycastTarget(false);

    // {260, 260} lies in both widgets, as front covers 200 to 300 and back covers 100 to 300.
    // {120, 120} is in back alone, and {600, 600} is in neither.
    Click({260, 260});
    EXPECT_EQ(journal, (std::vector<std::string>{"front:down", "front:up", "front:click"}));
    journal.clear();
    Click({120, 120});
    EXPECT_EQ(journal, (std::vector<std::string>{"back:down", "back:up", "back:click"}));
    journal.clear();
    Click({600, 600});
    EXPECT_TRUE(journal.empty());
}

TEST_F(UiTest, ReleasingOutsideThePressedWidgetGivesUpButNoClick) {
    Widget("a", {100, 100}, {100, 100}).AddComponent<Recorder>("a", journal);
    Widget("b", {400, 100}, {100, 100}).AddComponent<Recorder>("b", journal);
    host.MouseDown({100, 100});
    host.RunFrame();
    // The pointer jumps 300 units and is released in the same frame. The jump is still handled
    // first, as a drag, and the release follows.
    host.MouseUp({400, 100});
    host.RunFrame();
    // The move there was a drag of the pressed widget; no click reaches either widget.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:down", "a:begin", "a:drag", "a:up", "a:end"}));
}

TEST_F(UiTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    SceneObject& panel = Widget("panel", {300, 300}, {300, 300});
    panel.AddComponent<Recorder>("panel", journal);
    Widget("icon", {150, 150}, {60, 60}, &panel.GetTransform());
    // The panel's corner is at {150, 150}, so this point is the centre of the icon. The icon takes
    // the hit but has no handler, and the events go up to the panel.
    Click({300, 300});
    EXPECT_EQ(journal, (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));
}

TEST_F(UiTest, DragStartsPastTheThresholdAndEndsAfterTheRelease) {
    Widget("w", {300, 300}, {300, 300}).AddComponent<Recorder>("w", journal);
    host.TouchDown(7, {250, 300});
    host.RunFrame();
    host.TouchMove(7, {255, 300}); // below the threshold: no drag yet
    host.RunFrame();
    // Now 40 units from the press, so the drag begins, and the same move is also reported as its
    // first drag event.
    host.TouchMove(7, {290, 300});
    host.RunFrame();
    host.TouchMove(7, {330, 300});
    host.RunFrame();
    // The pressed widget is also the one being dragged and the finger is still over it, so the
    // click is kept. It comes between the release and the end of the drag.
    host.TouchUp(7, {330, 300});
    host.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"w:down#7", "w:begin#7", "w:drag#7", "w:drag#7", "w:up#7",
                                                 "w:click#7", "w:end#7"}));
}

TEST_F(UiTest, ADragTakenByAnotherObjectCancelsTheClick) {
    // Handles dragging but no clicks, like a scrolling list around items that can be tapped.
    class DragOnly : public Component, public IDragHandler, public IBeginDragHandler, public IEndDragHandler {
    public:
        explicit DragOnly(std::vector<std::string>& j) : j(&j) {}
        void OnBeginDrag(PointerEventData&) override { j->push_back("list:begin"); }
        void OnDrag(PointerEventData&) override { j->push_back("list:drag"); }
        void OnEndDrag(PointerEventData&) override { j->push_back("list:end"); }
        std::vector<std::string>* j;
    };
    SceneObject& list = Widget("list", {300, 300}, {400, 400});
    list.AddComponent<DragOnly>(journal);
    SceneObject& item = Widget("item", {200, 200}, {100, 100}, &list.GetTransform());
    class ClickOnly : public Component, public IPointerClickHandler {
    public:
        explicit ClickOnly(std::vector<std::string>& j) : j(&j) {}
        void OnPointerClick(PointerEventData&) override { j->push_back("item:click"); }
        std::vector<std::string>* j;
    };
    item.AddComponent<ClickOnly>(journal);
    // The list's corner is at {100, 100}, so the item's centre is at {300, 300} on the screen. The
    // press hits the item, while the drag goes to the list above it.
    host.MouseDown({300, 300});
    host.RunFrame();
    host.MouseMove({300, 340});
    host.RunFrame();
    // The release is 40 units from the last move, which adds a second drag event. Although the
    // pointer is back over the item, no click follows, because the list took the drag.
    host.MouseUp({300, 300});
    host.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"list:begin", "list:drag", "list:drag", "list:end"}));
}

TEST_F(UiTest, EveryFingerIsItsOwnPointerInOrderOfFirstContact) {
    Widget("left", {150, 300}, {200, 200}).AddComponent<Recorder>("left", journal);
    Widget("right", {550, 300}, {200, 200}).AddComponent<Recorder>("right", journal);
    // Finger 4 touches first, so its events come first in both frames, even though finger 2 is
    // lifted before it.
    host.TouchDown(4, {550, 300});
    host.TouchDown(2, {150, 300});
    host.RunFrame();
    host.TouchUp(2, {150, 300});
    host.TouchUp(4, {550, 300});
    host.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"right:down#4", "left:down#2", "right:up#4", "right:click#4",
                                                 "left:up#2", "left:click#2"}));
}

TEST_F(UiTest, ScreenPointToLocalPointInRectangle) {
    SceneObject& parent = Widget("parent", {400, 500}, {300, 200});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    // Local points are measured from the pivot, here the centre, so the parent's own position maps
    // to zero.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent.GetTransform(), {400, 500}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // Turned a quarter to the left and doubled: 20 pixels up on the screen is 10 units along local +x.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent.GetTransform(), {400, 520}, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // After the quarter turn local +y points to the left of the screen, and the scale of 2 turns
    // 20 pixels into 10 units.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent.GetTransform(), {380, 500}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 10, 1e-3);
    // The height of 200, doubled, now lies across the screen and reaches 200 pixels to each side
    // of the centre. So 190 is inside and 210 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(parent.GetTransform(), {400 - 190, 500}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(parent.GetTransform(), {400 - 210, 500}));
    // Seen edge-on, the plane has no point under the screen point.
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent.GetTransform(), {400, 500}, local));
}

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
    SceneObject& o = Widget("button", {300, 300}, {200, 80});
    Button& button = o.AddComponent<Button>();
    int clicks = 0;
    button.onClick += [&] { ++clicks; };
    Click({300, 300});
    EXPECT_EQ(clicks, 1);
    // A click on a disabled button must leave the count at 1 and show the disabled colour.
    button.SetInteractable(false);
    Click({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(o.GetComponent<Image>()->GetColor(), button.disabledColor);
    button.SetInteractable(true);
    // Press and release are written out here instead of using Click, so that the pressed colour
    // can be checked between them.
    host.MouseDown({300, 300});
    host.RunFrame();
    EXPECT_EQ(o.GetComponent<Image>()->GetColor(), button.pressedColor);
    host.MouseUp({300, 300});
    host.RunFrame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(o.GetComponent<Image>()->GetColor(), button.normalColor);
}

TEST_F(UiTest, ToggleFlipsAndShowsItsCheckMark) {
    SceneObject& o = Widget("toggle", {300, 300}, {80, 80});
    SceneObject& check = Widget("check", {40, 40}, {60, 60}, &o.GetTransform());
    // The mark covers most of the toggle. Taking it out of hit testing leaves the toggle's own
    // image to receive the clicks.
    check.GetComponent<Image>()->SetRaycastTarget(false);
    Toggle& toggle = o.AddComponent<Toggle>();
    toggle.SetGraphic(&check);
    std::vector<bool> changes;
    toggle.onValueChanged += [&](bool on) { changes.push_back(on); };
    // The toggle starts off, so handing it the mark is expected to hide the mark at once, before
    // any click.
    EXPECT_FALSE(check.ActiveSelf());
    Click({300, 300});
    Click({300, 300});
    // The second argument turns off the notification: the list of changes stays at two entries
    // while the mark still appears.
    toggle.SetIsOn(true, false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check.ActiveSelf());
}

TEST_F(UiTest, SliderFollowsThePointerAndMovesItsFill) {
    SceneObject& o = Widget("slider", {360, 300}, {400, 40});
    // Size and anchors start at zero because the slider sets the fill's extent through its
    // anchors.
    SceneObject& fill = Widget("fill", {0, 0}, {0, 0}, &o.GetTransform());
    fill.GetComponent<Image>()->SetRaycastTarget(false);
    Slider& slider = o.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.SetFillRect(&fill);
    std::vector<float> values;
    slider.onValueChanged += [&](float v) { values.push_back(v); };
    // The slider covers x 160 to 560, so the value is (260 - 160) / 400 * 10 = 2.5. The move to
    // 460 gives 300 / 400 * 10 = 7.5.
    host.MouseDown({260, 300}); // a quarter along
    host.RunFrame();
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    host.MouseMove({460, 300});
    host.RunFrame();
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    host.MouseMove({900, 300}); // beyond the end: clamped
    host.RunFrame();
    host.MouseUp({900, 300});
    host.RunFrame();
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    // The fill's right anchor is the value's share of the range, so a full slider gives 1.
    EXPECT_FLOAT_EQ(fill.GetTransform().Layout().anchorMax.x, 1);
    slider.wholeNumbers = true;
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    // One entry for each change of value: releasing at the same clamped point adds no second 10,
    // and setting 3.4 from code reports the rounded 3.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10, 3}));
}

TEST_F(UiTest, InputFieldTakesTypingWhileFocused) {
    SceneObject& o = Widget("input", {360, 600}, {400, 80});
    SceneObject& label = engine.CreateObject("label", &o.GetTransform());
    Text& text = label.AddComponent<Text>();
    InputField& field = o.AddComponent<InputField>();
    // The limit counts characters, not bytes: the five that fit take six bytes, because é is two
    // bytes in UTF-8.
    field.characterLimit = 5;
    field.SetTextComponent(&text);
    std::vector<std::string> ended;
    field.onEndEdit += [&](const std::string& s) { ended.push_back(s); };

    // Text typed without a focused field must be dropped, not saved up for the field that gets the
    // focus next.
    TextInput::QueueText("ignored"); // nothing is focused yet
    host.RunFrame();
    Click({360, 600});
    EXPECT_TRUE(field.IsFocused());
    TextInput::QueueText("h\xc3\xa9llo!"); // "héllo!" is six characters
    host.RunFrame();
    EXPECT_EQ(field.GetText(), "h\xc3\xa9llo");
    // Four presses remove o, l, l and é. The last one has to take both bytes of é, or a broken
    // character would stay behind the h.
    TextInput::QueueKey(TextInput::Key::Backspace);
    TextInput::QueueKey(TextInput::Key::Backspace);
    TextInput::QueueKey(TextInput::Key::Backspace);
    TextInput::QueueKey(TextInput::Key::Backspace);
    host.RunFrame();
    EXPECT_EQ(field.GetText(), "h");
    // Text and keys queued for one frame are handled in order, so the i is added before Enter ends
    // the editing.
    TextInput::QueueText("i");
    TextInput::QueueKey(TextInput::Key::Enter);
    host.RunFrame();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(text.GetText(), "hi");
    Click({360, 600});
    Click({100, 100}); // pressing elsewhere ends editing too
    // The second entry comes from focusing and leaving the field without typing: the end of
    // editing is reported even when the text is unchanged.
    EXPECT_EQ(ended, (std::vector<std::string>{"hi", "hi"}));
}

TEST_F(UiTest, GridLayoutFillsRowsFromItsStartCorner) {
    SceneObject& grid = Widget("grid", {0, 0}, {640, 720});
    RectLayout layout = grid.GetTransform().Layout();
    // With the pivot in the lower-left corner, the children's local positions count from that
    // corner, which keeps the expected numbers simple.
    layout.pivot = {0, 0};
    layout.anchoredPosition = {40, 200};
    grid.GetTransform().SetLayout(layout);
    auto& group = grid.AddComponent<GridLayoutGroup>();
    group.cellSize = {80, 80};
    group.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    group.constraintCount = 8;
    group.startCorner = GridLayoutGroup::Corner::LowerLeft;
    group.childAlignment = GridLayoutGroup::Alignment::LowerLeft;
    std::vector<SceneObject*> cells;
    // 72 cells of 80 x 80 in 8 columns make 9 rows, which fill the 640 x 720 grid exactly.
    for (int i = 0; i < 72; ++i) {
        cells.push_back(&Widget("cell", {0, 0}, {10, 10}, &grid.GetTransform()));
    }
    // The children are placed while the frame runs; until then they keep the positions given to
    // Widget.
    host.RunFrame();
    // Cell 13 is in column 13 % 8 = 5 and row 13 / 8 = 1, so its centre is at x 5 * 80 + 40 = 440
    // and y 80 + 40 = 120. The others cover both ends of the first row, the wrap to the second and
    // the last cell.
    for (int n : {0, 7, 8, 13, 71}) {
        Vector3 p = cells[static_cast<std::size_t>(n)]->GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 80.0f * static_cast<float>(n % 8) + 40) << n;
        EXPECT_FLOAT_EQ(p.y, 80.0f * static_cast<float>(n / 8) + 40) << n;
    }
    // Inactive children take no cell; the start corner decides where the first one goes.
    cells[0]->SetActive(false);
    group.startCorner = GridLayoutGroup::Corner::UpperLeft;
    group.childAlignment = GridLayoutGroup::Alignment::UpperLeft;
    // Places the children at once, so the new settings can be checked without running a frame.
    group.Arrange();
    // With cell 0 hidden, cell 1 takes the first place, now in the upper-left corner: half a cell
    // in from the left and half a cell below the top at 720.
    Vector3 first = cells[1]->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(first.x, 40);
    EXPECT_FLOAT_EQ(first.y, 720 - 40);
}

TEST(WindowInputTest, WindowPointsLandOnTheLogicalScreenThroughTheLetterbox) {
    // Must be set before Open, as SDL picks its video driver when it starts; the dummy driver
    // works without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowHost window({"Oozeway", 405, 800, true, false});
    ASSERT_TRUE(window.Open().Ok());
    // 405 x 800 shows the 720 x 1280 screen at 0.5625, with 40 points of bars above and below.
    Vector2 topLeft = window.WindowToScreen(0, 40);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1280, 1e-3);
    // Window points count down from the top and screen points up from the bottom. The centre gives
    // x 202.5 / 0.5625 = 360 and y 1280 - (400 - 40) / 0.5625 = 640.
    Vector2 centre = window.WindowToScreen(202.5f, 400);
    EXPECT_NEAR(centre.x, 360, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
    Vector2 bottomRight = window.WindowToScreen(405, 760);
    EXPECT_NEAR(bottomRight.x, 720, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    // And back: where the browser test taps a widget it found on the screen.
    for (Vector2 point : {Vector2{0, 1280}, Vector2{360, 640}, Vector2{720, 0}, Vector2{100, 900}}) {
        // {100, 900} goes to window x 100 * 0.5625 = 56.25 and y 40 + (1280 - 900) * 0.5625 =
        // 253.75, and must come back as the same point within rounding.
        Vector2 shown = window.ScreenToWindow(point);
        Vector2 again = window.WindowToScreen(shown.x, shown.y);
        EXPECT_NEAR(again.x, point.x, 1e-2);
        EXPECT_NEAR(again.y, point.y, 1e-2);
    }
    // The round trip alone would also pass if both directions shared the same mistake, so one
    // point is checked against fixed numbers.
    Vector2 shownCentre = window.ScreenToWindow({360, 640});
    EXPECT_NEAR(shownCentre.x, 202.5f, 1e-3);
    EXPECT_NEAR(shownCentre.y, 400, 1e-3);
}
