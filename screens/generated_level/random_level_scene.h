#pragma once

#include "platform/scene/engine.h"

namespace Oozeway::Screens {

/// The generated-level scene "RandomLevel", opened from the main menu's "Random level": the level scene's
/// field, in-level display and windows around a level that TestLevelGeneratorInitializer generates when the
/// scene starts. A row of switches chooses the generator family (`RandomLevel/SeveralSlimes`,
/// `RandomLevel/Collisions`, `RandomLevel/Teleports`; kept while the program runs) and `RandomLevel/New`
/// loads the scene again for a fresh level. Main thread only.
class RandomLevelScene {
public:
    static constexpr const char* NAME = "RandomLevel";
    static constexpr const char* SEVERAL_SLIMES_ID = "RandomLevel/SeveralSlimes";
    static constexpr const char* COLLISIONS_ID = "RandomLevel/Collisions";
    static constexpr const char* TELEPORTS_ID = "RandomLevel/Teleports";
    static constexpr const char* NEW_ID = "RandomLevel/New";

    /// Builds the scene into the active scene; call from the scene's builder.
    static void Build(Platform::Engine& engine);
};

} // namespace Oozeway::Screens
