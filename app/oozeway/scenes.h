#pragma once

#include "gameplay/level_data/field_data.h"
#include "platform/scene/engine.h"

#include <memory>

namespace Oozeway::App {

/// Registers every scene of the game with the engine, in build-index order. `givenLevel` (may be null) is
/// the level "LevelTemplate" plays instead of the profile's current one (--level-file).
void RegisterScenes(Platform::Engine& engine,
                    std::shared_ptr<const ::Logic::LevelGeneration::FieldData> givenLevel = nullptr);

} // namespace Oozeway::App
