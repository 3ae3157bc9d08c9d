#pragma once

#include "framework/view/viewer.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/transform.h"

#include <functional>

namespace Oozeway::View::Gui {

/// The cover over the screen while a window waits for the backend: it takes every tap and turns a
/// spinner. It never stays up for good: when it is not hidden within TIMEOUT_SECONDS of real time (the
/// engine's unscaled frames), it hides itself, tells the player through the scene's InfoPanel and
/// calls the waiting window back, which then lets the player try again. Main thread only.
class LoadingOverlay final : public Framekit::View::BaseViewer {
public:
    static constexpr const char* ID = "LoadingOverlay";
    static constexpr double TIMEOUT_SECONDS = 15;
    static constexpr const char* NO_ANSWER = "The server did not answer in time. Please try again.";

    /// The overlay under `parent` (a screen canvas), over everything built before it; hidden once its
    /// viewers controller files it.
    static LoadingOverlay& Build(Platform::Transform& parent);

    /// Covers the screen for one backend call and starts its timeout; `onTimeout` (may be empty) runs
    /// after the overlay hid itself and the player was told. A second Show restarts the timeout with
    /// the new callback.
    void Show(std::function<void()> onTimeout);
    void Show() override { Show({}); }
    /// The call answered: uncovers the screen and drops the timeout.
    void Hide() override;
    bool IsShown() const;

protected:
    void OnDestroy() override;

private:
    Platform::Disposable timeout;
};

} // namespace Oozeway::View::Gui
