/*
 * Turns a level number into a compiled board, keeping each board with the file text it came from.
 * The lock covers only the map, not the store read or the compilation, so two callers may compile
 * the same level at once; the later one's entry stays.
 */
#include "backend/levels/stored_level_rules.h"

#include "backend/seed/seed_loader.h"
#include "rules/level_design.h"

#include <fmt/format.h>

namespace Oozeway::Backend {

std::string LevelContentKey(std::int32_t level) {
    return fmt::format("{0}Level{1}.json", LEVEL_CONTENT_PREFIX, level);
}

StoredLevelRules::StoredLevelRules(std::shared_ptr<IStore> store, std::chrono::milliseconds recheck)
    : store(std::move(store)), recheck(recheck) {}

Platform::Result<std::shared_ptr<const Rules::Board>> StoredLevelRules::Find(std::int32_t level,
                                                                             std::string_view) {
    const auto now = std::chrono::steady_clock::now();
    std::shared_ptr<const Compiled> known;
    {
        std::lock_guard lock(mutex);
        if (auto found = compiled.find(level); found != compiled.end()) {
            known = found->second;
        }
    }
    // Read at 0 s with a recheck of 10 s, a board is returned without a store read at 9.9 s, but
    // not at 10 s.
    if (known && now < known->checkedAt + recheck) {
        return known->board;
    }
    auto file = store->ReadContent(LevelContentKey(level));
    if (!file) {
        return Platform::Error{file.ErrorMessage()};
    }
    // A missing level is not remembered, so the next call asks the store again.
    if (!file.Value()) {
        return std::shared_ptr<const Rules::Board>();
    }
    const std::string& text = *file.Value();
    std::shared_ptr<const Rules::Board> board;
    // Unchanged text keeps the same board and only renews the time of the check.
    if (known && known->file == text) {
        board = known->board;
    } else {
        auto design = Rules::ReadLevelFile(text);
        if (!design) {
            return Platform::Error{fmt::format("{0}: {1}", LevelContentKey(level), design.ErrorMessage())};
        }
        auto built = Rules::Board::Build(design.Value());
        if (!built) {
            return Platform::Error{fmt::format("{0}: {1}", LevelContentKey(level), built.ErrorMessage())};
        }
        board = std::make_shared<const Rules::Board>(std::move(built.Value()));
    }
    auto checked = std::make_shared<const Compiled>(Compiled{text, board, now});
    std::lock_guard lock(mutex);
    compiled[level] = checked;
    return board;
}

} // namespace Oozeway::Backend
