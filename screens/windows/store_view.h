#pragma once

#include "framework/view/viewer.h"
#include "platform/scene/transform.h"

namespace Oozeway::View::Gui {

/// Stands in for the coin store until it exists: the windows open it when the player cannot pay, and
/// it says that the store is coming, with a close control. It sells nothing. Main thread only.
class StoreView final : public Framekit::View::BaseViewer {
public:
    static constexpr const char* ID = "StoreView";
    static constexpr const char* CLOSE_ID = "StoreView/Close";
    static constexpr const char* MESSAGE = "Store coming soon";

    /// The window under `parent` (a screen canvas); hidden once its viewers controller files it.
    static StoreView& Build(Platform::Transform& parent);

    /// The store controls and the windows that cannot sell: shows the store.
    void OnStoreButtonClicked() { Show(); }
    /// The close control.
    void OnCloseButtonClicked() { Hide(); }
};

} // namespace Oozeway::View::Gui
