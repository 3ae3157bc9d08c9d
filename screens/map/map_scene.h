#pragma once

#include "platform/math/vector.h"
#include "platform/scene/engine.h"

#include <vector>

namespace Oozeway::Screens {

/// The level map scene "Map": a page per world with a button for each shipped level, the player's
/// marker, the energy and coin counters, the settings control that opens the main menu, the world
/// selection panel, the level start popup, the not-enough-energy window and the once-only rate window,
/// under one ViewersController.
/// Main thread only.
class MapScene {
public:
    static constexpr const char* NAME = "Map";
    /// The shipped levels, one button each.
    static constexpr int LEVELS = 99;
    /// A level button's side in logical pixels (a thumb is MIN_TOUCH_SIZE).
    static constexpr float LEVEL_BUTTON_SIZE = 112;
    /// Level buttons per row of a page; a page has five rows.
    static constexpr int COLUMNS = 4;

    /// The first and last level of a world page.
    struct World {
        int first;
        int last;
    };
    /// The pages: from each map location's first level (LocationsFirstLevel) to the level before the
    /// next location's, cut at LEVELS: 1-17, 18-34, 35-53, 54-71, 72-89, 90-99.
    static std::vector<World> Worlds();
    /// The centre, in logical pixels with y down, of a page's level button `slot` (0 is the world's
    /// first level): rows of COLUMNS from the bottom up, each row walking back the way the last came,
    /// as the path of the page's picture runs (assets/generate_art.py draws it from the same places).
    static Platform::Vector2 SlotCentre(int slot);

    /// Builds the scene into the active scene; call from the scene's builder. A missing profile is
    /// loaded from storage (a new one when none is stored) and registered.
    static void Build(Platform::Engine& engine);
    /// Registers "Map" with the engine's scenes.
    static void Register(Platform::Engine& engine);
};

} // namespace Oozeway::Screens
