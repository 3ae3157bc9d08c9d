#pragma once

#include <filesystem>

namespace Oozeway::Testing {

/// A folder of the test's own under the system's temporary directory. Its name is made unique by the
/// kernel (mkdtemp), so tests, and whole suites run at the same time, never share a file; it is removed
/// with everything in it when the object goes. Throws std::filesystem::filesystem_error when the folder
/// cannot be made (GoogleTest reports that as the test's failure).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

private:
    std::filesystem::path path;
};

} // namespace Oozeway::Testing
