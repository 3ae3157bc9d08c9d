#pragma once

#include "gameplay/level/level_controller.h"

// Where the in-level display meets the pause window. The pause control and the back key reach the
// window only through these two calls, so that the window can come and go without the display knowing
// its parts. Main thread only.
namespace Oozeway::View::Gui::PauseControl {

/// The pause control: pauses the controller (swipes ignored, clock standing) and opens the pause window,
/// whose resume unpauses it. No window is shown while the game has none; the level then stays paused.
void OpenPauseWindow(Logic::LevelController& controller);

/// Whether the pause window was resumed since the last call, forgetting it: the back key that closes
/// the window must not also undo a step.
bool TakeWasPaused();

} // namespace Oozeway::View::Gui::PauseControl
