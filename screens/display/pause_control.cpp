#include "screens/display/pause_control.h"

namespace Oozeway::View::Gui::PauseControl {

void OpenPauseWindow(Logic::LevelController& controller) {
    controller.Pause(true);
}

bool TakeWasPaused() {
    return false;
}

} // namespace Oozeway::View::Gui::PauseControl
