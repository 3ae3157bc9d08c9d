#pragma once

#include "framework/view/viewer.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"

#include <functional>

namespace Oozeway::View::Gui {

/// What the pause window is shown with: the call that lets the level go on. The in-level pause control
/// displays it (after pausing the level and setting GamePauseWindow::IsPaused); resuming calls
/// `onResume` once per press, on the main thread.
struct GamePauseWindowData : Framekit::View::Displayable {
    std::function<void()> onResume = [] {};

    explicit GamePauseWindowData(std::function<void()> onResume) : onResume(std::move(onResume)) {}
};

/// The pause window of the level scene: the player's energy and coins, resume (also the back key while
/// paused), restart and exit to the map. Exit spends one energy point when there is any, once however
/// often it is pressed, and loads "Map". Main thread only.
class GamePauseWindow final : public Framekit::View::BaseTargetViewer<GamePauseWindowData> {
public:
    /// Seconds from the exit press to the map's load (the press's little shake).
    static constexpr float EXIT_DELAY = 0.2f;

    /// Set by the pause control, cleared only by a resume. Shared by the whole program.
    static inline bool IsPaused = false;
    /// Set by a resume that found IsPaused set; the in-level back key clears it instead of undoing.
    static inline bool WasPaused = false;

    /// The window's energy and coin counters (grown on show, shrunk on hide).
    Platform::Ref<Platform::Kit::CounterText> energy;
    Platform::Ref<Platform::Kit::CounterText> coins;

    /// The window "PauseWindow" under `parent` (a screen canvas) with its controls "PauseWindow/Resume"
    /// and "PauseWindow/Exit" and counters "PauseWindow/Energy" and "PauseWindow/Coins"; hidden once its
    /// viewers controller files it.
    static GamePauseWindow& Build(Platform::Transform& parent);

    using BaseTargetViewer<GamePauseWindowData>::Show;
    /// Shows the window with the profile's energy and the coin balance as they are now.
    void Show(GamePauseWindowData* target) override;
    void Hide() override;

    /// The resume control and the back key: the target's onResume, then IsPaused becomes WasPaused, then
    /// the window hides.
    void OnResumeButtonClicked();
    /// The exit control: the click sound; EXIT_DELAY later one energy point is spent (when above 0) and
    /// "Map" loads. Further presses while leaving do nothing.
    void OnExitButton();
    /// The shared click sound of every control.
    void TapSound();

protected:
    void Update() override;
    /// The pause belongs to its level: leaving the scene while paused must not leave the next level
    /// paused or its first back key swallowed.
    void OnDestroy() override;

private:
    bool leaving = false;
};

} // namespace Oozeway::View::Gui
