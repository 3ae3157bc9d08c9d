#pragma once

#include "platform/render/text.h"

#include <string>

namespace Oozeway::View::Gui {

/// Puts `value` on a control's count badge, whose picture is the text's parent object, and hides the
/// badge while there is nothing to count; nothing without a text. Main thread only.
void SetBadgeText(Platform::Text* text, std::string value);

} // namespace Oozeway::View::Gui
