#include "tests/testing/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Oozeway::Testing {
namespace {

std::filesystem::path MakeUniqueFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "oozeway-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a temporary folder", base,
                                                std::error_code(errno, std::generic_category()));
    }
    return pattern;
}

} // namespace

TempDir::TempDir() : path(MakeUniqueFolder()) {}

TempDir::~TempDir() {
    // A folder left behind is harmless (its name is never reused) and a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace Oozeway::Testing
