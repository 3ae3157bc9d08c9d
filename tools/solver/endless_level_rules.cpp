/*
 * Finds the board for a level number: numbers below FIRST_ENDLESS_LEVEL go to the designed rules,
 * while the others are derived per player and kept in a cache that drops the least recently used
 * board. One mutex guards the map and the use list, which must change together.
 */
#include "tools/solver/endless_level_rules.h"

#include "platform/core/log.h"
#include "tools/solver/endless_level.h"

#include <fmt/format.h>

namespace Oozeway::Tools::Solver {

EndlessLevelRules::EndlessLevelRules(std::shared_ptr<Backend::ILevelRules> designed, std::size_t cached)
    : designed(std::move(designed)), cached(cached) {}

Platform::Result<std::shared_ptr<const Rules::Board>> EndlessLevelRules::Find(std::int32_t level,
                                                                              std::string_view playerId) {
    if (level < FIRST_ENDLESS_LEVEL) {
        return designed->Find(level, playerId);
    }
    Key key{std::string(playerId), level};
    if (auto known = Recall(key)) {
        return known;
    }
    std::shared_ptr<const Rules::Board> board;
    {
        // The generators report every attempt; only what goes wrong is kept.
        const Platform::ScopedThreadLogLevel quiet(Platform::LogType::Warning);
        auto derived = EndlessLevel(playerId, level);
        if (!derived) {
            return Platform::Error{fmt::format("endless level {0}: {1}", level, derived.ErrorMessage())};
        }
        auto built = Rules::Board::Build(derived.Value().design);
        if (!built) {
            return Platform::Error{fmt::format("endless level {0}: {1}", level, built.ErrorMessage())};
        }
        board = std::make_shared<const Rules::Board>(std::move(built.Value()));
    }
    // Derivation runs without the lock, so two threads may build the same board; Keep then ignores
    // the later one.
    Keep(key, board);
    return board;
}

std::shared_ptr<const Rules::Board> EndlessLevelRules::Recall(const Key& key) {
    std::lock_guard lock(mutex);
    auto found = kept.find(key);
    if (found == kept.end()) {
        return nullptr;
    }
    // splice moves the node itself, so the iterator stored in the map stays valid.
    uses.splice(uses.begin(), uses, found->second.use);
    return found->second.board;
}

void EndlessLevelRules::Keep(const Key& key, std::shared_ptr<const Rules::Board> board) {
    std::lock_guard lock(mutex);
    // A cache size of zero turns keeping off.
    if (cached == 0 || kept.contains(key)) {
        return;
    }
    if (kept.size() >= cached) {
        // The map entry goes first, because uses.back() supplies its key and is gone after
        // pop_back.
        kept.erase(uses.back());
        uses.pop_back();
    }
    uses.push_front(key);
    kept.emplace(key, Kept{std::move(board), uses.begin()});
}

} // namespace Oozeway::Tools::Solver
