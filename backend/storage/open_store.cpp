/*
 * Chooses the storage backend from the form of the database string and returns it as an IStore; a
 * failure to open is passed on as its message.
 */
#include "backend/storage/open_store.h"

#include "backend/storage/pg_store.h"
#include "backend/storage/sqlite_store.h"

namespace Oozeway::Backend {

// The match is case-sensitive and covers the start only, so any other text, even an empty one, is
// taken as a SQLite path.
bool IsPostgresUri(std::string_view database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

Result<std::shared_ptr<IStore>> OpenStore(const std::string& database, bool fullSync) {
    if (IsPostgresUri(database)) {
        auto opened = PgStore::Open({database});
        if (!opened) {
            return Platform::Error{opened.ErrorMessage()};
        }
        return std::shared_ptr<IStore>(opened.Value());
    }
    SqliteOptions options;
    options.path = database;
    options.fullSync = fullSync;
    auto opened = SqliteStore::Open(options);
    if (!opened) {
        return Platform::Error{opened.ErrorMessage()};
    }
    return std::shared_ptr<IStore>(opened.Value());
}

} // namespace Oozeway::Backend
