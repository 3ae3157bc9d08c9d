/*
 * Fills a string from getrandom and can write such bytes as two hexadecimal digits each.
 */
#include "platform/backend/secure_random.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

namespace Platform::Backend {

std::string SecureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // One call may deliver fewer bytes than asked for, so the next continues where it ended.
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            // A signal arrived before any byte did; ask again.
            if (errno == EINTR) {
                continue;
            }
            std::perror("getrandom");
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::string SecureRandomHex(std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (unsigned char byte : SecureRandomBytes(count)) {
        // High half first: byte 0xaf gives "af".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

} // namespace Platform::Backend
