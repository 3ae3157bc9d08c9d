/*
 * Stores text and numbers in two places: the key-value store of PersistentData, and ".json" files
 * under the data folder or the asset root. The key-value calls pass straight to the store, with
 * failed writes and removals logged here. File calls check the name first, then read the whole
 * file or replace it through a temporary one. When a stored value turns out to be unusable,
 * KeepAside copies it under another key and then trims the older copies. No state is held between
 * calls.
 */
#include "progress/logic/services/saver_and_loader.h"

#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "platform/storage/aside_copies.h"
#include "platform/storage/durable_sync.h"
#include "platform/storage/persistent_data.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Oozeway::Logic::Services {
namespace {

namespace fs = std::filesystem;
using Platform::Log;
using Platform::PersistentData;

/// A name made by the game ("Level7", "tables/StoreContentTable"): relative, without "..".
bool IsPlainName(std::string_view name, bool allowFolders) {
    // A leading slash must be refused because joining a folder with an absolute path drops the
    // folder. An embedded null character would cut the name short once it reaches a C file call.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return false;
    }
    if (!allowFolders && name.find('/') != std::string_view::npos) {
        return false;
    }
    // Compares whole path parts, so "tables/../x" is refused while "a..b" passes.
    for (const auto& part : fs::path(name)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// A file that cannot be opened and an empty file both give an empty string, so callers cannot tell
// them apart.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes a temporary file beside the target, syncs it and renames it over the target.
bool WriteFileAtomically(const fs::path& path, std::string_view text) {
    fs::path temporary = path;
    // Appends to the file name without a separator: "Level7.json" becomes "Level7.json.tmp" in the
    // same folder, which keeps the rename within one file system.
    temporary += ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Each call stands left of "&& written", so it runs even after an earlier failure; the file is
    // therefore closed on every path. Flushing comes before fsync, which only sees bytes that have
    // left the stdio buffer.
    written = std::fflush(out) == 0 && written;
    written = fsync(fileno(out)) == 0 && written;
    written = std::fclose(out) == 0 && written;
    std::error_code ec;
    if (written) {
        fs::rename(temporary, path, ec);
    }
    // Until the rename the target is untouched, so a failure here leaves the previous file in
    // place and only the temporary one is removed.
    if (!written || ec) {
        fs::remove(temporary, ec);
        return false;
    }
    Platform::SyncDurableWrites();
    return true;
}

bool Report(std::string_view dataKey, const Platform::Status& status) {
    if (!status) {
        Log::Error(fmt::format("SaverAndLoader: could not save '{0}': {1}", dataKey, status.ErrorMessage()));
        return false;
    }
    return true;
}

} // namespace

bool SaverAndLoader::HasData(std::string_view dataKey) {
    return PersistentData::Store().HasKey(dataKey);
}

void SaverAndLoader::RemoveData(std::string_view dataKey) {
    if (auto removed = PersistentData::Store().DeleteKey(dataKey); !removed) {
        Log::Error(
            fmt::format("SaverAndLoader: could not remove '{0}': {1}", dataKey, removed.ErrorMessage()));
    }
}

bool SaverAndLoader::Save(std::string_view dataKey, std::string_view dataToSave) {
    return Report(dataKey, PersistentData::Store().SetString(dataKey, dataToSave));
}

bool SaverAndLoader::Save(std::string_view dataKey, std::int32_t dataToSave) {
    return Report(dataKey, PersistentData::Store().SetInt(dataKey, dataToSave));
}

bool SaverAndLoader::Save(std::string_view dataKey, float dataToSave) {
    return Report(dataKey, PersistentData::Store().SetFloat(dataKey, dataToSave));
}

std::string SaverAndLoader::Load(std::string_view dataKey, std::string_view defaultValue) {
    return PersistentData::Store().GetString(dataKey, defaultValue);
}

// The type of the default picks the overload: 5 reads an integer, 5.0f a float.
std::int32_t SaverAndLoader::Load(std::string_view dataKey, std::int32_t defaultValue) {
    return PersistentData::Store().GetInt(dataKey, defaultValue);
}

float SaverAndLoader::Load(std::string_view dataKey, float defaultValue) {
    return PersistentData::Store().GetFloat(dataKey, defaultValue);
}

Platform::Result<std::optional<std::string>> SaverAndLoader::ReadStoredText(std::string_view dataKey) {
    return PersistentData::Store().ReadString(dataKey);
}

// A failed read is logged and becomes an empty optional, so a caller that must tell failure from
// an absent value needs ReadStoredText.
std::optional<std::string> SaverAndLoader::ReadText(std::string_view dataKey) {
    auto text = ReadStoredText(dataKey);
    if (!text) {
        Log::Error(fmt::format("SaverAndLoader: could not read '{0}' ({1}); starting with a new one.",
                               dataKey, text.ErrorMessage()));
        return std::nullopt;
    }
    return std::move(text).Value();
}

void SaverAndLoader::KeepAside(std::string_view dataKey, const std::string& text, const std::string& error) {
    Platform::KeyValueStore& store = PersistentData::Store();
    // The HasKey callback lets the new name be checked against keys already in the store.
    const std::string aside = Platform::AsideCopies::NewName(
        dataKey, Platform::Clock::UtcNow(), [&store](const std::string& key) { return store.HasKey(key); });
    if (auto kept = store.SetString(aside, text); !kept) {
        Log::Error(fmt::format("SaverAndLoader: the value under '{0}' cannot be read ({1}) and could not be "
                               "kept under '{2}' ({3}); starting with a new one.",
                               dataKey, error, aside, kept.ErrorMessage()));
        // Returns before the trimming below, so older copies are not given up when the new one was
        // not stored.
        return;
    }
    Log::Warning(
        fmt::format("SaverAndLoader: the value under '{0}' cannot be read ({1}); kept it under '{2}' "
                    "and started with a new one.",
                    dataKey, error, aside));
    auto copies = store.KeysStartingWith(Platform::AsideCopies::Prefix(dataKey));
    if (!copies) {
        Log::Error(fmt::format("SaverAndLoader: {0}", copies.ErrorMessage()));
        return;
    }
    // A copy that cannot be deleted is logged and the loop goes on with the next one.
    for (const std::string& oldest : Platform::AsideCopies::Surplus(dataKey, copies.Value())) {
        if (auto removed = store.DeleteKey(oldest); !removed) {
            Log::Error(fmt::format("SaverAndLoader: {0}", removed.ErrorMessage()));
        }
    }
}

void SaverAndLoader::ReportUnwritable(std::string_view dataKey, const std::string& error) {
    Log::Error(fmt::format("SaverAndLoader: could not save '{0}': {1}", dataKey, error));
}

std::string SaverAndLoader::DataFolder() {
    return (fs::path(PersistentData::Directory()) / "Data").string();
}

std::string SaverAndLoader::LoadFromData(std::string_view fileName) {
    if (!IsPlainName(fileName, false)) {
        Log::Error(fmt::format("SaverAndLoader: '{0}' is not a data file name.", fileName));
        return {};
    }
    return ReadFile(fs::path(DataFolder()) / (std::string(fileName) + ".json"));
}

bool SaverAndLoader::SaveToData(std::string_view fileName, std::string_view text) {
    if (!IsPlainName(fileName, false)) {
        Log::Error(fmt::format("SaverAndLoader: '{0}' is not a data file name.", fileName));
        return false;
    }
    std::error_code ec;
    fs::create_directories(DataFolder(), ec);
    fs::path path = fs::path(DataFolder()) / (std::string(fileName) + ".json");
    // An error from creating the folder skips the write; a folder that already exists is no error.
    if (ec || !WriteFileAtomically(path, text)) {
        Log::Error(fmt::format("SaverAndLoader: could not write {0}.", path.string()));
        return false;
    }
    return true;
}

// Unlike LoadFromData, a refused name gives empty text without a log entry.
std::string SaverAndLoader::LoadFromResources(std::string_view fileName) {
    if (!IsPlainName(fileName, true)) {
        return {};
    }
    return ReadFile(fs::path(Platform::Assets::Root()) / (std::string(fileName) + ".json"));
}

bool SaverAndLoader::SaveToResources(std::string_view fileName, std::string_view dataToSave) {
    if (!IsPlainName(fileName, true)) {
        Log::Error(fmt::format("SaverAndLoader: '{0}' is not a resource name.", fileName));
        return false;
    }
    fs::path path = fs::path(Platform::Assets::Root()) / (std::string(fileName) + ".json");
    std::error_code ec;
    // The name may contain folders, so the file's own parent is created:
    // "tables/StoreContentTable" needs "tables" under the asset root.
    fs::create_directories(path.parent_path(), ec);
    if (ec || !WriteFileAtomically(path, dataToSave)) {
        Log::Error(fmt::format("SaverAndLoader: could not write {0}.", path.string()));
        return false;
    }
    return true;
}

} // namespace Oozeway::Logic::Services
