/*
 * Assembles the window that tells the player there is no energy, with a picture, a message and one
 * close control; showing and hiding it is left to the base viewer.
 */
#include "screens/map/not_enough_energy_window.h"

#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"

namespace Oozeway::View::Gui {

NotEnoughEnergyWindow& NotEnoughEnergyWindow::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame =
        Platform::Kit::Window(parent, ID, {560, 520}, "Map/popup_panel", "Energy");
    // The viewer goes on the frame's root, while the contents go on its panel.
    auto& window = frame.root.AddComponent<NotEnoughEnergyWindow>();
    Picture(frame.panel, "Icons/Molniya", At(Anchor::Top, {0, 190}, {120, 120}));
    Label(frame.panel, MESSAGE, At(Anchor::Center, {0, 50}, {480, 70}), 46, INK);
    Platform::Button& close =
        Button(frame.panel, CLOSE_ID, At(Anchor::Bottom, {0, -85}, {260, 100}), "UI/button_red");
    Label(close.GetTransform(), "Close", Fill(), 44);
    OnClick(close, window, &NotEnoughEnergyWindow::OnCloseButtonClicked);
    return window;
}

} // namespace Oozeway::View::Gui
