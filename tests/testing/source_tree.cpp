/*
 * Joins a relative path to the source folder fixed at compile time.
 */
#include "tests/testing/source_tree.h"

namespace Oozeway::Testing {

std::filesystem::path SourcePath(const std::filesystem::path& relative) {
    return std::filesystem::path(OOZEWAY_SOURCE_DIR) / relative;
}

} // namespace Oozeway::Testing
