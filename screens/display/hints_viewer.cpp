/*
 * Links the hints panel and its opening button to a HintsService. The panel's controls only send
 * requests to the service; the labels change when the service answers with HintSwitched, so the
 * service alone decides which hint is current. The button reads the hint count each time it is
 * shown and does not follow later changes.
 */
#include "screens/display/hints_viewer.h"

#include "screens/display/badge.h"

#include <fmt/format.h>

namespace Oozeway::View::Gui {

using Platform::Delegate;

void HintsViewer::Show(Logic::HintsService* service) {
    BaseTargetViewer<Logic::HintsService>::Show(service);
    shown = Platform::Ref<Logic::HintsService>(service);
    if (service) {
        // Show writes no text itself: the labels keep their content until HintSwitched is raised.
        KeepWhileShown(
            service->HintSwitched.Connect(Delegate<void(int, std::string)>(this, &HintsViewer::UpdateHint)));
    }
}

void HintsViewer::Hide() {
    // Dropped before the base hides, so a control used from here on finds no service and does
    // nothing.
    shown = nullptr;
    BaseTargetViewer<Logic::HintsService>::Hide();
}

void HintsViewer::UpdateHint(int index, std::string text) {
    Logic::HintsService* service = shown.Get();
    if (Platform::Text* label = curHintLabel.Get(); label && service) {
        // The index counts from zero: index 0 of 3 hints shows as "1/3".
        label->SetText(fmt::format("{0}/{1}", index + 1, service->HiintsCount()));
    }
    if (Platform::Text* label = textLabel.Get()) {
        label->SetText(std::move(text));
    }
}

void HintsViewer::OnPrevious() {
    if (Logic::HintsService* service = shown.Get()) {
        service->SwitchHint(false);
    }
}

void HintsViewer::OnNext() {
    if (Logic::HintsService* service = shown.Get()) {
        service->SwitchHint(true);
    }
}

void HintsViewer::OnClose() {
    if (Logic::HintsService* service = shown.Get()) {
        service->HideHints();
    }
}

void HintsButtonViewer::Show() {
    BaseViewer::Show();
    Logic::HintsService* service = hints.Get();
    int count = service ? service->HiintsCount() : 0;
    if (Platform::Image* image = icon.Get()) {
        image->SetColor(count > 0 ? Platform::Color::White() : Platform::Color(1, 1, 1, 0.4f));
    }
    // An empty string makes SetBadgeText hide the badge, so a level without hints shows no "0".
    SetBadgeText(buttonText.Get(), count > 0 ? fmt::format("{0}", count) : std::string());
}

void HintsButtonViewer::OnClick() {
    // The grey tint does not block clicks, so the count is tested again here.
    if (Logic::HintsService* service = hints.Get(); service && service->HiintsCount() > 0) {
        service->ShowHints();
    }
}

} // namespace Oozeway::View::Gui
