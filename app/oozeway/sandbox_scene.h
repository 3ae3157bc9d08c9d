#pragma once

#include "platform/scene/engine.h"

namespace Oozeway::App {

/// Registers the developer scenes that show the presentation layer at a glance: "Sandbox" (every
/// sprite, each widget working, a tween of each kind, the animated figures) and "SandboxField" (an
/// 8 × 9 field with every kind of element and a HUD).
void RegisterSandboxScenes(Platform::Engine& engine);

} // namespace Oozeway::App
