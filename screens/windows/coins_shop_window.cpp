/*
 * Lays out the window that the coin-priced offers share and gives them two lookups, the loading
 * overlay and the store, both made through the engine of the calling component. CoinsShopWindow
 * uses the lookups around a purchase.
 */
#include "screens/windows/coins_shop_window.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/kit.h"
#include "platform/ui/window_frame.h"
#include "screens/windows/loading_overlay.h"
#include "screens/windows/store_view.h"
#include "screens/windows/window_parts.h"

namespace Oozeway::View::Windows {

// Only draws: the caller connects Buy and Close and fills the coin counter. `price` becomes the
// caption alone, while the charge uses the price held by CoinsOffer, so both must be given the
// same number.
CoinsShopParts BuildCoinsShopWindow(Platform::Transform& parent, const std::string& id,
                                    const std::string& title, const std::string& icon,
                                    const std::string& gain, int price) {
    using namespace Platform::Kit;
    WindowFrame frame = Window(parent, id, {560, 620}, "Map/popup_panel", title);
    CounterPill coins =
        BuildCounterPill(frame.panel, id + "/Coins", "Icons/coin", At(Anchor::Top, {0, 130}, {220, 72}));
    Picture(frame.panel, icon, At(Anchor::Top, {0, 250}, {110, 110}));
    Label(frame.panel, gain, At(Anchor::Center, {0, 40}, {480, 60}), 44, INK);
    Platform::Button& buy =
        Button(frame.panel, id + "/Buy", At(Anchor::Bottom, {-125, -85}, {230, 100}), "UI/button_green");
    Picture(buy.GetTransform(), "Icons/coin", At(Anchor::Left, {45, 0}, {50, 50}));
    Label(buy.GetTransform(), std::to_string(price), At(Anchor::Right, {-75, 0}, {130, 60}), 42);
    Platform::Button& close =
        Button(frame.panel, id + "/Close", At(Anchor::Bottom, {125, -85}, {230, 100}), "UI/button_red");
    Label(close.GetTransform(), "Close", Fill(), 44);
    return {frame.root, frame.panel, coins.counter, buy, close};
}

// Searched again on each call, nothing is kept, so callers test for null every time.
Gui::LoadingOverlay* SceneOverlay(const Platform::Component& from) {
    return from.GameObject().GetEngine().FindObjectOfType<Gui::LoadingOverlay>(true);
}

// Without a store in the scene the call does nothing.
void OpenSceneStore(const Platform::Component& from) {
    if (Gui::StoreView* store = from.GameObject().GetEngine().FindObjectOfType<Gui::StoreView>(true)) {
        store->OnStoreButtonClicked();
    }
}

} // namespace Oozeway::View::Windows
