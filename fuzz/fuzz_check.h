#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Oozeway::Fuzz {

/// Reports a property the code under test broke and aborts, which libFuzzer records as a crash and saves
/// the input that caused it. Called from a fuzz target's input function only.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n== fuzz property broken: %.*s\n%.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

} // namespace Oozeway::Fuzz
