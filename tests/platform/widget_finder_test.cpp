/*
 * Checks how a WidgetFinder looks up scene objects by id, which of them it counts as visible, and
 * what it reports about each: screen rectangle, texts and whether a tap would work. Every test
 * builds a small hierarchy under one canvas from boxes, groups and buttons, then queries a finder
 * over the same engine. Reported rectangles have y running down from the top, while layouts and
 * touches have y running up, so expected values are converted between the two. The last test also
 * sends a real touch to a reported centre, which ties the rectangles to the input path.
 */
#include "platform/host/headless_host.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/widget_finder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace {

class WidgetFinderTest : public ::testing::Test {
protected:
    WidgetFinderTest() {
        root.AddComponent<Canvas>();
        engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    }

    /// A rectangle centred at `centre` (screen pixels, origin lower left) with an image.
    SceneObject& Box(const std::string& name, Vector2 centre, Vector2 size, SceneObject* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, &(parent ? *parent : root).GetTransform());
        RectLayout layout;
        layout.anchorMin = layout.anchorMax = {0, 0};
        // Directly under the canvas `centre` counts from the lower left corner of the screen, but
        // under a given parent it is an offset from the parent's middle. In a Group, which covers
        // the 720 x 1280 canvas, (140, -40) thus means (500, 600).
        if (parent) {
            layout.anchorMin = layout.anchorMax = {0.5f, 0.5f};
        }
        layout.anchoredPosition = centre;
        layout.sizeDelta = size;
        o.GetTransform().SetLayout(layout);
        o.AddComponent<Image>();
        return o;
    }

    /// An object without a graphic of its own, covering the canvas.
    SceneObject& Group(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, &(parent ? *parent : root).GetTransform());
        RectLayout layout;
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.sizeDelta = {0, 0};
        o.GetTransform().SetLayout(layout);
        return o;
    }

    Button& ButtonBox(const std::string& name, Vector2 centre, SceneObject* parent = nullptr) {
        return Box(name, centre, {100, 100}, parent).AddComponent<Button>();
    }

    // Lists the ids in the order the finder reports them; the tests compare that order too.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const WidgetInfo& w : WidgetFinder(engine).Widgets()) {
            ids.push_back(w.id);
        }
        return ids;
    }

    HeadlessHost host;
    Engine& engine = host.GetEngine();
    SceneObject& root = engine.CreateObject("Canvas");
};

TEST_F(WidgetFinderTest, AnIdIsANameAFullNameWithSlashesOrAPathDownFromAnAncestor) {
    SceneObject& popup = Group("Popup");
    ButtonBox("Play", {0, 0}, &popup);
    ButtonBox("Play", {100, 100}, &Group("Other"));
    // The slash is part of this object's own name and it sits directly under the canvas. The id
    // "Popup/Close" must find it although the object named "Popup" has no such child, and "Close"
    // alone must not.
    ButtonBox("Popup/Close", {200, 200});
    SceneObject& panel = Group("Panel", &popup);
    Box("Title", {0, 300}, {300, 60}, &panel).AddComponent<Text>("Hello");
    // Hidden objects take no part: this one would make "Popup/Play" ambiguous.
    SceneObject& hidden = Group("Popup");
    ButtonBox("Play", {0, 0}, &hidden);
    hidden.SetActive(false);

    WidgetFinder finder(engine);
    // A path has to name every step between its first and last object: "Popup/Title" skips the
    // panel and "Canvas/Play" skips the group, so both find nothing. Starting anywhere along the
    // way is allowed, as "Popup/Panel/Title" shows.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Play", {"Canvas/Popup/Play", "Canvas/Other/Play"}},
        {"Popup/Play", {"Canvas/Popup/Play"}},
        {"Canvas/Popup/Play", {"Canvas/Popup/Play"}},
        {"Popup/Close", {"Canvas/Popup/Close"}},
        {"Canvas/Popup/Close", {"Canvas/Popup/Close"}},
        {"Popup/Panel/Title", {"Canvas/Popup/Panel/Title"}},
        {"Popup/Title", {}},
        {"Close", {}},
        {"Canvas/Play", {}},
        {"Nope", {}},
    };
    for (const auto& [id, expected] : cases) {
        std::vector<std::string> found;
        for (SceneObject* o : finder.FindAll(id)) {
            found.push_back(ObjectPath(*o));
        }
        EXPECT_EQ(found, expected) << id;
    }
    // Find, unlike FindAll, insists on exactly one match. With several, the message gives the full
    // paths, from which a unique id can be chosen.
    EXPECT_EQ(finder.Find("Play").ErrorMessage(),
              "'Play' names 2 visible objects: Canvas/Popup/Play, Canvas/Other/Play");
    EXPECT_EQ(finder.Find("Nope").ErrorMessage(), "no visible widget 'Nope'");
    // Each listed id is the shortest that finds the widget alone.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Popup/Play", "Title", "Other/Play", "Popup/Close"}));
}

