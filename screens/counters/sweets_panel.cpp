/*
 * Shows colour counts, each optionally after a delay, and lets other code find a colour's view
 * through the registered panel.
 */
#include "screens/counters/sweets_panel.h"

#include "framework/extensions/behaviour_extensions.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

void SweetsCountView::UpdateCount(int count) {
    // Cancelled before either path below, so an older delayed count cannot overwrite a newer one,
    // even one shown at once.
    StopRoutine(pending);
    auto show = [this, count] {
        if (Platform::Text* text = countText.Get()) {
            text->SetText(count > 0 ? fmt::format("{0}", count) : std::string());
        }
    };
    if (updateDelay <= 0) {
        show(); // not a frame with a blank count
        return;
    }
    pending = Framekit::Extensions::BehaviourExtensions::DelayedCall(*this, updateDelay, show);
}

SweetsCountView* SweetsPanel::GetViewer(Logic::Slimes::SlimeColor color) const {
    for (const auto& view : sweetsCountViews) {
        // Unset references in the list are skipped.
        if (view && view->SlimeColor() == color) {
            return view.Get();
        }
    }
    return nullptr;
}

void SweetsPanel::Awake() {
    Framekit::Services::Container::AddOrReplace(*this);
}

} // namespace Oozeway::View::Gui
