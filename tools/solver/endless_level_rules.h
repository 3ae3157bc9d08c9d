#pragma once

#include "backend/levels/level_rules.h"
#include "tools/solver/endless_level.h"

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Oozeway::Tools::Solver {

/// The rules of every level a player can win, for the service's "levelComplete": the designed levels
/// (below FIRST_ENDLESS_LEVEL) from `designed`, the endless levels derived with EndlessLevel from the
/// player id and the number, as the game derives the very level it showed that player (same seed, same
/// ENDLESS_GENERATOR_VERSION). A derivation costs milliseconds, now and then a few hundred; the last
/// CACHED levels derived are kept by (player, number), so a player's replays and retried claims derive
/// their level once. Thread-safe; two claims of a level not yet kept may derive it both.
class EndlessLevelRules final : public Backend::ILevelRules {
public:
    static constexpr std::size_t CACHED = 256;

    explicit EndlessLevelRules(std::shared_ptr<Backend::ILevelRules> designed, std::size_t cached = CACHED);

    /// An endless level the generators cannot draw (every candidate passed over) is an error: it is a
    /// level, but one whose rules cannot be given.
    Platform::Result<std::shared_ptr<const Rules::Board>> Find(std::int32_t level,
                                                               std::string_view playerId) override;
    std::optional<std::int32_t> FirstDerivedLevel() const override { return FIRST_ENDLESS_LEVEL; }

private:
    using Key = std::pair<std::string, std::int32_t>;
    struct Kept {
        std::shared_ptr<const Rules::Board> board;
        std::list<Key>::iterator use;
    };

    std::shared_ptr<const Rules::Board> Recall(const Key& key);
    void Keep(const Key& key, std::shared_ptr<const Rules::Board> board);

    std::shared_ptr<Backend::ILevelRules> designed;
    std::size_t cached;
    std::mutex mutex;
    std::map<Key, Kept> kept;
    /// The keys of `kept`, the most recently used first.
    std::list<Key> uses;
};

} // namespace Oozeway::Tools::Solver
