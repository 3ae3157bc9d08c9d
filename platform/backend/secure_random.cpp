#include "platform/backend/secure_random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Platform::Backend {

std::string SecureRandomBytes(std::size_t count) {
    // getentropy is the one call both glibc and the browser build's libc have (emscripten has no
    // getrandom); it fills at most 256 bytes at a time.
    constexpr std::size_t MAX_CHUNK = 256;
    std::string bytes(count, '\0');
    for (std::size_t filled = 0; filled < count;) {
        std::size_t chunk = std::min(MAX_CHUNK, count - filled);
        if (getentropy(bytes.data() + filled, chunk) != 0) {
            std::perror("getentropy");
            std::abort();
        }
        filled += chunk;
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
