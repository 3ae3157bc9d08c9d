/*
 * Shows start-up's news on the splash and offers a retry when it fails or goes quiet. Show
 * connects to the target's three events and copies its current state; each piece of news then
 * updates the texts or the bar and restarts one delayed call. That call and the failure event both
 * end in ShowNoConnection, which decides from the target's state what to display. StopFollowing
 * undoes the connections and the delayed call together.
 */
#include "screens/splash/splashscreen_viewer.h"

#include "framework/extensions/behaviour_extensions.h"
#include "platform/app/application.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace Oozeway::View {

using Framekit::Extensions::GUIHelper;
using Framekit::Extensions::SceneObjectHelper;
using Logic::SplashscreenInitialization;

void SplashscreenViewer::Show(SplashscreenInitialization* target) {
    StopFollowing();
    BaseTargetViewer<SplashscreenInitialization>::Show(target);
    SceneObjectHelper::SetActive(noConnection.Get(), false);
    if (!target) {
        return;
    }
    using Info = Platform::Event<const std::string&>::Handler;
    infoChanged = target->OnInitedType.Connect(Info(this, &SplashscreenViewer::UpdateInfo));
    progressChanged = target->LevelsProgressChanged.Connect(
        Platform::Event<float>::Handler(this, &SplashscreenViewer::UpdateProgress));
    failed = target->Failed.Connect(Info([this](const std::string&) { ShowNoConnection(); }));
    // Events raised before the connections were made are not repeated, so the current state is
    // read directly. The failure check has to come last, because UpdateInfo hides the
    // no-connection panel.
    UpdateInfo(target->Info());
    UpdateProgress(target->LevelsProgress());
    if (target->HasFailed()) {
        ShowNoConnection();
    }
}

void SplashscreenViewer::Hide() {
    StopFollowing();
    BaseTargetViewer<SplashscreenInitialization>::Hide();
}

void SplashscreenViewer::Retry() {
    // Hidden before the target retries, so that a failure raised during Retry can show the panel
    // again and is not covered up.
    SceneObjectHelper::SetActive(noConnection.Get(), false);
    if (SplashscreenInitialization* target = Target()) {
        target->Retry();
    }
    Wait();
}

void SplashscreenViewer::Exit() {
    Platform::Application::Quit();
}

void SplashscreenViewer::UpdateInfo(const std::string& info) {
    GUIHelper::SetText(infoText.Get(), info);
    SceneObjectHelper::SetActive(noConnection.Get(), false);
    Wait();
}

void SplashscreenViewer::UpdateProgress(float share) {
    if (Platform::SceneObject* fill = progressFill.Get()) {
        Platform::RectLayout layout = fill->GetTransform().Layout();
        // A share of 0.5 puts the right edge at half the track, and 1.3 is held at 1.
        layout.anchorMax.x = std::clamp(share, 0.0f, 1.0f);
        fill->GetTransform().SetLayout(layout);
        // Below its margins the fill would turn inside out.
        fill->SetActive(share > 0.02f);
    }
    Wait();
}

void SplashscreenViewer::ShowNoConnection() {
    SplashscreenInitialization* target = Target();
    // The delayed call can fire after start-up has moved on, so the target is asked again. A
    // failure takes precedence over the no-answer text.
    if (!target || (!target->HasFailed() && !target->IsWaiting())) {
        return;
    }
    if (target->HasFailed()) {
        GUIHelper::SetText(failureText.Get(), target->Failure());
        GUIHelper::SetText(failureDetail.Get(), target->FailureDetail());
    } else {
        GUIHelper::SetText(failureText.Get(), NO_ANSWER_TEXT);
        GUIHelper::SetText(failureDetail.Get(), "Check the connection, then try again.");
    }
    SceneObjectHelper::SetActive(noConnection.Get(), true);
}

void SplashscreenViewer::OnDestroy() {
    StopFollowing();
}

void SplashscreenViewer::Wait() {
    // Drops the previous call so that one wait runs at a time: news at second 20 moves the
    // deadline from second 30 to second 50.
    delayedCall.Dispose();
    if (!Target()) {
        return;
    }
    // The scheduled call may come due after the viewer is destroyed, so it checks this reference
    // first.
    Platform::Ref<SplashscreenViewer> self(this);
    delayedCall = GameObject().GetEngine().GetScheduler().Schedule(
        TIME_OF_WAITING,
        [self] {
            if (SplashscreenViewer* live = self.Get()) {
                live->ShowNoConnection();
            }
        },
        Platform::SchedulerClock::Real);
}

void SplashscreenViewer::StopFollowing() {
    delayedCall.Dispose();
    infoChanged.Disconnect();
    progressChanged.Disconnect();
    failed.Disconnect();
}

} // namespace Oozeway::View
