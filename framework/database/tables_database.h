#pragma once

#include "framework/database/asset_table.h"

#include <functional>
#include <memory>
#include <string>

namespace Korvane::Database {

/// A row of the tables database: one table asset, or none when its asset could not be loaded.
class TableRecord final : public BaseRecord {
public:
    TableRecord() = default;
    TableRecord(std::int32_t id, std::shared_ptr<const AssetTable> table)
        : BaseRecord(id), table(std::move(table)) {}

    /// The table of this row; null when there is none.
    const AssetTable* Table() const { return table.get(); }
    /// The asset name the row names ("StoreContentTable").
    const std::string& TableName() const { return tableName; }

    /// Reads "id" and "table" (the asset name); the loader then attaches the asset.
    Platform::Status Read(const nlohmann::json& row) override;

private:
    friend class TablesDatabase;
    std::shared_ptr<const AssetTable> table;
    std::string tableName;
};

/// The table of tables: the resource "TablesDatabase", whose rows name every other table asset.
class TablesDatabase : public BaseTable<TableRecord> {
public:
    using BaseTable<TableRecord>::BaseTable;

    /// The asset name the tables database is loaded from.
    static constexpr std::string_view RESOURCE_NAME = "TablesDatabase";

    /// Attaches to each row the table `load` gives for its asset name (null leaves the row without one).
    /// Called by the loader once, after LoadRecords.
    void AttachTables(const std::function<std::shared_ptr<const AssetTable>(const std::string& name)>& load);
};

} // namespace Korvane::Database
