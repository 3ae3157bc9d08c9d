#pragma once

#include "progress/data/serialization/json_members.h"

#include <cstdint>

namespace Oozeway::Data::Levels {

/// The best result of one won level inside the player profile. Main thread only.
class LevelData final {
public:
    LevelData() = default;
    LevelData(std::int32_t index, std::int32_t stars, std::int32_t score)
        : index(index), stars(stars), score(score) {}

    /// The level number, fixed at construction.
    std::int32_t Index() const { return index; }
    std::int32_t Stars() const { return stars; }
    /// Keeps the best: stores `value` only when it is greater than the stored stars.
    void SetStars(std::int32_t value) {
        if (value > stars) {
            stars = value;
        }
    }
    std::int32_t Score() const { return score; }
    /// Keeps the best: stores `value` only when it is greater than the stored score.
    void SetScore(std::int32_t value) {
        if (value > score) {
            score = value;
        }
    }

    friend bool operator==(const LevelData&, const LevelData&) = default;

    /// Stored as {"index":…,"stars":…,"score":…}.
    friend void WriteJson(::Data::Serialization::Json& out, const LevelData& value) {
        ::Data::Serialization::WriteMember(out, "index", value.index);
        ::Data::Serialization::WriteMember(out, "stars", value.stars);
        ::Data::Serialization::WriteMember(out, "score", value.score);
    }
    friend void ReadJson(const ::Data::Serialization::Json& in, LevelData& value) {
        ::Data::Serialization::ReadMember(in, "index", value.index);
        ::Data::Serialization::ReadMember(in, "stars", value.stars);
        ::Data::Serialization::ReadMember(in, "score", value.score);
    }

private:
    std::int32_t index = 0;
    std::int32_t stars = 0;
    std::int32_t score = 0;
};

} // namespace Oozeway::Data::Levels
