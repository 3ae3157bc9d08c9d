#pragma once

#include <cstddef>
#include <string>

namespace Oozeway::Backend {

/// Bytes from the operating system's cryptographic random source. Any thread. Aborts the process when
/// the kernel cannot deliver them, because a guessable session ticket is worse than no service.
std::string SecureRandomBytes(std::size_t count);

/// `count` random bytes written as lower-case hexadecimal (2 × count characters). Any thread.
std::string SecureRandomHex(std::size_t count);

} // namespace Oozeway::Backend
