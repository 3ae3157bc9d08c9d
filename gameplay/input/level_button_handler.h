#pragma once

#include "platform/scene/component.h"

namespace Logic {

/// Placed on in-level buttons: while one is held down, swipe detection is suspended, so pressing a
/// button never moves a slime. The UI layer calls the two handlers on pointer down and up.
class LevelButtonHandler final : public Platform::Component {
public:
    /// Suspends swipe detection until OnPointerUp.
    void OnPointerDown();
    void OnPointerUp();
};

} // namespace Logic
