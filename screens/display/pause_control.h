#pragma once

#include <functional>

// Where the in-level display meets the pause window (screens/windows/game_pause_window.h): the pause
// control and the back key reach the window and its two flags only through these calls. Main thread only.
namespace Oozeway::View::Gui::PauseControl {

/// Marks the game as paused and opens the pause window, whose resume calls `onResume` (the caller has
/// paused the level and resumes it there).
void OpenPauseWindow(std::function<void()> onResume);

/// Whether the pause window is open: the back key is the window's then.
bool IsPaused();

/// Whether the pause window was resumed since the last call, forgetting it: the back key that closes
/// the window must not also undo a step.
bool TakeWasPaused();

} // namespace Oozeway::View::Gui::PauseControl
