#pragma once

#include "platform/core/result.h"
#include "platform/crypto/ed25519.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace Oozeway::Backend {

/// Public keys the service reads from the store as PEM text (receipt keys, the ad network's key), each
/// parsed once: OpenSSL's decoders take process-wide locks, and parsing at every receipt or reward check
/// made the checks wait on each other. A changed key is a new text, parsed when first asked for.
/// Thread-safe.
class VerifyKeys {
public:
    /// KEPT different texts at most; more (keys replaced again and again) start the cache afresh.
    static constexpr std::size_t KEPT = 16;

    Platform::Result<Platform::Crypto::Ed25519VerifyKey> Get(const std::string& pem);

private:
    std::mutex mutex;
    std::map<std::string, Platform::Crypto::Ed25519VerifyKey, std::less<>> parsed;
};

} // namespace Oozeway::Backend
