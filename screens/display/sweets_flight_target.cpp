/*
 * Answers flight position requests by looking the colour up in a panel at each call. A missing
 * panel is treated like a missing view: this object's own position is used.
 */
#include "screens/display/sweets_flight_target.h"

#include "framework/services/container.h"

namespace Oozeway::View::Gui {

void SweetsFlightTarget::Awake() {
    Framekit::Services::Container::AddOrReplace(static_cast<Logic::GameField::ISweetsPanel&>(*this));
}

Platform::Vector3 SweetsFlightTarget::ViewerPosition(Logic::Slimes::SlimeColor color) {
    SweetsPanel* sweets = panel.Get();
    SweetsCountView* view = sweets ? sweets->GetViewer(color) : nullptr;
    return (view ? view->GetTransform() : GetTransform()).Position();
}

} // namespace Oozeway::View::Gui
