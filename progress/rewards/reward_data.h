#pragma once

#include "progress/data/serialization/json_members.h"

#include <cstdint>

namespace Battle {

/// The reply of the backend's "levelComplete" function: the coins awarded for a won level. Its JSON
/// form is {"Currency": n}.
class RewardData {
public:
    std::int32_t Currency() const { return currency; }
    void SetCurrency(std::int32_t value) { currency = value; }

    friend void WriteJson(::Data::Serialization::Json& out, const RewardData& value) {
        ::Data::Serialization::WriteMember(out, "Currency", value.currency);
    }
    friend void ReadJson(const ::Data::Serialization::Json& in, RewardData& value) {
        ::Data::Serialization::ReadMember(in, "Currency", value.currency);
    }

private:
    std::int32_t currency = 0;
};

} // namespace Battle
