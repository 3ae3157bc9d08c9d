/*
 * Gives each SQL text a short statement name and prepares it on the connection the first time it
 * is asked for.
 */
#include "backend/storage/pg_connection.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

PgConnection::PgConnection(const std::string& connectionString) : connection(connectionString) {}

const std::string& PgConnection::Prepared(const std::string& sql) {
    auto found = names.find(sql);
    if (found == names.end()) {
        // Entries are never removed, so the size is an unused number: s0, then s1.
        auto name = fmt::format("s{0}", names.size());
        // Prepared before it is recorded, so a failed prepare leaves no name behind.
        connection.prepare(name, sql);
        found = names.emplace(sql, std::move(name)).first;
    }
    return found->second;
}

} // namespace Oozeway::Backend
