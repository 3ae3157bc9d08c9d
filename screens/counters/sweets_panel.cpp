#include "screens/counters/sweets_panel.h"

#include "framework/extensions/behaviour_extensions.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

void SweetsCountView::UpdateCount(int count) {
    StopRoutine(pending);
    if (updateDelay <= 0) {
        ShowCount(count); // not a frame with a blank count
        return;
    }
    pending = Framekit::Extensions::BehaviourExtensions::DelayedCall(*this, updateDelay,
                                                                     [this, count] { ShowCount(count); });
}

void SweetsCountView::SetCount(int count) {
    StopRoutine(pending);
    ShowCount(count);
}

void SweetsCountView::ShowCount(int count) {
    if (Platform::Text* text = countText.Get()) {
        text->SetText(count > 0 ? fmt::format("{0}", count) : std::string());
    }
}

SweetsCountView* SweetsPanel::GetViewer(Logic::Slimes::SlimeColor color) const {
    for (const auto& view : sweetsCountViews) {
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
