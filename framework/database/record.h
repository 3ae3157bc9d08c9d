#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Korvane::Database {

/// Ids of table records.
class IdGenerator {
public:
    /// The id of a record that has none.
    static constexpr std::int32_t INVALID_ID = -1;
};

/// A row of an authored table, found by its id.
class IRecord {
public:
    virtual ~IRecord() = default;
    virtual std::int32_t Id() const = 0;
};

/// The base of every table row: an id, INVALID_ID until the asset sets one. Rows are read once when
/// their table loads and never change afterwards.
class BaseRecord : public IRecord {
public:
    std::int32_t Id() const override { return id; }

    /// Reads this row's members from its JSON object in the table asset ("id" here; derived rows call
    /// this first, then read their own). Missing keys keep their defaults; a value of the wrong kind is
    /// an error naming the key. Called by the table loader only.
    virtual Platform::Status Read(const nlohmann::json& row);

protected:
    BaseRecord() = default;
    explicit BaseRecord(std::int32_t id) : id(id) {}

    /// Helpers for Read: each leaves `value` alone when `key` is absent.
    static Platform::Status ReadInt(const nlohmann::json& row, std::string_view key, std::int32_t& value);
    static Platform::Status ReadString(const nlohmann::json& row, std::string_view key, std::string& value);

    std::int32_t id = IdGenerator::INVALID_ID;
};

} // namespace Korvane::Database
