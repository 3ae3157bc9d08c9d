#pragma once

#include <string>
#include <string_view>

namespace Oozeway::Backend {

/// SHA-256 of the bytes, as 64 lower-case hexadecimal characters. Any thread. Used to keep secrets
/// (session tickets, device identifiers) out of the database and to fingerprint idempotent requests.
std::string Sha256Hex(std::string_view bytes);

/// The bytes as lower-case hexadecimal.
std::string ToHex(std::string_view bytes);

} // namespace Oozeway::Backend
