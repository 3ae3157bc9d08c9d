/*
 * Builds a yes/no question window and routes its two buttons to the answers carried by the
 * displayed data. Show hands the data to the base viewer and copies its message into the label. A
 * press looks the data up again through Target(), runs the matching answer if there is one, and
 * then hides the window.
 */
#include "screens/windows/choice_window.h"

#include "framework/extensions/behaviour_extensions.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::View::Gui {

ChoiceWindow& ChoiceWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame = Platform::Kit::Window(parent, ID, {600, 520}, "UI/panel", "Choose");
    Platform::Text& message = Label(frame.panel, "", At(Anchor::Top, {0, 190}, {520, 160}), 38, INK);
    message.Style().wrap = true;
    auto& window = frame.root.AddComponent<ChoiceWindow>();
    window.messageText = Platform::Ref<Platform::Text>(message);
    OnClick(Windows::CaptionButton(frame.panel, OK_ID, At(Anchor::Bottom, {-140, -90}, {250, 110}),
                                   "UI/button_green", "YES"),
            window, &ChoiceWindow::OnOkButtonClicked);
    OnClick(Windows::CaptionButton(frame.panel, CANCEL_ID, At(Anchor::Bottom, {140, -90}, {250, 110}),
                                   "UI/button_red", "NO"),
            window, &ChoiceWindow::OnCancelButtonClicked);
    return window;
}

void ChoiceWindow::Awake() {
    BaseTargetViewer::Awake();
    // A missing label is reported as an error when the window wakes, before a question is shown.
    Framekit::Extensions::BehaviourExtensions::Check(*this, "messageText", static_cast<bool>(messageText),
                                                     Platform::LogType::Error);
}

void ChoiceWindow::Show(ChoiceWindowData* target) {
    BaseTargetViewer::Show(target);
    // Without a target the label keeps its earlier text.
    if (target) {
        Framekit::Extensions::GUIHelper::SetText(messageText.Get(), target->Message);
    }
}

void ChoiceWindow::OnOkButtonClicked() {
    // The answer runs before Hide, while the target is still held. With no target or no answer
    // set, the press just closes the window.
    if (ChoiceWindowData* data = Target(); data && data->OnOk) {
        data->OnOk();
    }
    Hide();
}

void ChoiceWindow::OnCancelButtonClicked() {
    if (ChoiceWindowData* data = Target(); data && data->OnCancel) {
        data->OnCancel();
    }
    Hide();
}

} // namespace Oozeway::View::Gui
