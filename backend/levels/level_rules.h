#pragma once

#include "platform/core/result.h"
#include "rules/board.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Oozeway::Backend {

/// A source of level rules by level number: where "levelComplete" finds the rules it replays a player's
/// moves on. The service's own are the designed levels it serves (`StoredLevelRules`), the same for every
/// player; a source of levels derived from a seed (the endless levels, drawn from the player id and the
/// number) stands beside them behind the same call. Thread-safe: the HTTP workers ask concurrently.
class ILevelRules {
public:
    virtual ~ILevelRules() = default;

    /// The compiled rules of level `level` as the player `playerId` (the id the login answered with) gets
    /// it. A null pointer when the source has no such level; an error when
    /// it has the level but cannot give its rules (the store failed, or the level's file is one the rules
    /// model refuses). The board stays valid for as long as the caller holds it.
    virtual Platform::Result<std::shared_ptr<const Rules::Board>> Find(std::int32_t level,
                                                                       std::string_view playerId) = 0;
    /// The first level this source derives rather than looks up, when it derives any: a derivation
    /// costs the service up to a few hundred milliseconds, so the service asks it only for levels a
    /// player can have reached.
    virtual std::optional<std::int32_t> FirstDerivedLevel() const { return std::nullopt; }
};

} // namespace Oozeway::Backend
