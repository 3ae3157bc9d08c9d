/*
 * Holds the colour counters and finds them for others. Callers look up a view by colour or colour
 * name and then set its count, at once or after a delay; a flying sweet asks the panel only for a
 * position. Lookups scan the list in order and skip references that no longer resolve.
 */
#include "screens/display/sweets_panel.h"

#include "framework/extensions/behaviour_extensions.h"
#include "framework/services/container.h"
#include "platform/core/enum_names.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Logic::Slimes::SlimeColor;

void SweetsCountView::UpdateCount(int count) {
    // The count is copied into the call, so quick updates to 3 and then 2 each show their own
    // number when their delay ends.
    Framekit::Extensions::BehaviourExtensions::DelayedCall(*this, updateDelay,
                                                           [this, count] { SetCount(count); });
}

void SweetsCountView::SetCount(int count) {
    if (Platform::Text* text = countText.Get()) {
        text->SetText(count > 0 ? fmt::format("{0}", count) : std::string());
    }
}

void SweetsPanel::Awake() {
    Framekit::Services::Container::AddOrReplace(static_cast<Logic::GameField::ISweetsPanel&>(*this));
}

SweetsCountView* SweetsPanel::GetViewer(std::string_view color) const {
    for (const auto& view : sweetsCountViews) {
        // The name must match exactly, including case: "red" does not find the view of Red.
        if (SweetsCountView* v = view.Get(); v && Platform::EnumToString(v->SlimeColor()) == color) {
            return v;
        }
    }
    return nullptr;
}

SweetsCountView* SweetsPanel::GetViewer(SlimeColor color) const {
    for (const auto& view : sweetsCountViews) {
        if (SweetsCountView* v = view.Get(); v && v->SlimeColor() == color) {
            return v;
        }
    }
    return nullptr;
}

Platform::Vector3 SweetsPanel::ViewerPosition(SlimeColor color) {
    SweetsCountView* view = GetViewer(color);
    return (view ? view->GetTransform() : GetTransform()).Position();
}

} // namespace Oozeway::View::Gui
