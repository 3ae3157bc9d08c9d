#pragma once

#include "platform/scene/engine.h"

namespace Oozeway::Screens {

/// The scene "Tutorial", shown before a level that has a tutorial the player has not seen: the pages of
/// the level's tutorial step (made by a TutorialManager from the tutorial steps table) over the night sky,
/// "Tutorial/Skip" at the top and "Tutorial/Next" at the bottom. Building it registers the step templates
/// and a new SwipeManager (the step reports swipes). The scene ends by loading "LevelTemplate".
/// Main thread only.
class TutorialScene {
public:
    static constexpr const char* NAME = "Tutorial";

    /// Builds the scene into the active scene; call from the scene's builder.
    static void Build(Platform::Engine& engine);
};

} // namespace Oozeway::Screens
