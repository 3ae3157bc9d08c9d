/*
 * Covers the screen with a shade and a spinner during a backend call and limits how long it may
 * stay. Show arms one timer, and Hide, a new Show or destruction disposes of it. If the timer
 * fires first, the overlay hides itself, tells the player and then calls the waiting code.
 */
#include "screens/windows/loading_overlay.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "screens/handlers/info_panel.h"
#include "screens/views/small_components.h"

namespace Oozeway::View::Gui {

LoadingOverlay& LoadingOverlay::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::SceneObject& root = Identify(Panel(parent, "", Fill()), ID);
    Shade(root.GetTransform(), "Shade", Platform::Color::Hex(0x1d1030, 0.5f));
    Picture(root.GetTransform(), "UI/spinner", At(Anchor::Center, {0, 0}, {160, 160}))
        .GameObject()
        .AddComponent<WaitingBarController>();
    Label(root.GetTransform(), "Please wait…", At(Anchor::Center, {0, 140}, {500, 60}), 38);
    return root.AddComponent<LoadingOverlay>();
}

void LoadingOverlay::Show(std::function<void()> onTimeout) {
    // Dropped before the new one is armed, so an earlier call's timer cannot hide the cover of a
    // later call.
    timeout.Dispose();
    BaseViewer::Show();
    timeout = GameObject().GetEngine().GetScheduler().Schedule(
        TIMEOUT_SECONDS,
        [self = Platform::Ref<LoadingOverlay>(this), onTimeout = std::move(onTimeout)] {
            // Looked up when the timer fires; if the overlay is gone, neither the message nor the
            // callback follows.
            LoadingOverlay* overlay = self.Get();
            if (!overlay) {
                return;
            }
            Platform::Log::Warning("LoadingOverlay: no answer from the backend within 15 s");
            overlay->Hide();
            Logic::InfoPanel::Tell(NO_ANSWER);
            if (onTimeout) {
                onTimeout();
            }
        },
        Platform::SchedulerClock::Real);
}

void LoadingOverlay::Hide() {
    timeout.Dispose();
    BaseViewer::Hide();
}

bool LoadingOverlay::IsShown() const {
    return GameObject().ActiveSelf();
}

void LoadingOverlay::OnDestroy() {
    timeout.Dispose();
}

} // namespace Oozeway::View::Gui
