/*
 * Fills two windows from their data and runs the data's callbacks when they are closed. The
 * confirm window runs them from its button handlers, whereas the message window runs its own
 * inside Hide, so each call of Hide with a target counts as closing.
 */
#include "framework/view/windows.h"

#include "framework/extensions/behaviour_extensions.h"

namespace Framekit::View {

using Extensions::BehaviourExtensions;
using Extensions::GUIHelper;

void ConfirmWindow::Awake() {
    BaseTargetViewer::Awake();
    BehaviourExtensions::Check(*this, "messageText", static_cast<bool>(messageText),
                               Platform::LogType::Error);
}

void ConfirmWindow::Show(ConfirmWindowData* target) {
    // A null target still reaches the base Show but leaves the previous text in place.
    BaseTargetViewer::Show(target);
    if (target) {
        GUIHelper::SetText(messageText.Get(), target->message);
    }
}

void ConfirmWindow::OnYesButton() {
    if (ConfirmWindowData* data = Target(); data && data->onYes) {
        data->onYes();
    }
    Hide();
}

void ConfirmWindow::OnNoButton() {
    if (ConfirmWindowData* data = Target(); data && data->onNo) {
        data->onNo();
    }
    Hide();
}

void MessageWindow::Awake() {
    BaseTargetViewer::Awake();
    BehaviourExtensions::Check(*this, "messageText", static_cast<bool>(messageText),
                               Platform::LogType::Error);
}

void MessageWindow::Show(MessageWindowData* target) {
    BaseTargetViewer::Show(target);
    if (target) {
        GUIHelper::SetText(messageText.Get(), target->message);
        GUIHelper::SetText(okText.Get(), target->okButtonText);
    }
}

void MessageWindow::Hide() {
    // The target is read and its callback run before the base Hide, so the callback runs ahead of
    // the hiding.
    if (MessageWindowData* data = Target(); data && data->onClose) {
        data->onClose();
    }
    BaseTargetViewer::Hide();
}

} // namespace Framekit::View
