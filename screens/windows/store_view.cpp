/*
 * Builds the placeholder store as a titled frame with a chest picture, one message line and a
 * Close button that hides it again.
 */
#include "screens/windows/store_view.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::View::Gui {

StoreView& StoreView::Build(Platform::Transform& parent) {
    using namespace Platform::Kit;
    Platform::Kit::WindowFrame frame = Platform::Kit::Window(parent, ID, {600, 520}, "UI/panel", "Store");
    Picture(frame.panel, "Icons/chest1000", At(Anchor::Top, {0, 200}, {160, 160}));
    Label(frame.panel, MESSAGE, At(Anchor::Top, {0, 320}, {520, 60}), 40, INK);
    // The viewer is created before the button because OnClick needs the instance that will receive
    // the click.
    auto& store = frame.root.AddComponent<StoreView>();
    OnClick(Windows::CaptionButton(frame.panel, CLOSE_ID, At(Anchor::Bottom, {0, -80}, {300, 100}),
                                   "UI/button_green", "Close"),
            store, &StoreView::OnCloseButtonClicked);
    return store;
}

} // namespace Oozeway::View::Gui
