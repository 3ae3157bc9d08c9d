/*
 * Ties type names to C++ table classes; the strings are written out by hand, so renaming a class
 * leaves the name that assets use unchanged.
 */
#include "progress/tables/game_tables.h"

#include "framework/database/runtime_database.h"
#include "progress/tables/store_content_table.h"
#include "progress/tables/tutorial_steps_table.h"

namespace Oozeway::Data::Tables {

void RegisterGameTables() {
    Korvane::Database::AssetTableTypes::Register<Store::StoreContentTable>("StoreContentTable");
    Korvane::Database::AssetTableTypes::Register<TutorialStepsTable>("TutorialStepsTable");
}

} // namespace Oozeway::Data::Tables
