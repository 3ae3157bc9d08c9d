#pragma once

#include "platform/storage/schema_migrations.h"

#include <span>

namespace Oozeway::Backend {

/// The steps of the game service's SQLite schema, oldest first, run by `SqliteStore::Open`. To change
/// the schema, append a step with the next version; never edit one that shipped.
std::span<const Platform::SchemaMigration> SqliteMigrations();

} // namespace Oozeway::Backend
