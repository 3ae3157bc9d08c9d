/*
 * Reports a tap on the tutorial's undo control as one analytics event; without a profile in the
 * Container it is still sent, with level 0.
 */
#include "screens/display/undo_button_emitter.h"

#include "framework/analytics/events_controller.h"
#include "framework/services/container.h"
#include "progress/logic/player_profile.h"

#include <string>

namespace Oozeway::View::Gui {

void UndoButtonEmitter::SendAnalytics() {
    auto profile = Framekit::Services::Container::Get<Logic::PlayerProfile>(nullptr);
    std::string level = std::to_string(profile ? profile->CurrentLevelIndex() : 0);
    EventsController::SendEvent(EVENT, {{"Level", level}, {"Phase", "2"}});
}

} // namespace Oozeway::View::Gui
