/*
 * Prints the stored player profile, or a new one when nothing is stored, without changing the
 * store. The store is opened read-only, the raw text is fetched and printed, and then it is parsed
 * only to choose the exit code.
 */
#include "app/oozeway/profile_command.h"

#include "platform/storage/key_value_store.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/serialization/json_serializer.h"
#include "progress/logic/player_profile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Oozeway::App {

int PrintProfile(std::FILE* out, std::FILE* errors) {
    using Oozeway::Logic::PlayerProfile;
    const std::string& directory = Platform::PersistentData::Directory();
    if (directory.empty()) {
        std::fputs("oozeway: no persistent data directory; pass --data-dir DIR\n", errors);
        return 1;
    }
    const std::string file =
        (std::filesystem::path(directory) / Platform::PersistentData::STORE_FILE).string();
    std::optional<std::string> text;
    if (std::error_code ec; std::filesystem::exists(file, ec)) {
        // Opened only to read, rather than through PersistentData::Store, which would move a damaged file
        // aside and fall back to an empty store, printing a new profile as if it were the stored one.
        auto store = Platform::KeyValueStore::OpenReadOnly(file);
        // A store that did not open is turned into a failed read, so the one test below reports
        // both kinds of failure.
        auto read = store
                        ? store.Value()->ReadString(PlayerProfile::PLAYER_PROFILE_KEY)
                        : Platform::Result<std::optional<std::string>>(Platform::Error{store.ErrorMessage()});
        if (!read) {
            std::fprintf(errors, "oozeway: %s; nothing was changed\n", read.ErrorMessage().c_str());
            return 1;
        }
        text = std::move(read).Value();
    }
    // Covers three cases alike: no store file, no entry under the profile key, and an empty entry.
    if (!text || text->empty()) {
        auto fresh = ::Data::Serialization::JsonSerializer::Serialize(PlayerProfile{});
        std::fprintf(out, "%s\n", fresh.Value().c_str());
        return 0;
    }
    // Printed as stored and before parsing, so that a profile that cannot be parsed can still be
    // looked at.
    std::fprintf(out, "%s\n", text->c_str());
    auto parsed = ::Data::Serialization::JsonSerializer::Deserialize<PlayerProfile>(*text);
    if (!parsed) {
        std::fprintf(errors, "oozeway: the stored profile cannot be read: %s\n",
                     parsed.ErrorMessage().c_str());
        return 1;
    }
    return 0;
}

} // namespace Oozeway::App
