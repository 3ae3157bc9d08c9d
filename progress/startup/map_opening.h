#pragma once

#include "platform/scene/component.h"

namespace Oozeway::Logic {

/// The hand-over from start-up to the level map.
class MapOpening {
public:
    static constexpr const char* MAP_SCENE = "Map";
    /// Seconds between the end of start-up and the map's load.
    static constexpr float MAP_DELAY = 0.4f;

    /// Loads "Map" through the scene loader MAP_DELAY seconds of game time from now, on a routine of
    /// `owner` (lost when its object goes first). Main thread only.
    static void OpenAfterDelay(Platform::Component& owner);
};

} // namespace Oozeway::Logic
