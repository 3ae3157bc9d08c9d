#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Oozeway::Tools::Levels {

/// Options of the form `--name value` (or `--name=value`), each at most once.
class Options {
public:
    /// Fails on a positional argument, an unknown or repeated name, or a missing value.
    static Platform::Result<Options> Parse(std::span<const std::string> args,
                                           std::span<const std::string_view> names);

    bool Has(std::string_view name) const { return values.contains(std::string(name)); }
    std::optional<std::string> Text(std::string_view name) const;
    /// The option as an integer in [min, max]; `fallback` when absent.
    Platform::Result<std::int64_t> Integer(std::string_view name, std::int64_t fallback, std::int64_t min,
                                           std::int64_t max) const;

private:
    std::map<std::string, std::string, std::less<>> values;
};

} // namespace Oozeway::Tools::Levels
