#pragma once

namespace Oozeway::Data::Tables {

/// Makes the game's table classes known to table assets ("StoreContentTable", "TutorialStepsTable").
/// Executables call it once at start-up, before the first use of Korvane::Database::UDB.
void RegisterGameTables();

} // namespace Oozeway::Data::Tables
