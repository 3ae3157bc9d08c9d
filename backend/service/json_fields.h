#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Oozeway::Backend {

/// Reads typed fields from a JSON object coming from outside (a request body, a seed file) and keeps
/// the first problem found, worded for the sender ("'Amount' must be an integer from 1 to 1000000").
/// After a problem every further read returns an empty value; callers check `Ok()` once at the end.
/// Fields not asked for are ignored. Any thread; one object per use.
class JsonFields {
public:
    /// `object` must outlive this reader. A value that is not an object is itself the first problem.
    explicit JsonFields(const nlohmann::json& object, std::string context = {});

    std::string String(std::string_view name, std::size_t minLength, std::size_t maxLength);
    std::optional<std::string> OptionalString(std::string_view name, std::size_t minLength,
                                              std::size_t maxLength);
    /// Accepts only JSON integers (no fractions, no booleans, no numeric texts).
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max);
    /// Accepts any finite JSON number.
    double Number(std::string_view name, double min, double max);
    bool Boolean(std::string_view name);
    std::optional<bool> OptionalBoolean(std::string_view name);
    /// The member when it is an object; nullptr (and, when required, a problem) otherwise.
    const nlohmann::json* Object(std::string_view name, bool required);
    const nlohmann::json* Array(std::string_view name, bool required);

    /// Records a problem found by the caller's own check (the first one wins).
    void Fail(std::string problem);

    bool Ok() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }

private:
    const nlohmann::json* Member(std::string_view name, bool required);
    std::string Name(std::string_view name) const;

    const nlohmann::json& object;
    std::string context;
    std::string problem;
};

/// Whether `text` is 1 to `maxLength` characters of letters, digits and `_ - . :` (identifiers, keys).
bool IsIdentifier(std::string_view text, std::size_t maxLength);

} // namespace Oozeway::Backend
