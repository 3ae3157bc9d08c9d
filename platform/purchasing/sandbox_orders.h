#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace Platform::Purchasing {

/// Where an order of the sandbox store stands.
enum class OrderState {
    /// Waiting for the player's answer on the payment sheet (new, or "Pay later").
    Awaiting,
    /// Paid and signed; delivered to the game at every start until the game completes it.
    Approved,
    /// The game has credited it: the store forgets it.
    Completed,
    /// The player declined; nothing was paid.
    Declined,
};

struct SandboxOrder {
    std::string orderId;
    std::string productId;
    OrderState state = OrderState::Awaiting;
    std::int64_t purchaseTime = 0; ///< seconds since the Unix epoch, when approved
    std::string purchaseToken;
    std::string receipt;   ///< the signed text, once approved
    std::string signature; ///< Base64, once approved
};

/// The sandbox store's orders in a SQLite file of its own, so that a paid order outlives the game
/// (a crash, a kill) until the game completes it. Main thread only.
class SandboxOrders {
public:
    /// Opens or creates the file (and its folder).
    static Result<std::unique_ptr<SandboxOrders>> Open(const std::filesystem::path& file);
    ~SandboxOrders();
    SandboxOrders(const SandboxOrders&) = delete;
    SandboxOrders& operator=(const SandboxOrders&) = delete;

    /// A new order awaiting payment, with a fresh random order id and purchase token.
    Result<SandboxOrder> Create(const std::string& productId);
    /// Writes the order's state and, when approved, its time, receipt and signature.
    Status Save(const SandboxOrder& order);
    /// The orders in that state, oldest first.
    Result<std::vector<SandboxOrder>> InState(OrderState state);

private:
    explicit SandboxOrders(sqlite3* db) : db(db) {}
    sqlite3* db;
};

} // namespace Platform::Purchasing
