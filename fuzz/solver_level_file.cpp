// The solver's level-file reader (`oozeway-levels solve`, `certify`). Any text must give a level or an
// error, never a crash; and the reader must give back exactly the level its writer wrote.
#include "fuzz/fuzz_check.h"
#include "rules/level_design.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace Oozeway::Rules;
using Oozeway::Fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = ReadLevelFile(text);
    if (!read) {
        return 0;
    }
    const std::string written = WriteLevelFile(read.Value());
    auto again = ReadLevelFile(written);
    if (!again) {
        Fail("a level it read and wrote does not read back", again.ErrorMessage() + "\n" + written);
    }
    if (!(again.Value() == read.Value())) {
        Fail("a level changed in a write and a second read",
             written + "\n-- read back as --\n" + WriteLevelFile(again.Value()));
    }
    return 0;
}
