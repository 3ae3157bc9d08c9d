#pragma once

#include <filesystem>

namespace Oozeway::Testing {

/// A file or folder of the source tree by its path from the top ("content/levels"), whatever directory
/// the test runs in.
std::filesystem::path SourcePath(const std::filesystem::path& relative);

} // namespace Oozeway::Testing
