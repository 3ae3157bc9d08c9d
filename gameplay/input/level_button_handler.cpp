/*
 * Holds a flag shared with SwipeManager, whose poll returns early while it is set.
 */
#include "gameplay/input/level_button_handler.h"

#include "gameplay/input/swipe_manager.h"

namespace Logic {

void LevelButtonHandler::OnPointerDown() {
    SwipeManager::ButtonClicked = true;
}

void LevelButtonHandler::OnPointerUp() {
    SwipeManager::ButtonClicked = false;
}

} // namespace Logic
