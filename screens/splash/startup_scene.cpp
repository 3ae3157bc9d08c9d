/*
 * Builds the objects of the first scene and connects them by references and click bindings. Build
 * lays out the splash, adds the SplashscreenViewer to it and hands that viewer the texts, the bar
 * fill and the panel made by NoConnectionPanel, whose buttons call back into the viewer. The
 * update window, the update checker and SplashscreenInitialization follow, each built before the
 * object that refers to it. References are assigned only after AddComponent has returned, so
 * nothing that runs inside that call can use them.
 */
#include "screens/splash/startup_scene.h"

#include "framework/services/container.h"
#include "framework/view/viewers_controller.h"
#include "gameplay/input/swipe_manager.h"
#include "platform/ui/event_system.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "progress/startup/splashscreen_initialization.h"
#include "screens/splash/splashscreen_viewer.h"
#include "screens/views/content_area.h"
#include "services/notifications/push_notifications.h"
#include "services/prompts/prompt_windows.h"
#include "services/prompts/updates_checker.h"

namespace Oozeway::Screens {
namespace {

using namespace Platform::Kit;
using Platform::Color;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Text;

/// The panel of the no-connection state, hidden; its Retry and Exit call the viewer.
SceneObject& NoConnectionPanel(Platform::Transform& splash, View::SplashscreenViewer& viewer) {
    SceneObject& panel =
        Identify(Panel(splash, "", At(Anchor::Center, {0, 120}, {620, 560}), "UI/panel", Taps::Block),
                 "Splash/NoConnection");
    Picture(panel.GetTransform(), "Splash/no_connection", At(Anchor::Top, {0, 110}, {150, 150}));
    // Both texts wrap inside a width of 540, which leaves 40 free on either side of the 620 wide
    // panel. Their words come from the viewer, through the references stored below.
    Text& failure = Label(panel.GetTransform(), "", At(Anchor::Top, {0, 250}, {540, 100}), 36, INK);
    failure.Style().wrap = true;
    Identify(failure.GameObject(), "Splash/Failure");
    Text& detail =
        Label(panel.GetTransform(), "", At(Anchor::Top, {0, 350}, {540, 80}), 24, INK.WithAlpha(0.75f));
    detail.Style().wrap = true;
    detail.Style().bold = false;
    // Retry and Exit stand 270 apart (-135 and 135) and are 240 wide, so a gap of 30 stays between
    // them; a wider button needs new positions for both.
    Platform::Button& retry = Button(panel.GetTransform(), "Splash/Retry",
                                     At(Anchor::Top, {-135, 470}, {240, 96}), "UI/button_green");
    Label(retry.GetTransform(), "Retry", Fill(8), 38);
    OnClick(retry, viewer, &View::SplashscreenViewer::Retry);
    Platform::Button& exit =
        Button(panel.GetTransform(), "Splash/Exit", At(Anchor::Top, {135, 470}, {240, 96}), "UI/button_red");
    Label(exit.GetTransform(), "Exit", Fill(8), 38);
    OnClick(exit, viewer, &View::SplashscreenViewer::Exit);
    viewer.failureText = Ref<Text>(failure);
    viewer.failureDetail = Ref<Text>(detail);
    // The viewer's NoConnectionShown reads this object's own active flag, so the panel has to
    // start inactive or the splash would report a failure from the outset.
    panel.SetActive(false);
    return panel;
}

} // namespace

void StartupScene::Build(Platform::Engine& engine) {
    // The tutorial scene registers a manager in the same way; replacing means that a manager left
    // by an earlier scene does not stay in the container.
    Framekit::Services::Container::AddOrReplace(std::make_shared<::Logic::SwipeManager>());
    engine.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    // Kept across scenes from the first start on: it registers for push once the player is logged in.
    if (!Tartlings::PushNotifications::PushNotificationsWorker::Instance()) {
        engine.CreateObject("PushNotificationsWorker")
            .AddComponent<Tartlings::PushNotifications::PushNotificationsWorker>();
    }
    SceneObject& canvas = ScreenCanvas(engine);
    canvas.AddComponent<Framekit::View::ViewersController>();
    Platform::Transform& screen = canvas.GetTransform();

    SceneObject& splash = Identify(Panel(screen, "", ContentArea()), "Splash");
    Platform::Transform& area = splash.GetTransform();
    // The picture belongs to the content area, so it ends above the banner strip with the rest of
    // the splash.
    Picture(area, "Background/splash", Fill());
    SceneObject& plate =
        Panel(area, "TitlePlate", At(Anchor::Top, {0, 300}, {600, 240}), "Splash/title_plate");
    Label(plate.GetTransform(), "Oozeway", At(Anchor::Top, {0, 80}, {540, 110}), 96, INK);
    Label(plate.GetTransform(), "a slime puzzle", At(Anchor::Top, {0, 140}, {500, 40}), 28,
          INK.WithAlpha(0.8f));

    // Added before the no-connection panel is built, because NoConnectionPanel binds its buttons
    // to this viewer and sets its failure texts.
    auto& viewer = splash.AddComponent<View::SplashscreenViewer>();
    Text& info = Label(area, "", At(Anchor::Center, {0, 150}, {640, 60}), 36);
    Identify(info.GameObject(), "Splash/Info");
    SceneObject& track =
        Panel(area, "ProgressBar", At(Anchor::Center, {0, 220}, {520, 44}), "Splash/bar_track");
    // The fill keeps an inset of 7 from the track, so a full bar is 520 - 14 = 506 wide. Moving
    // the right anchor to 0 puts it on the left edge, which is the bar at a share of 0.
    Platform::RectLayout empty = Fill(7);
    empty.anchorMax.x = 0;
    SceneObject& fill = Panel(track.GetTransform(), "Fill", empty, "Splash/bar_fill");
    // With both side anchors at 0 the insets leave no width to draw, so the fill starts hidden.
    fill.SetActive(false);
    viewer.infoText = Ref<Text>(info);
    viewer.progressFill = Ref<SceneObject>(fill);
    viewer.noConnection = Ref<SceneObject>(NoConnectionPanel(area, viewer));

    // A child of the screen and not of the splash, so that deactivating the splash object does not
    // hide the window as well.
    Tartlings::View::UpdateWindow& updateWindow = Tartlings::View::PromptWindows::BuildUpdateWindow(screen);

    SceneObject& logic = engine.CreateObject("SplashscreenInitialization");
    auto& checker = logic.AddComponent<Tartlings::Logic::UpdatesChecker>();
    checker.updateWindow = Ref<Tartlings::View::UpdateWindow>(updateWindow);
    auto& initialization = logic.AddComponent<Logic::SplashscreenInitialization>();
    // Start-up gets the checker through its interface only. Both components sit on one object, so
    // they share its lifetime.
    initialization.updatesChecker = Ref<Logic::IUpdatesChecker>(&checker);
}

} // namespace Oozeway::Screens
