/*
 * Keeps the purchase event in a function-local static, created at the first call and shared by all
 * callers.
 */
#include "screens/display/not_enough_boosters_window.h"

namespace Oozeway::View::Gui {

Platform::Event<>& NotEnoughBoostersWindow::PurchaseComplete() {
    static Platform::Event<> purchaseComplete;
    return purchaseComplete;
}

} // namespace Oozeway::View::Gui
