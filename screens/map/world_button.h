#pragma once

#include "platform/core/event.h"
#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/ui/selectable.h"
#include "screens/map/map_button.h"

#include <vector>

namespace Oozeway::View::Gui {

/// A button of the world selection panel: opens its world page once the world's first level is open,
/// and says which levels the world holds ("18-34"). Main thread only.
class WorldButton : public Platform::Component {
public:
    /// Raised with the world page to open; the map listens.
    Platform::Event<Platform::SceneObject&> ButtonClicked;

    Platform::Ref<Platform::Button> button;
    Platform::Ref<Platform::Text> levelsInfoText;
    Platform::Ref<Platform::SceneObject> worldMap;

    /// Takes the world's level buttons in level order. With none the button stays closed; otherwise it
    /// opens while the profile's highest won level + 1 reaches the first one, its page is the first
    /// button's parent and its text the first and last level numbers.
    void Init(const std::vector<MapButton*>& buttons);
    /// Bound to the button: when open and given a page, raises ButtonClicked with it, then closes the
    /// world selection panel (the button's parent).
    void OnButtonClick();
};

} // namespace Oozeway::View::Gui
