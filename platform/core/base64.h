#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Standard Base64 (RFC 4648, with padding): how signatures and signed receipts travel in JSON.
std::string Base64Encode(std::string_view bytes);

/// The bytes of standard padded Base64, or nothing when `text` is not exactly that (other characters,
/// missing or misplaced padding, non-zero trailing bits): one text, one meaning.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace Platform
