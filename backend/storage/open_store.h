#pragma once

#include "backend/storage/store.h"

#include <memory>
#include <string>
#include <string_view>

namespace Oozeway::Backend {

/// Whether `database` names a PostgreSQL database (a "postgresql://" or "postgres://" URI) rather than
/// a SQLite file.
bool IsPostgresUri(std::string_view database);

/// The store `database` names: `PgStore` for a PostgreSQL URI, else `SqliteStore` on that file, with
/// `fullSync` (SQLite only; PostgreSQL follows its server's `synchronous_commit`).
Result<std::shared_ptr<IStore>> OpenStore(const std::string& database, bool fullSync);

} // namespace Oozeway::Backend
