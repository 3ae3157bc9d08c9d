#include "platform/scene/engine.h"

#include <type_traits>

// Game code cannot make the key that the engine's internal hooks take, so it cannot call them.
static_assert(!std::is_default_constructible_v<Platform::EngineKey>);
