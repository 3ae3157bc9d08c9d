#pragma once

#include <cstddef>
#include <string>

namespace Platform::Backend {

/// Bytes from the operating system's cryptographic random source. Any thread. Aborts the process when
/// the kernel cannot deliver them: a guessable session ticket or a repeated idempotency key is worse
/// than stopping. (The game's `Random` is not used here because tools and tests seed it.)
std::string SecureRandomBytes(std::size_t count);

/// `count` random bytes as lower-case hexadecimal (2 × count characters). Any thread.
std::string SecureRandomHex(std::size_t count);

} // namespace Platform::Backend
