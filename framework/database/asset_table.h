#pragma once

#include "framework/database/record.h"
#include "platform/core/result.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace Korvane::Database {

/// An authored table asset: a list of records of one type, read from a JSON asset when the runtime
/// database loads and never changed afterwards. Main thread only.
class AssetTable {
public:
    virtual ~AssetTable() = default;

    /// The type of the records this table holds.
    virtual std::type_index RecordType() const = 0;
    /// The asset's name (its file name without ".json"); empty for a table made in code.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Replaces the records with the rows of the asset's "records" array. Called by the loader only; a
    /// row that cannot be read is an error naming its position, and the table keeps no records then.
    virtual Platform::Status LoadRecords(const nlohmann::json& rows) = 0;

private:
    std::string name;
};

/// Searches a table's records.
template <class T>
class ITable {
public:
    virtual ~ITable() = default;
    /// The first record whose Id equals `id`; null when none has it.
    virtual const T* GetRecord(std::int32_t id) const = 0;
    /// The record after the first one whose Id equals `id`; null when none has it or it is the last.
    virtual const T* NextRecord(std::int32_t id) const = 0;
    /// The records in authored order.
    virtual const std::vector<T>& Records() const = 0;
};

/// A table of T records (T derives from BaseRecord and reads itself with Read). Searches are linear
/// scans in authored order; the first match wins.
template <class T>
class BaseTable : public AssetTable, public ITable<T> {
public:
    BaseTable() = default;
    explicit BaseTable(std::vector<T> records) : records(std::move(records)) {}

    std::type_index RecordType() const override { return typeid(T); }

    const T* GetRecord(std::int32_t id) const override {
        auto found = Find(id);
        return found == records.end() ? nullptr : &*found;
    }
    const T* NextRecord(std::int32_t id) const override {
        auto found = Find(id);
        if (found == records.end() || found + 1 == records.end()) {
            return nullptr;
        }
        return &*(found + 1);
    }
    const std::vector<T>& Records() const override { return records; }

    Platform::Status LoadRecords(const nlohmann::json& rows) override {
        records.clear();
        if (!rows.is_array()) {
            return Platform::Error{fmt::format("'records' must be an array, found {0}", rows.type_name())};
        }
        std::vector<T> loaded;
        loaded.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].is_object()) {
                return Platform::Error{fmt::format("record {0} must be an object", i)};
            }
            T record{};
            if (auto read = record.Read(rows[i]); !read) {
                return Platform::Error{fmt::format("record {0}: {1}", i, read.ErrorMessage())};
            }
            loaded.push_back(std::move(record));
        }
        records = std::move(loaded);
        return Platform::Success();
    }

protected:
    std::vector<T> records;

private:
    typename std::vector<T>::const_iterator Find(std::int32_t id) const {
        return std::find_if(records.begin(), records.end(),
                            [id](const T& record) { return record.Id() == id; });
    }
};

} // namespace Korvane::Database
