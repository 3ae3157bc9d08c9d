/*
 * Shows a button's main picture and its lock through two references, either of which may be unset;
 * the lock object's own active flag is the only record of the locked state.
 */
#include "screens/map/item_button_viewer.h"

#include "platform/scene/scene_object.h"

namespace Oozeway::View::Gui {

void ItemButtonViewer::SetLockActivity(bool locked) {
    if (Platform::Image* lock = lockImage.Get()) {
        lock->GetTransform().SetAsLastSibling();
        lock->GameObject().SetActive(locked);
    }
}

void ItemButtonViewer::SetMainSprite(std::string sprite) {
    if (Platform::Image* image = mainImage.Get()) {
        image->SetSprite(std::move(sprite));
    }
}

std::string ItemButtonViewer::GetSprite() const {
    const Platform::Image* image = mainImage.Get();
    return image ? image->SpritePath() : std::string();
}

bool ItemButtonViewer::IsLocked() const {
    // An unset lock counts as unlocked, even after SetLockActivity(true), which then has nothing
    // to switch.
    const Platform::Image* lock = lockImage.Get();
    return lock && lock->GameObject().ActiveSelf();
}

} // namespace Oozeway::View::Gui
