#pragma once

#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/render/text.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/counter_text.h"
#include "platform/ui/selectable.h"
#include "screens/views/tweens.h"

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
/// Shows CoinsNow on `counter` (a snapshot: it does not follow later changes). While no balance was
/// ever loaded (a level opened straight from the command line), loads them first and shows them when
/// they arrive.
void ShowCoins(Platform::Kit::CounterText& counter);

/// The parts of a panel made by BuildMessagePanel.
struct MessagePanel {
    /// Always active: carries the panel's component, which must stay awake while the panel hides.
    Platform::SceneObject& holder;
    /// Covers the screen, carries the automation id `id`; hidden at first. Show and hide this.
    Platform::SceneObject& root;
    /// The box the content is laid out in (y down from its top edge).
    Platform::Transform& box;
};

/// A hidden message panel under `parent` (a screen canvas): a window frame (platform/ui/window_frame.h)
/// of `size` titled `title` on a holder of its own.
MessagePanel BuildMessagePanel(Platform::Transform& parent, const std::string& id, Platform::Vector2 size,
                               std::string title);

/// A dark pill with an icon at its left and a counter with automation id `id`.
struct CounterPill {
    Platform::Kit::CounterText& counter;
    Platform::Image& icon;
};
CounterPill BuildCounterPill(Platform::Transform& parent, const std::string& id, const std::string& icon,
                             const Platform::RectLayout& place);

/// A copy of `icon`'s picture on top of it that can fly off (the energy a control spends), hidden until
/// it flies.
TweenElement& BuildFlyingIcon(Platform::Image& icon);

/// A wide push button with automation id `id` at `place`: `sprite` (one of the "UI/button_…" pills)
/// with `caption` written across it.
Platform::Button& CaptionButton(Platform::Transform& parent, std::string id,
                                const Platform::RectLayout& place, std::string sprite, std::string caption);

} // namespace Oozeway::View::Windows
