/*
 * Tests the widget kit on a 720 × 1280 headless screen: where placements land, which taps a button
 * accepts, what a driver can find, and how a counter follows an event. Placements and ScreenRect
 * measure y downwards from the top, whereas mouse input measures it upwards, so points have to be
 * converted before they are pressed. Taps travel through the host's mouse input and an
 * EventSystem, with a frame after each press and each release.
 */
#include "platform/host/headless_host.h"
#include "platform/render/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/kit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace {

class UiKitTest : public ::testing::Test {
protected:
    // All members are initialised before this body runs, including those declared further down, so
    // engine is ready to use.
    UiKitTest() { engine.CreateObject("EventSystem").AddComponent<EventSystem>(); }

    /// A press and release at a point given in logical pixels with y down, as a designer measures.
    void TapAt(Vector2 yDown) {
        // Turns y down into the y up of mouse input: 300 from the top becomes 1280 - 300 = 980.
        Vector2 at{yDown.x, Screen::Size().y - yDown.y};
        host.MouseDown(at);
        host.RunFrame();
        host.MouseUp(at);
        host.RunFrame();
    }

    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Transform& screen = Kit::ScreenCanvas(engine).GetTransform();
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

} // namespace

TEST_F(UiKitTest, PlacesAreMeasuredWithYDownFromTheirAnchor) {
    using Kit::Anchor;
    struct Case {
        const char* what;
        RectLayout place;
        Rect onScreen;
    };
    // At gives the offset from the anchor to the centre of the box: the top strip is centred on
    // (360, 110), so its left edge is 360 - 240 = 120 and its top 110 - 55 = 55. Corner instead
    // offsets the matching corner: the field's lower left is at (40, 1030), which puts its top at
    // 310.
    const std::vector<Case> cases{
        {"top strip", Kit::At(Anchor::Top, {0, 110}, {480, 110}), {120, 55, 480, 110}},
        {"top left", Kit::At(Anchor::TopLeft, {130, 220}, {200, 64}), {30, 188, 200, 64}},
        {"bottom right corner button",
         Kit::At(Anchor::BottomRight, {-60, -60}, {96, 96}),
         {612, 1172, 96, 96}},
        {"centre", Kit::At(Anchor::Center, {0, -100}, {300, 200}), {210, 440, 300, 200}},
        {"left edge", Kit::At(Anchor::Left, {50, 0}, {100, 40}), {0, 620, 100, 40}},
        {"field from its lower left corner",
         Kit::Corner(Anchor::BottomLeft, {40, -250}, {640, 720}),
         {40, 310, 640, 720}},
        {"top right corner", Kit::Corner(Anchor::TopRight, {-10, 20}, {100, 50}), {610, 20, 100, 50}},
        {"fill with a margin", Kit::Fill(10), {10, 10, 700, 1260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(Kit::ScreenRect(Kit::Panel(screen, c.what, c.place).GetTransform()), c.onScreen);
    }

    // Inside a panel, places count from the panel's rectangle, and follow it when it moves.
    SceneObject& window = Kit::Panel(screen, "Window", Kit::At(Anchor::Center, {0, 0}, {400, 300}));
    SceneObject& close =
        Kit::Panel(window.GetTransform(), "Close", Kit::At(Anchor::TopRight, {-30, 30}, {40, 40}));
    // The window's top right corner is (560, 490), so the button's centre is (530, 520) and its
    // own corner (510, 500).
    ExpectRect(Kit::ScreenRect(close.GetTransform()), {510, 500, 40, 40});
    // The window now starts at y 0, so the button's centre moves to (530, 30) without its own
    // layout being touched.
    window.GetTransform().SetLayout(Kit::At(Anchor::Top, {0, 150}, {400, 300}));
    ExpectRect(Kit::ScreenRect(close.GetTransform()), {510, 10, 40, 40});
}

TEST_F(UiKitTest, AButtonTakesTapsOverAThumbWideAreaAndOnlyWhileItsTargetLives) {
    struct Target : Component {
        // The count lives in the test, not in the component, so it can still be read after the
        // target is destroyed.
        explicit Target(int& clicks) : clicks(&clicks) {}
        void Click() { ++*clicks; }
        int* clicks;
    };
    int clicks = 0;
    // Drawn 200 × 60: the taps it takes reach 18 pixels above and below what it draws.
    Platform::Button& button =
        Kit::Button(screen, "Panel/Wide", Kit::At(Kit::Anchor::TopLeft, {200, 300}, {200, 60}), "");
    Kit::Label(button.GetTransform(), "Go", Kit::Fill(), 30);
    auto& target = engine.CreateObject("Target").AddComponent<Target>(clicks);
    Kit::OnClick(button, target, &Target::Click);

    TapAt({200, 300});
    // Half the drawn height plus the extra reach is 30 + 18 = 48, so 45 below the centre hits and
    // 60 misses. Sideways nothing is added: 110 is outside the half width of 100.
    TapAt({200, 300 + 45});
    EXPECT_EQ(clicks, 2);
    TapAt({200, 300 + 60});
    TapAt({200 + 110, 300});
    EXPECT_EQ(clicks, 2);

    // A button of full size needs no extra area.
    Platform::Button& big =
        Kit::Button(screen, "Big", Kit::At(Kit::Anchor::TopLeft, {500, 800}, {120, 100}), "");
    // The extra tap area would appear as a child object, so having no children shows that none was
    // made.
    EXPECT_EQ(big.GetTransform().ChildCount(), 0);

    // Only the target goes; the button stays and can still be tapped, but the tap must not call
    // into the destroyed component.
    engine.Destroy(target.GameObject());
    host.RunFrame();
    TapAt({200, 300});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiKitTest, ADriverFindsVisibleWidgetsByTheirFullIds) {
    SceneObject& popup =
        Kit::Identify(Kit::Panel(screen, "", Kit::At(Kit::Anchor::Center, {0, 0}, {500, 400}),
                                 "UI/panel_wide", Kit::Taps::Block),
                      "LevelStartPopup");
    Platform::Button& play = Kit::Button(popup.GetTransform(), "LevelStartPopup/Play",
                                         Kit::At(Kit::Anchor::Bottom, {0, -80}, {220, 100}), "");
    Kit::Label(play.GetTransform(), "Play", Kit::Fill(), 40);
    Kit::Counter(screen, "CoinCounter", Kit::At(Kit::Anchor::TopRight, {-100, 40}, {160, 60}), 34)
        .SetValue(1250);
    // Decoration has no id: a picture and a plain text are never reported, whatever their names.
    Kit::Picture(screen, "Play", Kit::At(Kit::Anchor::Center, {0, 0}, {10, 10}));

    ASSERT_EQ(Kit::FindVisible(engine, "LevelStartPopup/Play"), &play.GameObject());
    // The id has to match in full. Neither the last part of the button's id nor the picture named
    // "Play" is enough.
    EXPECT_EQ(Kit::FindVisible(engine, "Play"), nullptr);
    auto widgets = Kit::VisibleWidgets(engine);
    // The popup is listed before the button inside it, and the counter comes last; the checks
    // below rely on this order.
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0].id, "LevelStartPopup");
    EXPECT_FALSE(widgets[0].interactable);
    EXPECT_EQ(widgets[1].id, "LevelStartPopup/Play");
    // The text is that of the label placed inside the button.
    EXPECT_EQ(widgets[1].text, "Play");
    EXPECT_TRUE(widgets[1].interactable);
    // The popup's bottom edge is at 640 + 200 = 840, so the button's centre is (360, 760) and its
    // corner (250, 710).
    ExpectRect(widgets[1].rect, {250, 710, 220, 100});
    EXPECT_EQ(widgets[2].id, "CoinCounter");
    EXPECT_EQ(widgets[2].text, "1250");

    // A tap at the point the driver is given presses the button through the input layer.
    int clicks = 0;
    play.onClick += [&clicks] { ++clicks; };
    // The point is already in mouse coordinates, so it goes to the host without the flip TapAt
    // makes.
    Vector2 at = Kit::TapPoint(play.GameObject());
    host.MouseDown(at);
    host.RunFrame();
    host.MouseUp(at);
    host.RunFrame();
    EXPECT_EQ(clicks, 1);

    play.SetInteractable(false);
    EXPECT_FALSE(Kit::Describe(play.GameObject()).interactable);
    play.SetInteractable(true);
    // The group sits on the popup, yet it governs the button below it too.
    auto& group = popup.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(Kit::Describe(play.GameObject()).interactable);
    group.alpha = 0;
    EXPECT_EQ(Kit::FindVisible(engine, "LevelStartPopup/Play"), nullptr);
    // Made visible again so that the next check depends on SetActive alone.
    group.alpha = 1;
    popup.SetActive(false);
    EXPECT_EQ(Kit::FindVisible(engine, "LevelStartPopup/Play"), nullptr);
    // Hiding the popup takes its button along, which leaves only the coin counter.
    EXPECT_EQ(Kit::VisibleWidgets(engine).size(), 1u);
}

