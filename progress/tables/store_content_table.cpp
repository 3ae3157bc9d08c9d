/*
 * Fills a store row from JSON and turns its icon path into a sprite only on request, so rows can
 * be read with no engine running.
 */
#include "progress/tables/store_content_table.h"

#include "platform/scene/engine.h"

#include <fmt/format.h>

namespace Store {

const Platform::Sprite* StoreItemRecord::Icon() const {
    if (icon.empty() || !Platform::Engine::HasCurrent()) {
        return nullptr;
    }
    return Platform::Engine::Current().GetResources().LoadSprite(icon);
}

Platform::Status StoreItemRecord::Read(const nlohmann::json& row) {
    if (auto read = BaseRecord::Read(row); !read) {
        return read;
    }
    // A row without this key keeps the value the record already has, which is Coins for a
    // default-constructed one.
    if (auto type = row.find("contentType"); type != row.end()) {
        if (type->is_string()) {
            auto parsed = Platform::EnumFromString<StoreContentType>(type->get<std::string>());
            if (!parsed) {
                // dump() keeps the JSON quotes, so a row with "Gems" reports: 'contentType' has no
                // value named "Gems".
                return Platform::Error{fmt::format("'contentType' has no value named {0}", type->dump())};
            }
            contentType = *parsed;
        } else if (type->is_number_integer()) {
            contentType = static_cast<StoreContentType>(type->get<std::int32_t>());
        } else {
            return Platform::Error{
                fmt::format("'contentType' must be a value name, found {0}", type->dump())};
        }
    }
    if (auto read = ReadString(row, "itemId", itemId); !read) {
        return read;
    }
    return ReadString(row, "icon", icon);
}

} // namespace Store
