#pragma once

#include "gameplay/elements/display_services.h"
#include "platform/scene/component.h"
#include "screens/counters/sweets_panel.h"

namespace Oozeway::View::Gui {

/// Where an eaten sweet flies while a level is shown: the view of its colour in the level's colour
/// panel. Registered in the Container under ISweetsPanel when it wakes. Main thread only.
class SweetsFlightTarget : public Platform::Component, public Logic::GameField::ISweetsPanel {
public:
    Platform::Ref<SweetsPanel> panel;

    /// The world position of the colour's view; the target's own position for a colour without one.
    Platform::Vector3 ViewerPosition(Logic::Slimes::SlimeColor color) override;

protected:
    void Awake() override;
};

} // namespace Oozeway::View::Gui
