#pragma once

#include "backend/storage/pg_connection.h"
#include "platform/core/result.h"
#include "platform/storage/schema_migrations.h"

#include <span>

namespace Oozeway::Backend {

/// The steps of the game service's PostgreSQL schema, oldest first: the same versions and descriptions
/// as `SqliteMigrations()`, in this database's dialect. The two lists change together; never edit a
/// step that shipped.
std::span<const Platform::SchemaMigration> PgMigrations();

/// Brings the database's schema to the last step of `migrations`. The version lives in the one-row
/// table `schema_version`. The whole run holds a transaction-scoped advisory lock, so nodes starting
/// together take turns and the later ones find the schema migrated; the missing steps and the new
/// version commit together. A database newer than the list is refused, unchanged. Throws nothing.
Platform::Status MigratePgSchema(PgConnection& connection,
                                 std::span<const Platform::SchemaMigration> migrations);

} // namespace Oozeway::Backend
