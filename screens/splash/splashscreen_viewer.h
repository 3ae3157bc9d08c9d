#pragma once

#include "framework/view/viewer.h"
#include "platform/core/event.h"
#include "platform/render/text.h"
#include "platform/scene/scheduler.h"
#include "progress/startup/splashscreen_initialization.h"

#include <string>

namespace Oozeway::View {

/// The splash screen: the game's name, what start-up is doing, and a bar that fills with the level
/// downloads. When a step fails, or when start-up has waited TIME_OF_WAITING seconds without news, it
/// shows the no-connection state: what failed in plain words, Retry (runs start-up again from there) and
/// Exit. Any news from start-up hides that state again. Main thread only.
class SplashscreenViewer final : public Framekit::View::BaseTargetViewer<Logic::SplashscreenInitialization> {
public:
    /// Real seconds without news from start-up before the splash offers Retry.
    static constexpr float TIME_OF_WAITING = 30.0f;
    /// Shown when start-up waited that long for an answer.
    static constexpr const char* NO_ANSWER_TEXT = "The game service has not answered for 30 seconds.";

    Platform::Ref<Platform::Text> infoText;
    /// The bar's fill: its rectangle's right edge follows the share of levels downloaded.
    Platform::Ref<Platform::SceneObject> progressFill;
    /// The no-connection state's panel, with its texts.
    Platform::Ref<Platform::SceneObject> noConnection;
    Platform::Ref<Platform::Text> failureText;
    Platform::Ref<Platform::Text> failureDetail;

    using BaseTargetViewer<Logic::SplashscreenInitialization>::Show;
    /// Follows `target`'s news (dropping an earlier target's) and starts the wait.
    void Show(Logic::SplashscreenInitialization* target) override;
    /// Stops the wait, stops following the target, hides.
    void Hide() override;

    /// Bound to "Splash/Retry".
    void Retry();
    /// Bound to "Splash/Exit": quits through the platform.
    void Exit();

    void UpdateInfo(const std::string& info);
    void UpdateProgress(float share);
    /// The no-connection state, for the target's failure or for a step that has not been answered;
    /// nothing once start-up has nothing left to wait for.
    void ShowNoConnection();

    bool NoConnectionShown() const { return noConnection && noConnection->ActiveSelf(); }

protected:
    void OnDestroy() override;

private:
    /// (Re)starts the wait of TIME_OF_WAITING real seconds.
    void Wait();
    void StopFollowing();

    Platform::Disposable delayedCall;
    Platform::ScopedConnection infoChanged;
    Platform::ScopedConnection progressChanged;
    Platform::ScopedConnection failed;
};

} // namespace Oozeway::View
