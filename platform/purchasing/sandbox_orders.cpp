/*
 * Keeps the sandbox store's orders in one SQLite table. Open prepares the folder, the connection
 * and the schema, and hands out an object that owns the connection until its destructor closes it.
 * An order is inserted by Create, moved on by Save and found again by state through InState. Each
 * of these prepares its own short-lived Statement, and SQL failures come back as error results
 * carrying SQLite's message.
 */
#include "platform/purchasing/sandbox_orders.h"

#include "platform/backend/secure_random.h"
#include "platform/storage/durable_sync.h"
#include "platform/storage/schema_migrations.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace Platform::Purchasing {
namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;

// The state column holds the number of the OrderState enumerator (Awaiting 0, Approved 1,
// Completed 2, Declined 3), so reordering that enum would change the meaning of rows already on
// disk. AUTOINCREMENT makes seq grow with each insert, which is what "oldest first" relies on.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE orders (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    order_id TEXT NOT NULL UNIQUE,
    product_id TEXT NOT NULL,
    state INTEGER NOT NULL,
    purchase_time INTEGER NOT NULL,
    purchase_token TEXT NOT NULL,
    receipt TEXT NOT NULL,
    signature TEXT NOT NULL
);
)sql";

constexpr SchemaMigration kMigrations[] = {{1, "the sandbox store's orders", kVersion1}};

/// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        // A failed prepare leaves the statement null and ok false. The failure surfaces at Step,
        // which then returns SQLITE_ERROR, so callers check one place only.
        ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the bound string need not outlive the
        // call. Parameters count from 1, while the result columns in Text and Int count from 0.
        sqlite3_bind_text(s, index, text.c_str(), -1, SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(s, index, value); }
    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return ok ? sqlite3_step(s) : SQLITE_ERROR; }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(s, column);
        // SQLite returns a null pointer for a NULL column, from which a std::string must not be
        // built.
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(s, column); }
    Error Failure(const char* what) const {
        return Error{fmt::format("Sandbox store: cannot {0}: {1}", what, sqlite3_errmsg(db))};
    }

private:
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    bool ok = false;
};

} // namespace

Result<std::unique_ptr<SandboxOrders>> SandboxOrders::Open(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It holds the message and
        // still has to be closed, so the text is copied out first.
        std::string problem = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Error{fmt::format("Sandbox store: cannot open {0}: {1}", file.string(), problem)};
    }
    // Set before the migration, so that this too waits up to 5 seconds for another connection's
    // lock instead of failing at once.
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (auto migrated = MigrateSchema(db, kMigrations); !migrated) {
        sqlite3_close(db);
        return Error{fmt::format("Sandbox store: {0}: {1}", file.string(), migrated.ErrorMessage())};
    }
    return std::unique_ptr<SandboxOrders>(new SandboxOrders(db));
}

SandboxOrders::~SandboxOrders() {
    // Statements are locals of the methods, so they are finalized by now; sqlite3_close refuses a
    // connection that still has open ones.
    sqlite3_close(db);
}

Result<SandboxOrder> SandboxOrders::Create(const std::string& productId) {
    SandboxOrder order{"SBX-" + Backend::SecureRandomHex(12),
                       productId,
                       OrderState::Awaiting,
                       0,
                       Backend::SecureRandomHex(16),
                       "",
                       ""};
    // The literal 0 and empty texts match the fields of the order built above, so the returned
    // order equals its row.
    Statement insert(db, "INSERT INTO orders (order_id, product_id, state, purchase_time, purchase_token, "
                         "receipt, signature) VALUES (?, ?, ?, 0, ?, '', '')");
    insert.Bind(1, order.orderId);
    insert.Bind(2, order.productId);
    insert.Bind(3, static_cast<std::int64_t>(order.state));
    insert.Bind(4, order.purchaseToken);
    if (insert.Step() != SQLITE_DONE) {
        return insert.Failure("record an order");
    }
    SyncDurableWrites();
    return order;
}

// Only the state, time, receipt and signature are rewritten; the product and purchase token stay
// as Create stored them.
Status SandboxOrders::Save(const SandboxOrder& order) {
    Statement update(db, "UPDATE orders SET state = ?, purchase_time = ?, receipt = ?, signature = ? "
                         "WHERE order_id = ?");
    update.Bind(1, static_cast<std::int64_t>(order.state));
    update.Bind(2, order.purchaseTime);
    update.Bind(3, order.receipt);
    update.Bind(4, order.signature);
    update.Bind(5, order.orderId);
    if (update.Step() != SQLITE_DONE) {
        return update.Failure("save an order");
    }
    // A paid order must outlive a closed tab, to be delivered when the game comes back.
    SyncDurableWrites();
    return Success();
}

Result<std::vector<SandboxOrder>> SandboxOrders::InState(OrderState state) {
    Statement query(db,
                    "SELECT order_id, product_id, state, purchase_time, purchase_token, receipt, signature "
                    "FROM orders WHERE state = ? ORDER BY seq");
    query.Bind(1, static_cast<std::int64_t>(state));
    std::vector<SandboxOrder> orders;
    for (;;) {
        int step = query.Step();
        if (step == SQLITE_DONE) {
            return orders;
        }
        if (step != SQLITE_ROW) {
            // An error part way through drops the rows read so far: the caller gets the full list
            // or an error.
            return query.Failure("read the orders");
        }
        orders.push_back({query.Text(0), query.Text(1), static_cast<OrderState>(query.Int(2)), query.Int(3),
                          query.Text(4), query.Text(5), query.Text(6)});
    }
}

} // namespace Platform::Purchasing
