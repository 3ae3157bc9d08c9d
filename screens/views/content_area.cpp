/*
 * Takes the banner strip's height off the bottom of a screen-sized rectangle that stays pinned to
 * the top left corner.
 */
#include "screens/views/content_area.h"

#include "platform/ads/mobile_ads.h"
#include "platform/render/canvas.h"

namespace Oozeway::Screens {

Platform::RectLayout ContentArea() {
    return Platform::Kit::Corner(
        Platform::Kit::Anchor::TopLeft, {0, 0},
        {static_cast<float>(Platform::Screen::Width()),
         static_cast<float>(Platform::Screen::Height()) - Platform::Ads::BANNER_STRIP_HEIGHT});
}

} // namespace Oozeway::Screens
