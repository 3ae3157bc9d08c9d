/*
 * Hashes bytes with libcrypto in one call and spells the digest out through the same hex writer
 * that other callers can use.
 */
#include "backend/crypto/sha256.h"

#include <cstdlib>
#include <openssl/evp.h>

namespace Oozeway::Backend {

std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Unsigned, so bytes from 0x80 up cannot become negative indexes; 0xAF gives 10 and 15, hence
    // "af".
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        // Only an out-of-memory libcrypto fails here; hashing must never silently yield a constant.
        std::abort();
    }
    // The buffer fits libcrypto's largest digest; only the `length` bytes written are converted.
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace Oozeway::Backend
