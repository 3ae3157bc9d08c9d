#pragma once

#include "progress/data/levels/level_data.h"

#include <cstdint>
#include <vector>

namespace Oozeway::Data::Levels {

/// Best stars and score per won level, at most one record per level, in the order levels were first
/// won. Part of the player profile; main thread only.
class LevelsManager final {
public:
    LevelsManager() = default;
    explicit LevelsManager(std::vector<LevelData> levels) : levels(std::move(levels)) {}

    /// The records in the order they were first added.
    const std::vector<LevelData>& Levels() const { return levels; }

    /// Called when a level is won: appends a record for a level never won before, otherwise raises the
    /// first matching record's stars and score where the new ones are greater (each on its own).
    void LevelComplete(std::int32_t index, std::int32_t stars, std::int32_t score);
    /// The stars of the first record of that level; 0 for a level never won.
    std::int32_t GetStarsForLevel(std::int32_t index) const;

    friend bool operator==(const LevelsManager&, const LevelsManager&) = default;

    /// Stored as {"levels":[…]}.
    friend void WriteJson(::Data::Serialization::Json& out, const LevelsManager& value) {
        ::Data::Serialization::WriteMember(out, "levels", value.levels);
    }
    friend void ReadJson(const ::Data::Serialization::Json& in, LevelsManager& value) {
        ::Data::Serialization::ReadMember(in, "levels", value.levels);
    }

private:
    const LevelData* Find(std::int32_t index) const;

    std::vector<LevelData> levels;
};

} // namespace Oozeway::Data::Levels
