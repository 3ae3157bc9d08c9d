/*
 * Hides or shows the badge before the string is moved into the text, because its emptiness can't
 * be relied on afterwards.
 */
#include "screens/display/badge.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::View::Gui {

void SetBadgeText(Platform::Text* text, std::string value) {
    if (!text) {
        return;
    }
    if (Platform::Transform* badge = text->GetTransform().Parent()) {
        badge->GameObject().SetActive(!value.empty());
    }
    text->SetText(std::move(value));
}

} // namespace Oozeway::View::Gui