TEST_F(WidgetFinderTest, OnlyWhatIsDrawnWithSomethingToSeeIsVisible) {
    Box("Inactive", {100, 100}, {50, 50}).SetActive(false);
    Box("Clear", {100, 100}, {50, 50}).GetComponent<Image>()->SetColor({1, 1, 1, 0});
    // The image itself stays opaque here; the group's alpha of 0 alone must be enough to hide it.
    Box("Faded", {100, 100}, {50, 50}).AddComponent<CanvasGroup>().alpha = 0;
    Box("Switched off", {100, 100}, {50, 50}).GetComponent<Image>()->SetEnabled(false);
    // Its left edge is at 875, beyond the screen width of 720, so no part of it shows.
    Box("Off screen", {900, 100}, {50, 50});
    SceneObject& blank = Group("Blank");
    blank.AddComponent<Text>("");
    SceneObject& holder = Group("Holder");
    Box("Shown", {-300, -500}, {40, 20}, &holder);

    WidgetFinder finder(engine);
    for (const char* id : {"Inactive", "Clear", "Faded", "Switched off", "Off screen", "Blank"}) {
        EXPECT_TRUE(finder.FindAll(id).empty()) << id;
    }
    auto holderInfo = finder.Find("Holder");
    ASSERT_TRUE(holderInfo) << holderInfo.ErrorMessage();
    // A container is where what it holds is drawn: centre (60, 140) from the lower left.
    const Rect& r = holderInfo.Value().screenRect;
    // The top edge is at 150 from the bottom, which is 1280 - 150 = 1130 from the top. The group
    // itself covers the whole canvas, so a result taken from its own layout would be far larger.
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.width, r.height}), (std::vector<float>{40, 1130, 40, 20}));
}

TEST_F(WidgetFinderTest, AWidgetShowsItsRectYDownAndTheTextsBelowIt) {
    Button& play = ButtonBox("Play", {100, 1180});
    Box("Label", {0, 0}, {80, 40}, &play.GameObject()).AddComponent<Text>("Play");
    // Spans 25 to 55 from the button's centre on both axes and so sticks out 5 pixels past the
    // edge at 50. Were children counted in, the button's rectangle would grow.
    Box("Badge", {40, 40}, {30, 30}, &play.GameObject()).AddComponent<Text>("3");
    Box("Counter", {600, 1200}, {100, 50}).AddComponent<Text>("15");

    auto info = WidgetFinder(engine).Find("Play");
    ASSERT_TRUE(info) << info.ErrorMessage();
    // The texts of both children are joined with a space in hierarchy order; the counter is no
    // descendant and adds nothing.
    EXPECT_EQ(info.Value().text, "Play 3");
    const Rect& r = info.Value().screenRect;
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.width, r.height}), (std::vector<float>{50, 50, 100, 100}))
        << "its own image, not the badge beyond it";
    EXPECT_TRUE(info.Value().interactable);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Play", "Label", "Badge", "Counter"}));
    EXPECT_FALSE(WidgetFinder(engine).Find("Counter").Value().interactable);
}

TEST_F(WidgetFinderTest, InteractableMeansATapAtTheCentreReachesAnEnabledWidget) {
    Button& open = ButtonBox("Open", {200, 200});
    int clicks = 0;
    open.onClick += [&] { ++clicks; };
    Button& disabled = ButtonBox("Disabled", {400, 200});
    disabled.SetInteractable(false);
    ButtonBox("Covered", {200, 600});
    // Fully transparent, yet still a raycast target: it cannot be seen but does stop the tap, so
    // the button under it must be reported as covered.
    Box("Blocker", {200, 600}, {300, 300}).GetComponent<Image>()->SetColor({0, 0, 0, 0});
    SceneObject& glass = Group("Glass");
    // Turning this off on the group takes the button inside out of raycasting as well, so a tap at
    // its centre hits nothing at all.
    glass.AddComponent<CanvasGroup>().blocksRaycasts = false;
    ButtonBox("Behind glass", {140, -40}, &glass); // at (500, 600)
    Box("Plain", {500, 1000}, {100, 100});

    WidgetFinder finder(engine);
    const std::pair<const char*, const char*> cases[] = {
        {"Open", ""},
        {"Disabled", "it is disabled"},
        {"Covered", "'Canvas/Blocker' covers it"},
        {"Behind glass", "nothing under its centre takes pointers"},
        {"Plain", "it has no button, toggle, slider or input field"},
    };
    for (const auto& [id, obstacle] : cases) {
        auto info = finder.Find(id);
        ASSERT_TRUE(info) << info.ErrorMessage();
        EXPECT_EQ(finder.Obstacle(*info.Value().object), obstacle) << id;
        // The two answers must agree: a widget is interactable exactly when no obstacle is named.
        EXPECT_EQ(info.Value().interactable, std::string(obstacle).empty()) << id;
    }

    // The centre in the driver's y-down pixels is where a finger lands on the button.
    Rect r = finder.Find("Open").Value().screenRect;
    // Flips y back for the touch. The button's rectangle starts at y 1030 and is 100 high, so its
    // centre is 1080 from the top and 1280 - 1080 = 200 from the bottom, where the button was
    // placed.
    Vector2 centre{r.x + r.width / 2, static_cast<float>(Screen::Height()) - (r.y + r.height / 2)};
    host.TouchDown(0, centre);
    host.RunFrame();
    host.TouchUp(0, centre);
    host.RunFrame();
    EXPECT_EQ(clicks, 1);
}

} // namespace
