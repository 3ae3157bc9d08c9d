/*
 * Copies session records into and out of one map under one mutex, so a caller never holds a
 * reference that a later clear could invalidate.
 */
#include "backend/service/session_cache.h"

namespace Oozeway::Backend {

std::optional<SessionRecord> SessionCache::Find(const std::string& ticketHash) const {
    std::lock_guard lock(mutex);
    if (auto found = sessions.find(ticketHash); found != sessions.end()) {
        return found->second;
    }
    return std::nullopt;
}

void SessionCache::Keep(const std::string& ticketHash, const SessionRecord& session) {
    std::lock_guard lock(mutex);
    // With 100,000 sessions held, the next Keep empties the map and leaves one entry, even if its
    // hash was already present.
    if (sessions.size() >= KEPT) {
        sessions.clear();
    }
    sessions.insert_or_assign(ticketHash, session);
}

} // namespace Oozeway::Backend
