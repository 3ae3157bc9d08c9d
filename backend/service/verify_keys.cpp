/*
 * Looks the text up under the lock, parses it outside the lock on a miss and then stores the key;
 * a failed parse is returned but not stored.
 */
#include "backend/service/verify_keys.h"

namespace Oozeway::Backend {

Platform::Result<Platform::Crypto::Ed25519VerifyKey> VerifyKeys::Get(const std::string& pem) {
    {
        std::lock_guard lock(mutex);
        if (auto found = parsed.find(pem); found != parsed.end()) {
            return found->second;
        }
    }
    auto key = Platform::Crypto::Ed25519VerifyKey::FromPem(pem);
    if (!key) {
        return key;
    }
    std::lock_guard lock(mutex);
    if (parsed.size() >= KEPT) {
        parsed.clear();
    }
    // Another thread may have parsed the same text meanwhile; emplace then leaves its entry in
    // place.
    parsed.emplace(pem, key.Value());
    return key;
}

} // namespace Oozeway::Backend
