#pragma once

#include "platform/core/result.h"
#include "progress/data/serialization/json_serializer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Oozeway::Logic::Services {

/// The game's only door to storage: the key-value store of the persistent data directory (values that
/// survive restarts), the level files in its "Data" folder, and the text assets shipped with the game.
/// Every call completes before it returns; a write that returns true is durable. Main thread only.
class SaverAndLoader {
public:
    static bool HasData(std::string_view dataKey);
    static void RemoveData(std::string_view dataKey);

    /// Each Save returns whether the value was stored; a failure (full disk, read-only directory) is
    /// logged and leaves the previous value under the key readable.
    static bool Save(std::string_view dataKey, std::string_view dataToSave);
    static bool Save(std::string_view dataKey, std::int32_t dataToSave);
    static bool Save(std::string_view dataKey, float dataToSave);
    /// Stores the compact JSON of `dataToSave` as a string.
    template <class T>
    requires(::Data::Serialization::JsonClass<T>) static bool Save(std::string_view dataKey,
                                                                   const T& dataToSave) {
        auto text = ::Data::Serialization::JsonSerializer::Serialize(dataToSave);
        if (!text) {
            ReportUnwritable(dataKey, text.ErrorMessage());
            return false;
        }
        return Save(dataKey, std::string_view(text.Value()));
    }

    /// The stored value of that kind, or the default when the key is absent or holds another kind.
    static std::string Load(std::string_view dataKey, std::string_view defaultValue);
    static std::int32_t Load(std::string_view dataKey, std::int32_t defaultValue);
    static float Load(std::string_view dataKey, float defaultValue);

    /// The object stored under the key: a new T when nothing (or an empty text) is stored, when the
    /// store cannot be read (logged as an error), or when the stored text cannot be read as a T. Such a
    /// text is not lost: it is kept under a key of its own, "<key>.corrupt-<UTC stamp>" (see
    /// `Platform::AsideCopies`: never replacing an earlier copy, the newest five kept), with a warning,
    /// so start-up never stalls on it.
    template <class T>
    requires(::Data::Serialization::JsonClass<T>) static T Load(std::string_view dataKey) {
        auto text = ReadText(dataKey);
        if (!text || text->empty()) {
            return T{};
        }
        auto parsed = ::Data::Serialization::JsonSerializer::Deserialize<T>(*text);
        if (parsed) {
            return std::move(parsed).Value();
        }
        KeepAside(dataKey, *text, parsed.ErrorMessage());
        return T{};
    }

    /// Like Load<T>, but an unreadable stored text (or a failed read) is an error and nothing is changed.
    template <class T>
    requires(::Data::Serialization::JsonClass<T>) static Platform::Result<T> TryLoad(
        std::string_view dataKey) {
        auto text = ReadStoredText(dataKey);
        if (!text) {
            return Platform::Error{text.ErrorMessage()};
        }
        if (!text.Value() || text.Value()->empty()) {
            return T{};
        }
        return ::Data::Serialization::JsonSerializer::Deserialize<T>(*text.Value());
    }

    /// The text of "<persistent data directory>/Data/<fileName>.json"; empty when the file is empty,
    /// missing or unreadable, or the name is not a plain file name (logged).
    static std::string LoadFromData(std::string_view fileName);
    /// Writes "<persistent data directory>/Data/<fileName>.json" (the folder is created when missing),
    /// replacing an older file all at once: a crash leaves the old or the new text, never a mix.
    static bool SaveToData(std::string_view fileName, std::string_view text);
    /// "<persistent data directory>/Data".
    static std::string DataFolder();

    /// The text asset "<assets>/<fileName>.json" shipped with the game; empty when there is none.
    static std::string LoadFromResources(std::string_view fileName);
    /// Development tools only: writes the text asset "<assets>/<fileName>.json", creating or replacing it.
    static bool SaveToResources(std::string_view fileName, std::string_view dataToSave);

private:
    static Platform::Result<std::optional<std::string>> ReadStoredText(std::string_view dataKey);
    static std::optional<std::string> ReadText(std::string_view dataKey);
    static void KeepAside(std::string_view dataKey, const std::string& text, const std::string& error);
    static void ReportUnwritable(std::string_view dataKey, const std::string& error);
};

} // namespace Oozeway::Logic::Services
