#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace Platform {

/// The text with its ASCII letters in lower case, other bytes (UTF-8 included) unchanged: resource paths
/// made from enumeration names ("Sweet/" + ToLower("Red")). Any thread.
inline std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace Platform
