/*
 * Builds a panel for one message and routes text to it. Build puts the label, the panel root and
 * the close button's action into the component. The static Tell looks up the scene's live
 * component and passes the message to its ShowInfo, and Close hides the root again.
 */
#include "screens/handlers/info_panel.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::Logic {

InfoPanel& InfoPanel::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    View::Windows::MessagePanel parts = View::Windows::BuildMessagePanel(parent, ID, {620, 460}, "Note");
    Platform::Transform& box = parts.box;
    Platform::Text& text = Label(box, "", At(Anchor::Top, {0, 150}, {520, 220}), 36, Platform::Kit::INK);
    text.Style().wrap = true;
    auto& info = parts.holder.AddComponent<InfoPanel>();
    info.infoText = Platform::Ref<Platform::Text>(text);
    info.panel = Platform::Ref<Platform::SceneObject>(parts.root);
    OnClick(View::Windows::CaptionButton(box, CLOSE_ID, At(Anchor::Bottom, {0, -80}, {300, 100}),
                                         "UI/button_green", "OK"),
            info, &InfoPanel::Close);
    return info;
}

void InfoPanel::Tell(const std::string& info) {
    // Callers need not check for a panel first: with no live component the message goes to the
    // log.
    if (InfoPanel* panel = Inastance()) {
        panel->ShowInfo(info);
        return;
    }
    Platform::Log::Warning("InfoPanel: no panel to tell the player '" + info + "'");
}

void InfoPanel::ShowInfo(const std::string& info) {
    // The two references are checked apart, so the panel still opens without a label and the text
    // is still written without a panel.
    if (Platform::SceneObject* shown = panel.Get()) {
        shown->SetActive(true);
    }
    if (Platform::Text* text = infoText.Get()) {
        text->SetText(info);
    }
}

void InfoPanel::Close() {
    if (Platform::SceneObject* shown = panel.Get()) {
        shown->SetActive(false);
    }
}

} // namespace Oozeway::Logic
