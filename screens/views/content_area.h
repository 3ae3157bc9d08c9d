#pragma once

#include "platform/ui/place.h"

namespace Oozeway::Screens {

/// Where a screen's content goes: the 720 × 1280 screen less the strip at its bottom that the banner
/// ad takes (Platform::Ads::BANNER_STRIP_HEIGHT), so that the banner never covers a control, a counter
/// or the field. Screens lay their controls out in it; backgrounds may run under the strip.
Platform::RectLayout ContentArea();

} // namespace Oozeway::Screens
