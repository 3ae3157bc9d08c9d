/*
 * Fills a string from getrandom, looping until the full count has arrived, and can pass it through
 * ToHex for a printable form.
 */
#include "backend/crypto/secure_random.h"

#include "backend/crypto/sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

namespace Oozeway::Backend {

std::string SecureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("getrandom");
            std::abort();
        }
        // The kernel may deliver less than asked: if 256 of 300 bytes come, the next call requests
        // 44 at offset 256.
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::string SecureRandomHex(std::size_t count) {
    return ToHex(SecureRandomBytes(count));
}

} // namespace Oozeway::Backend
