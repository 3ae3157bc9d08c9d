/*
 * Forwards pause requests and questions to the pause window's static flags and the displayer.
 */
#include "screens/display/pause_control.h"

#include "framework/view/displayer.h"
#include "screens/windows/game_pause_window.h"

#include <memory>

namespace Oozeway::View::Gui::PauseControl {

void OpenPauseWindow(std::function<void()> onResume) {
    // Set before the window is displayed, so the game already counts as paused while the window is
    // being opened.
    GamePauseWindow::IsPaused = true;
    Framekit::View::Displayer::Instance().Display(std::make_shared<GamePauseWindowData>(std::move(onResume)));
}

bool IsPaused() {
    return GamePauseWindow::IsPaused;
}

bool TakeWasPaused() {
    if (!GamePauseWindow::WasPaused) {
        return false;
    }
    GamePauseWindow::WasPaused = false;
    return true;
}

} // namespace Oozeway::View::Gui::PauseControl
