#pragma once

#include "backend/storage/store_records.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Oozeway::Backend {

/// Sessions this node found in the store, by ticket hash. A session is never ended before it expires (only
/// expired ones are deleted), so one found once is the same answer until its expiry, and a request need
/// not ask the database again: one round trip less on every call. The caller still checks the expiry on
/// each use. Only sessions found are kept. Thread-safe.
class SessionCache {
public:
    /// At most KEPT sessions; a full cache starts afresh (players log in again only when theirs expire).
    static constexpr std::size_t KEPT = 100'000;

    std::optional<SessionRecord> Find(const std::string& ticketHash) const;
    void Keep(const std::string& ticketHash, const SessionRecord& session);

private:
    mutable std::mutex mutex;
    std::unordered_map<std::string, SessionRecord> sessions;
};

} // namespace Oozeway::Backend
