/*
 * Decides where saved data lives and holds the one store opened there, both in a State shared by
 * the static methods. Each is made on first use: Store asks Directory, which calls
 * ResolveDirectory unless SetDirectory has already supplied a path. TakeDataDirArgument only
 * extracts the option, so its result must be passed on by the caller. When no directory or
 * database can be had, Store falls back to memory.
 */
#include "platform/storage/persistent_data.h"

#include "platform/core/log.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace Platform {
namespace {

namespace fs = std::filesystem;

// The directory has three states: none before it is resolved, empty when resolving failed, and
// otherwise the path in use.
struct State {
    std::optional<std::string> directory;
    std::unique_ptr<KeyValueStore> store;
};

State& Current() {
    static State state;
    return state;
}

// HOME comes first, then the user's entry in the password database. Empty values count as unset.
std::optional<std::string> HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home);
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

} // namespace

// A given path wins and is used as it stands; the two fallbacks add a subfolder of their own. The
// directory is created along with its missing parents.
Result<std::string> PersistentData::ResolveDirectory(std::string_view given) {
    fs::path directory;
    if (!given.empty()) {
        directory = fs::path(given);
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        directory = fs::path(xdg) / "oozeway";
    } else if (auto home = HomeDirectory()) {
        directory = fs::path(*home) / ".local" / "share" / "oozeway";
    } else {
        return Error{"no data directory: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR"};
    }
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory, ec)) {
        return Error{fmt::format("cannot create the data directory {0}: {1}", directory.string(),
                                 ec ? ec.message() : "not a directory")};
    }
    return directory.string();
}

// Only the form with a separate value is recognised. If the option is repeated, the last value
// wins.
Result<std::optional<std::string>> PersistentData::TakeDataDirArgument(std::vector<std::string>& arguments) {
    std::optional<std::string> found;
    for (std::size_t i = 0; i < arguments.size();) {
        if (arguments[i] != "--data-dir") {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return Error{"--data-dir needs a directory"};
        }
        found = arguments[i + 1];
        // The index stays put after erasing, because the next argument moves into its place: at
        // index 1 of "a --data-dir x b", "a b" is left and "b" is examined next.
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    return found;
}

void PersistentData::SetDirectory(std::string directory) {
    State& state = Current();
    // The old store belongs to the old directory. Dropping it makes the next Store call open one
    // in the new place, and references obtained from Store earlier become invalid.
    state.store.reset();
    state.directory = std::move(directory);
}

const std::string& PersistentData::Directory() {
    State& state = Current();
    if (!state.directory) {
        auto resolved = ResolveDirectory();
        if (!resolved) {
            Log::Error(fmt::format("PersistentData: {0}", resolved.ErrorMessage()));
            // The empty string records the failure, so later calls neither resolve nor log again
            // until SetDirectory or Reset.
            state.directory = std::string();
        } else {
            state.directory = resolved.Value();
        }
    }
    return *state.directory;
}

KeyValueStore& PersistentData::Store() {
    State& state = Current();
    if (!state.store) {
        const std::string& directory = Directory();
        if (directory.empty()) {
            Log::Error("PersistentData: no data directory; saved values last only until the game quits.");
            state.store = KeyValueStore::OpenInMemory();
        } else {
            auto opened = KeyValueStore::Open((fs::path(directory) / STORE_FILE).string());
            if (opened) {
                state.store = std::move(opened.Value());
            } else {
                Log::Error(fmt::format("PersistentData: {0}; saved values last only until the game quits.",
                                       opened.ErrorMessage()));
                // The memory store stays in use for later calls too; the file is not tried again
                // until the store is dropped.
                state.store = KeyValueStore::OpenInMemory();
            }
        }
    }
    return *state.store;
}

// Keeps the directory, so the next Store call opens the same file again.
void PersistentData::CloseStore() {
    Current().store.reset();
}

// Forgets the directory as well, so the next use resolves it afresh from the environment.
void PersistentData::Reset() {
    State& state = Current();
    state.store.reset();
    state.directory.reset();
}

} // namespace Platform