TEST_F(UiKitTest, ACounterFollowsItsEventUntilItEndsAndOutlivesTheEventSafely) {
    Kit::CounterText& steps =
        Kit::Counter(screen, "StepsCounter", Kit::At(Kit::Anchor::Top, {0, 60}, {120, 64}), 38,
                     Color::White(), [](int n) { return fmt::format("{0} left", n); });
    Text& text = *steps.GameObject().GetComponent<Text>();
    // Nothing is shown before the first value arrives, not even "0 left".
    EXPECT_EQ(text.GetText(), "");

    constexpr int limit = 20;
    // Held by pointer so that the test can destroy the event while the counter is still bound to
    // it.
    auto taken = std::make_unique<Event<int>>();
    // The function maps what the event sends to what is shown: 3 steps done gives 20 - 3 = 17.
    steps.Bind(*taken, [](int done) { return limit - done; });
    (*taken)(3);
    EXPECT_EQ(text.GetText(), "17 left");
    EXPECT_EQ(steps.Value(), 17);

    // Following another event ends the first binding.
    Event<int> other;
    // Without a mapping function the event's number is shown directly. If the old binding were
    // still active, the 5 sent next would show "15 left".
    steps.Bind(other);
    (*taken)(5);
    EXPECT_EQ(text.GetText(), "17 left");
    other(9);
    EXPECT_EQ(text.GetText(), "9 left");
    // An empty format means the bare number, and the text changes at once without waiting for
    // another event.
    steps.SetFormat({});
    EXPECT_EQ(text.GetText(), "9");

    steps.Bind(*taken, [](int done) { return limit - done; });
    taken.reset(); // the event dies first: the counter's binding ends quietly
    EXPECT_FALSE(steps.Bound());
    steps.Bind(other);
    engine.Destroy(steps.GameObject());
    host.RunFrame();
    // Destroying the counter has to remove its handler from the event; otherwise the call below
    // would reach a dead object.
    EXPECT_EQ(other.Count(), 0u);
    other(1);
}
