// Where the benchmarks find the shipped levels and their certificates.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace Oozeway::Bench {

/// $OOZEWAY_LEVELS_DIR, else the source tree's content/levels.
inline std::filesystem::path ShippedLevelsFolder() {
    if (const char* folder = std::getenv("OOZEWAY_LEVELS_DIR")) {
        return folder;
    }
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "levels";
}

} // namespace Oozeway::Bench
