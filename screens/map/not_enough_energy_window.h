#pragma once

#include "framework/view/viewer.h"
#include "gameplay/outcome/window_data.h"
#include "platform/scene/transform.h"

namespace Oozeway::View::Gui {

/// Stands in for the energy shop window until it exists: it says that there is no energy and closes;
/// it sells nothing, so its OnComplete never runs. Main thread only.
class NotEnoughEnergyWindow : public Framekit::View::BaseTargetViewer<NotEnoughEnergyWindowData> {
public:
    static constexpr const char* MESSAGE = "No energy";
    static constexpr const char* ID = "NotEnoughEnergyWindow";
    static constexpr const char* CLOSE_ID = "NotEnoughEnergyWindow/Close";

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static NotEnoughEnergyWindow& Build(Platform::Transform& parent);

    /// Bound to the close control.
    void OnCloseButtonClicked() { Hide(); }
};

} // namespace Oozeway::View::Gui
