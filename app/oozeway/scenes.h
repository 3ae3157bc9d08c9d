#pragma once

#include "platform/scene/engine.h"

namespace Oozeway::App {

/// Registers every scene of the game with the engine, in build-index order.
void RegisterScenes(Platform::Engine& engine);

} // namespace Oozeway::App
