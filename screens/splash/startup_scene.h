#pragma once

#include "platform/scene/engine.h"

namespace Oozeway::Screens {

/// The game's first scene: the splash screen (SplashscreenViewer, id "Splash") over the start-up
/// sequence (SplashscreenInitialization) with its update check and update window, under a
/// ViewersController. Building it registers a new SwipeManager. Start-up ends by loading "Map".
/// Main thread only.
class StartupScene {
public:
    static constexpr const char* NAME = "Startup";

    /// Builds the scene into the active scene; call from the scene's builder.
    static void Build(Platform::Engine& engine);
};

} // namespace Oozeway::Screens
