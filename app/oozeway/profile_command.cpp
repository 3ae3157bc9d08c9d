#include "app/oozeway/profile_command.h"

#include "platform/storage/key_value_store.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"

#include <filesystem>
#include <string>

namespace Oozeway::App {

int PrintProfile(std::FILE* out, std::FILE* errors) {
    using Oozeway::Logic::PlayerProfile;
    const std::string& directory = Platform::PersistentData::Directory();
    if (directory.empty()) {
        std::fputs("oozeway: no persistent data directory; pass --data-dir DIR\n", errors);
        return 1;
    }
    // Opened directly rather than through PersistentData::Store, which would fall back to an empty
    // in-memory store and print a new profile as if it were the stored one.
    auto store = Platform::KeyValueStore::Open(
        (std::filesystem::path(directory) / Platform::PersistentData::STORE_FILE).string());
    if (!store) {
        std::fprintf(errors, "oozeway: %s\n", store.ErrorMessage().c_str());
        return 1;
    }
    auto text = store.Value()->ReadString(PlayerProfile::PLAYER_PROFILE_KEY);
    if (!text) {
        std::fprintf(errors, "oozeway: %s\n", text.ErrorMessage().c_str());
        return 1;
    }
    if (!text.Value() || text.Value()->empty()) {
        auto fresh = ::Data::Serialization::JsonSerializer::Serialize(PlayerProfile{});
        std::fprintf(out, "%s\n", fresh.Value().c_str());
        return 0;
    }
    std::fprintf(out, "%s\n", text.Value()->c_str());
    auto parsed = ::Data::Serialization::JsonSerializer::Deserialize<PlayerProfile>(*text.Value());
    if (!parsed) {
        std::fprintf(errors, "oozeway: the stored profile cannot be read: %s\n",
                     parsed.ErrorMessage().c_str());
        return 1;
    }
    return 0;
}

} // namespace Oozeway::App
