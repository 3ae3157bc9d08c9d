#pragma once

#include "framework/view/viewer.h"
#include "platform/core/event.h"

#include <functional>

namespace Oozeway::View::Gui {

/// What the boosters window is opened with: the call to make once undo moves were bought (may be empty).
struct NotEnoughBoostersWindowData : Framekit::View::Displayable {
    std::function<void()> OnComplete;

    explicit NotEnoughBoostersWindowData(std::function<void()> onComplete)
        : OnComplete(std::move(onComplete)) {}
};

/// The window the undo control opens when no undo moves are left. Buying moves for coins comes with the
/// game's resource windows; until then it says so and closes. Main thread only.
class NotEnoughBoostersWindow : public Framekit::View::BaseTargetViewer<NotEnoughBoostersWindowData> {
public:
    /// Raised after every successful purchase of undo moves; it outlives scenes, so listeners keep a
    /// scoped connection.
    static Platform::Event<>& PurchaseComplete();

    void OnCloseButtonClicked() { Hide(); }
};

} // namespace Oozeway::View::Gui
