// The stored player profile as start-up reads it: any stored text must give a profile or an error, never a
// crash; a profile it read must be saved, and read back as what was saved; and the restore time it holds,
// which start-up reads next, must be read without fault.
#include "fuzz/fuzz_check.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using Data::Serialization::JsonSerializer;
using Oozeway::Fuzz::Fail;
using Oozeway::Logic::PlayerProfile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = JsonSerializer::Deserialize<PlayerProfile>(text);
    if (!read) {
        return 0;
    }
    auto written = JsonSerializer::Serialize(read.Value());
    if (!written) {
        Fail("a profile it read cannot be saved", written.ErrorMessage());
    }
    // The first save may normalise what it read (unknown keys go, null and an enumeration number without a
    // name become defaults); from then on the saved text must be a fixed point of reading and saving.
    auto again = JsonSerializer::Deserialize<PlayerProfile>(written.Value());
    if (!again) {
        Fail("a saved profile does not read back", again.ErrorMessage() + "\n" + written.Value());
    }
    auto rewritten = JsonSerializer::Serialize(again.Value());
    if (!rewritten || rewritten.Value() != written.Value()) {
        Fail("a saved profile changed in a read and a second save",
             written.Value() + "\n-- became --\n" +
                 (rewritten ? rewritten.Value() : rewritten.ErrorMessage()));
    }
    read.Value().LastEnergyRestoreTime();
    return 0;
}
