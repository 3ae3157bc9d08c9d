#pragma once

#include <memory>
#include <pqxx/connection>
#include <pqxx/transaction_base>
#include <string>
#include <unordered_map>
#include <utility>

namespace Oozeway::Backend {

/// One PostgreSQL connection with its prepared statements, named by their SQL text: the first use of a
/// text on this connection prepares it, later ones reuse it. Used by one thread at a time (the pool
/// hands it out). libpqxx reports failures by exception; the store turns them into results.
class PgConnection {
public:
    /// Connects with a libpq connection string or URI; throws `pqxx::broken_connection`.
    explicit PgConnection(const std::string& connectionString);

    pqxx::connection& Raw() { return connection; }

    /// Runs the prepared form of `sql` with positional parameters ($1, $2 …) inside `tx`.
    template <class... Args>
    pqxx::result Exec(pqxx::transaction_base& tx, const std::string& sql, Args&&... args) {
        return tx.exec_prepared(Prepared(sql), std::forward<Args>(args)...);
    }

private:
    /// The statement's name on this connection, defining it on first use.
    const std::string& Prepared(const std::string& sql);

    pqxx::connection connection;
    std::unordered_map<std::string, std::string> names;
};

} // namespace Oozeway::Backend
