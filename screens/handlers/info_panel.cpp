#include "screens/handlers/info_panel.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::Logic {

InfoPanel& InfoPanel::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    // The component stays awake on a holder that is always active; the panel itself shows and hides.
    Platform::SceneObject& holder = Panel(parent, "InfoPanelHolder", Fill());
    Platform::SceneObject& root = Identify(Panel(holder.GetTransform(), "", Fill()), ID);
    Shade(root.GetTransform(), "Shade", Platform::Color::Hex(0x1d1030, 0.45f));
    Platform::Transform& box =
        Panel(root.GetTransform(), "Panel", At(Anchor::Center, {0, 0}, {620, 420}), "UI/panel", Taps::Block)
            .GetTransform();
    Platform::Text& text = Label(box, "", At(Anchor::Top, {0, 150}, {520, 220}), 36, View::Windows::INK);
    text.Style().wrap = true;
    auto& info = holder.AddComponent<InfoPanel>();
    info.infoText = Platform::Ref<Platform::Text>(text);
    info.panel = Platform::Ref<Platform::SceneObject>(root);
    OnClick(View::Windows::CaptionButton(box, CLOSE_ID, At(Anchor::Bottom, {0, -80}, {300, 100}),
                                         "UI/button_green", "OK"),
            info, &InfoPanel::Close);
    root.SetActive(false);
    return info;
}

void InfoPanel::Tell(const std::string& info) {
    if (InfoPanel* panel = Inastance()) {
        panel->ShowInfo(info);
        return;
    }
    Platform::Log::Warning("InfoPanel: no panel to tell the player '" + info + "'");
}

void InfoPanel::Awake() {
    if (InfoPanel* live = instance.Get(); live && live != this) {
        Platform::Destroy(*this);
        return;
    }
    instance = Platform::Ref<InfoPanel>(this);
}

void InfoPanel::ShowInfo(const std::string& info) {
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
