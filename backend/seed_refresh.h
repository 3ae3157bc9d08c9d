#pragma once

#include "backend/service/service_log.h"
#include "backend/storage/store.h"

#include <filesystem>

namespace Oozeway::Backend {

/// Loads the seed directory into the store, replacing the old seed. When the directory cannot be read
/// and the store already holds a seed, that seed is kept with a warning; without one it is an error.
/// Any thread.
Platform::Status RefreshSeed(IStore& store, const std::filesystem::path& seedDirectory,
                             const ServiceLog& log);

} // namespace Oozeway::Backend
