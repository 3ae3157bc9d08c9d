// The game's level-file reader. Level files come from designers and downloads, so any text must give a
// level or an error, never a crash; and a level it reads must come back unchanged after a write and a second
// read (the editor saves what it loaded).
#include "fuzz/fuzz_check.h"
#include "gameplay/level_data/field_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Logic::LevelGeneration::FieldData;
using Oozeway::Fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = FieldData::FromJson(text);
    if (!read) {
        return 0;
    }
    const std::string written = read.Value().ToJson();
    auto again = FieldData::FromJson(written);
    if (!again) {
        Fail("a level it read and wrote does not read back", again.ErrorMessage() + "\n" + written);
    }
    if (const std::string rewritten = again.Value().ToJson(); rewritten != written) {
        Fail("a level changed in a write and a second read", written + "\n-- became --\n" + rewritten);
    }
    return 0;
}
