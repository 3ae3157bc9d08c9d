/*
 * Fills rows in two steps: Read stores the asset name, and AttachTables later resolves it, so a
 * row read from JSON has a null Table() until then.
 */
#include "framework/database/tables_database.h"

namespace Korvane::Database {

Platform::Status TableRecord::Read(const nlohmann::json& row) {
    if (auto read = BaseRecord::Read(row); !read) {
        return read;
    }
    return ReadString(row, "table", tableName);
}

void TablesDatabase::AttachTables(
    const std::function<std::shared_ptr<const AssetTable>(const std::string& name)>& load) {
    for (TableRecord& record : records) {
        record.table = record.tableName.empty() ? nullptr : load(record.tableName);
    }
}

} // namespace Korvane::Database
