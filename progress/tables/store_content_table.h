#pragma once

#include "framework/database/asset_table.h"
#include "platform/scene/resources.h"
#include "progress/store/store_content_type.h"

#include <string>

namespace Store {

/// A row of the store content table: the icon of one store product. Authored data.
class StoreItemRecord : public Korvane::Database::BaseRecord {
public:
    StoreItemRecord() = default;
    StoreItemRecord(std::int32_t id, StoreContentType contentType, std::string itemId, std::string icon)
        : BaseRecord(id), contentType(contentType), itemId(std::move(itemId)), icon(std::move(icon)) {}

    StoreContentType ContentType() const { return contentType; }
    /// The product id ("coins500").
    const std::string& ItemId() const { return itemId; }
    /// The icon sprite's resource path.
    const std::string& IconPath() const { return icon; }
    /// The icon sprite from the current engine's resources; null when it is not registered or there is
    /// no engine. Main thread only.
    const Platform::Sprite* Icon() const;

    /// Reads "id", "contentType" (a value name or number), "itemId" and "icon".
    Platform::Status Read(const nlohmann::json& row) override;

private:
    StoreContentType contentType = StoreContentType::Coins;
    std::string itemId;
    std::string icon;
};

/// The table of store icons, one row per product id.
class StoreContentTable : public Korvane::Database::BaseTable<StoreItemRecord> {
public:
    using BaseTable::BaseTable;
};

} // namespace Store
