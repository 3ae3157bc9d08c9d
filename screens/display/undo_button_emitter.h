#pragma once

#include "platform/scene/component.h"

namespace Oozeway::View::Gui {

/// The analytics of the undo control that the undo tutorial shows on its second page: a tap is reported
/// as "Tutorial_button_backturn" with the Container profile's CurrentLevelIndex as "Level" and "Phase" "2".
/// Bound to that control's click; the control's paging is the tutorial step's. Main thread only.
class UndoButtonEmitter : public Platform::Component {
public:
    static constexpr const char* EVENT = "Tutorial_button_backturn";

    void SendAnalytics();
};

} // namespace Oozeway::View::Gui
