#pragma once

#include "platform/render/image.h"
#include "platform/scene/component.h"

#include <string>

namespace Oozeway::View::Gui {

/// The picture of a lockable button: its main image and a lock drawn over it while locked. The map's
/// level buttons show their lock through it. Main thread only.
class ItemButtonViewer : public Platform::Component {
public:
    Platform::Ref<Platform::Image> mainImage;
    Platform::Ref<Platform::Image> lockImage;

    /// Shows or hides the lock, moved last among its siblings so that it is drawn on top.
    void SetLockActivity(bool locked);
    void SetMainSprite(std::string sprite);
    /// The main image's sprite path; empty without a main image.
    std::string GetSprite() const;
    /// While the lock is shown.
    bool IsLocked() const;
};

} // namespace Oozeway::View::Gui
