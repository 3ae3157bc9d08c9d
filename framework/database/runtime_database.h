#pragma once

#include "framework/database/asset_table.h"
#include "framework/database/tables_database.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Database {

/// Finds authored tables by record type or by table class. Read only; main thread only.
class IRuntimeDatabase {
public:
    virtual ~IRuntimeDatabase() = default;

    /// The tables of the tables database's rows, in row order, rows without a table left out.
    virtual std::vector<const AssetTable*> Tables() const = 0;

    /// The first table whose record type is exactly T, as ITable<T>: null when none matches, when that
    /// table does not offer ITable<T>, or when there is no tables database.
    template <class T>
    const ITable<T>* GetTable() const {
        for (const AssetTable* table : Tables()) {
            if (table->RecordType() == typeid(T)) {
                return dynamic_cast<const ITable<T>*>(table);
            }
        }
        return nullptr;
    }
    /// GetTable<T>()'s record with that id; null when there is no such table or record.
    template <class T>
    const T* GetRecord(std::int32_t recordId) const {
        const ITable<T>* table = GetTable<T>();
        return table ? table->GetRecord(recordId) : nullptr;
    }
    /// The first table of class TTable (or a class derived from it); null when there is none.
    template <class TTable>
    const TTable* GetTableDirectly() const {
        for (const AssetTable* table : Tables()) {
            if (const auto* match = dynamic_cast<const TTable*>(table)) {
                return match;
            }
        }
        return nullptr;
    }
};

/// The runtime database over one tables database, fixed at construction.
class RuntimeDatabase : public IRuntimeDatabase {
public:
    /// A null tables database is logged as an error and leaves the database empty.
    explicit RuntimeDatabase(std::shared_ptr<const ITable<TableRecord>> tablesDatabase);

    std::vector<const AssetTable*> Tables() const override;

private:
    std::shared_ptr<const ITable<TableRecord>> tablesDatabase;
};

/// The table classes that table assets may name in their "class" key. The game registers its tables at
/// start-up, before the first use of UDB; TablesDatabase is always known.
class AssetTableTypes {
public:
    using Factory = std::function<std::unique_ptr<AssetTable>()>;

    template <class TTable>
    static void Register(std::string className) {
        Register(std::move(className), [] { return std::make_unique<TTable>(); });
    }
    static void Register(std::string className, Factory factory);
    /// A new empty table of that class; null for a class nobody registered.
    static std::unique_ptr<AssetTable> Create(std::string_view className);

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

/// Reads table assets: "<directory>/<name>.json", a JSON object {"class": "<table class>", "records": […]}.
/// Main thread only.
class TableAssets {
public:
    explicit TableAssets(std::string directory) : directory(std::move(directory)) {}

    /// The table of that asset; an error naming the file when it is missing, not JSON, of an unknown
    /// class, or has a row that cannot be read.
    Platform::Result<std::shared_ptr<AssetTable>> Load(std::string_view name) const;
    /// The tables database of that asset with every row's table attached (a row whose asset fails is
    /// logged as an error and left without a table; rows naming the same asset share one table); an
    /// error when the asset itself fails or is not a TablesDatabase.
    Platform::Result<std::shared_ptr<TablesDatabase>>
    LoadTablesDatabase(std::string_view name = TablesDatabase::RESOURCE_NAME) const;

private:
    std::string directory;
};

/// The game's one runtime database.
class UDB {
public:
    /// The shared database; the first call loads the tables database and every table it lists.
    static IRuntimeDatabase& RuntimeInstance();
    /// The resource "TablesDatabase" from TablesDirectory(); null when it is missing, unreadable or of
    /// another class (the reason is logged as an error).
    static std::shared_ptr<TablesDatabase> LoadTablesDatabase();

    /// Where the table assets are: set by SetTablesDirectory, else "<assets>/tables" (Platform::Assets).
    static std::string TablesDirectory();
    static void SetTablesDirectory(std::string directory);
    /// Drops the shared database and the directory setting, so the next use loads again. Tests only.
    static void Reset();
};

} // namespace Korvane::Database
