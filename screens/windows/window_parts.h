#pragma once

#include "platform/render/color.h"
#include "platform/scene/transform.h"
#include "platform/ui/selectable.h"

#include <string>

namespace Economics {
class ICurrency;
}

namespace Oozeway::View::Windows {

/// The coins of the data holder's balances ("SC"); null while start-up has not loaded them or the
/// player has none. Valid until the next balance refresh. Main thread only.
Economics::ICurrency* FindCoins();
/// The amount of FindCoins, 0 when there is none.
int CoinsNow();

/// A wide push button with automation id `id` at `place`: `sprite` (one of the "UI/button_…" pills)
/// with `caption` written across it.
Platform::Button& CaptionButton(Platform::Transform& parent, std::string id,
                                const Platform::RectLayout& place, std::string sprite, std::string caption);

} // namespace Oozeway::View::Windows
