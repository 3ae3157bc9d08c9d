/*
 * Turns JSON table assets into typed tables and serves them through one lazily built database. UDB
 * asks TableAssets for the tables database; an asset's "class" key picks a factory from
 * AssetTableTypes, the new table reads its "records", and each row of the tables database is then
 * given the table it names. Lookups afterwards walk those rows and read no files. Table classes
 * must be registered before the first RuntimeInstance call, since a row whose asset has an unknown
 * class stays without a table for the life of that instance.
 */
#include "framework/database/runtime_database.h"

#include "platform/core/log.h"
#include "platform/render/assets.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <sstream>

namespace Korvane::Database {
namespace {

namespace fs = std::filesystem;

struct UdbState {
    std::unique_ptr<IRuntimeDatabase> instance;
    std::optional<std::string> directory;
};

// Function-local, so the state exists on first use whatever the order of static initialisation in
// other files.
UdbState& State() {
    static UdbState state;
    return state;
}

} // namespace

RuntimeDatabase::RuntimeDatabase(std::shared_ptr<const ITable<TableRecord>> tablesDatabase)
    : tablesDatabase(std::move(tablesDatabase)) {
    // `this->` matters: the parameter of the same name hides the member and has already been moved
    // from, so it reads as null here.
    if (!this->tablesDatabase) {
        Platform::Log::Error(
            "RuntimeDatabase: the tables database value given to the runtime database is invalid.");
    }
}

// The vector is new on each call, but the tables stay owned by the rows, so the pointers must not
// be kept longer than the tables database. Two rows naming one asset yield the same pointer twice.
std::vector<const AssetTable*> RuntimeDatabase::Tables() const {
    std::vector<const AssetTable*> tables;
    if (!tablesDatabase) {
        return tables;
    }
    for (const TableRecord& record : tablesDatabase->Records()) {
        if (record.Table()) {
            tables.push_back(record.Table());
        }
    }
    return tables;
}

std::map<std::string, AssetTableTypes::Factory, std::less<>>& AssetTableTypes::Factories() {
    // std::less<> lets Create search with a string_view without building a string first.
    static std::map<std::string, Factory, std::less<>> factories{
        {std::string(TablesDatabase::RESOURCE_NAME), [] { return std::make_unique<TablesDatabase>(); }}};
    return factories;
}

void AssetTableTypes::Register(std::string className, Factory factory) {
    // Registering a class name again replaces its earlier factory.
    Factories()[std::move(className)] = std::move(factory);
}

std::unique_ptr<AssetTable> AssetTableTypes::Create(std::string_view className) {
    auto found = Factories().find(className);
    return found == Factories().end() ? nullptr : found->second();
}

Platform::Result<std::shared_ptr<AssetTable>> TableAssets::Load(std::string_view name) const {
    // The name becomes part of a path, so "sub/Items" and "../Items" are refused before a file is
    // opened.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return Platform::Error{fmt::format("'{0}' is not a table asset name", name)};
    }
    fs::path file = fs::path(directory) / (std::string(name) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Platform::Error{fmt::format("table asset {0} cannot be opened", file.string())};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; malformed text gives a discarded value, which
    // the next test catches.
    nlohmann::json asset = nlohmann::json::parse(text.str(), nullptr, false);
    if (asset.is_discarded() || !asset.is_object()) {
        return Platform::Error{fmt::format("table asset {0} is not a JSON object", file.string())};
    }
    auto className = asset.find("class");
    if (className == asset.end() || !className->is_string()) {
        return Platform::Error{fmt::format("table asset {0} has no \"class\"", file.string())};
    }
    auto table = AssetTableTypes::Create(className->get<std::string>());
    if (!table) {
        return Platform::Error{fmt::format("table asset {0} names the unknown class '{1}'", file.string(),
                                           className->get<std::string>())};
    }
    auto rows = asset.find("records");
    // "records" is optional: an asset without it loads as an empty table.
    if (rows != asset.end()) {
        if (auto loaded = table->LoadRecords(*rows); !loaded) {
            return Platform::Error{fmt::format("table asset {0}: {1}", file.string(), loaded.ErrorMessage())};
        }
    }
    table->SetName(std::string(name));
    return std::shared_ptr<AssetTable>(std::move(table));
}

Platform::Result<std::shared_ptr<TablesDatabase>>
TableAssets::LoadTablesDatabase(std::string_view name) const {
    auto loaded = Load(name);
    if (!loaded) {
        return Platform::Error{loaded.ErrorMessage()};
    }
    // The asset's own "class" key decides what Load creates, whatever the asset is called, so the
    // type has to be tested here.
    auto database = std::dynamic_pointer_cast<TablesDatabase>(loaded.Value());
    if (!database) {
        return Platform::Error{fmt::format("table asset '{0}' is not a TablesDatabase", name)};
    }
    std::map<std::string, std::shared_ptr<const AssetTable>> cache;
    database->AttachTables([&](const std::string& tableName) -> std::shared_ptr<const AssetTable> {
        if (auto cached = cache.find(tableName); cached != cache.end()) {
            return cached->second;
        }
        std::shared_ptr<const AssetTable> table;
        if (auto found = Load(tableName)) {
            table = found.Value();
        } else {
            Platform::Log::Error(fmt::format("TablesDatabase: {0}", found.ErrorMessage()));
        }
        // Failures are cached too, as null: three rows naming one missing asset cause one read
        // attempt and one logged error.
        cache[tableName] = table;
        return table;
    });
    return database;
}

IRuntimeDatabase& UDB::RuntimeInstance() {
    UdbState& state = State();
    if (!state.instance) {
        // A failed load still creates an instance, which has no tables and is not retried until
        // Reset.
        state.instance = std::make_unique<RuntimeDatabase>(LoadTablesDatabase());
    }
    return *state.instance;
}

std::shared_ptr<TablesDatabase> UDB::LoadTablesDatabase() {
    auto loaded = TableAssets(TablesDirectory()).LoadTablesDatabase();
    if (!loaded) {
        Platform::Log::Error(
            fmt::format("UDB: cannot load the resource TablesDatabase: {0}", loaded.ErrorMessage()));
        return nullptr;
    }
    return loaded.Value();
}

std::string UDB::TablesDirectory() {
    const auto& directory = State().directory;
    return directory ? *directory : (fs::path(Platform::Assets::Root()) / "tables").string();
}

// Read when the tables load, so it has to be set before the first RuntimeInstance call. After a
// Reset it must be set again, because Reset clears it.
void UDB::SetTablesDirectory(std::string directory) {
    State().directory = std::move(directory);
}

// References from RuntimeInstance dangle after this call.
void UDB::Reset() {
    State().instance.reset();
    State().directory.reset();
}

} // namespace Korvane::Database
