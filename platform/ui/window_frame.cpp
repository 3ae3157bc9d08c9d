/*
 * Assembles a window as nested scene parts: a root under the parent, the shade and the panel under
 * that root, and the ribbon and title inside the panel, which places them from its top edge.
 */
#include "platform/ui/window_frame.h"

#include "platform/ui/kit.h"

namespace Platform::Kit {

WindowFrame Window(Platform::Transform& parent, std::string id, Platform::Vector2 size, std::string sprite,
                   std::string title) {
    Platform::SceneObject& root = Identify(Panel(parent, "", Fill()), std::move(id));
    Shade(root.GetTransform(), "Shade", Platform::Color::Hex(0x1d1030, 0.6f));
    Platform::Transform& panel =
        Panel(root.GetTransform(), "Panel", At(Anchor::Center, {0, 0}, size), std::move(sprite), Taps::Block)
            .GetTransform();
    Picture(panel, "UI/ribbon", At(Anchor::Top, {0, 6}, {440, 104}));
    Platform::Text& text = Label(panel, std::move(title), At(Anchor::Top, {0, -2}, {380, 76}), 46);
    return {root, panel, text};
}

} // namespace Platform::Kit
