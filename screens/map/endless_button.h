#pragma once

#include "platform/render/text.h"
#include "platform/scene/component.h"
#include "platform/ui/selectable.h"
#include "screens/map/map_levels_viewer.h"

#include <cstdint>

namespace Oozeway::View::Gui {

/// The place of the "Endless" control on the map's last world. Once every designed level is won it asks the
/// Container's IEndlessLevels to make the next endless level (and the one after) as soon as the map opens,
/// and shows the control, which opens that level's start popup, once the level's file is there: long
/// before a player's finger gets to it. Without the service nothing shows. Main thread only.
class EndlessButton : public Platform::Component {
public:
    /// The control, a child of this object; hidden until the level is ready.
    Platform::Ref<Platform::Button> button;
    Platform::Ref<Platform::Text> label;
    Platform::Ref<MapLevelsViewer> viewer;
    /// The designed levels to win first.
    std::int32_t designedLevels = 0;

    /// The endless level a tap opens (0 while nothing shows).
    std::int32_t Level() const { return level; }
    /// Bound to the button.
    void OnClick();

protected:
    void Start() override;
    void Update() override;

private:
    std::int32_t level = 0;
};

} // namespace Oozeway::View::Gui
