#pragma once

#include "platform/core/result.h"
#include "platform/storage/key_value_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Where the data that outlives the process lives: the persistent data directory and the key-value store
/// file inside it. Every executable takes `--data-dir DIR`; without it the directory is
/// $XDG_DATA_HOME/oozeway (when that variable holds an absolute path), else ~/.local/share/oozeway.
/// Main thread only.
class PersistentData {
public:
    /// Name of the key-value store's database file inside the directory.
    static constexpr std::string_view STORE_FILE = "store.sqlite3";

    /// Resolves the directory (`given` when it is not empty, else the default above) and creates it with
    /// its parents when missing. Executables and tools call it with their `--data-dir` value.
    static Result<std::string> ResolveDirectory(std::string_view given = {});

    /// Takes "--data-dir DIR" out of an argument list: the value when present (the two arguments are
    /// removed from `arguments`), none when absent, an error when the value is missing or empty.
    static Result<std::optional<std::string>> TakeDataDirArgument(std::vector<std::string>& arguments);

    /// Uses `directory` (already resolved) for the rest of the process; closes a store opened in another.
    static void SetDirectory(std::string directory);
    /// The directory in use: the one set, else the default resolved on first use. Empty when no directory
    /// could be resolved or created (logged as an error).
    static const std::string& Directory();

    /// The process's key-value store in the directory, opened on first use. When it cannot be opened the
    /// error is logged and an in-memory store stands in, so the game still runs (nothing is kept).
    static KeyValueStore& Store();
    /// Closes the store (it reopens on next use). Tests call it before touching the file themselves.
    static void CloseStore();
    /// Closes the store and forgets the directory. Tests only.
    static void Reset();
};

} // namespace Platform
