/*
 * Finds a level's record by linear search and either raises it or appends a new one, so winning
 * the same level again adds no second record.
 */
#include "progress/data/levels/levels_manager.h"

#include <algorithm>

namespace Oozeway::Data::Levels {

const LevelData* LevelsManager::Find(std::int32_t index) const {
    auto found =
        std::find_if(levels.begin(), levels.end(), [&](const LevelData& l) { return l.Index() == index; });
    return found == levels.end() ? nullptr : &*found;
}

void LevelsManager::LevelComplete(std::int32_t index, std::int32_t stars, std::int32_t score) {
    if (const LevelData* found = Find(index)) {
        // Find gives a const pointer, so its distance from the vector's start serves as the index
        // of the writable record.
        auto& record = levels[static_cast<std::size_t>(found - levels.data())];
        record.SetStars(stars);
        record.SetScore(score);
        return;
    }
    levels.emplace_back(index, stars, score);
}

std::int32_t LevelsManager::GetStarsForLevel(std::int32_t index) const {
    const LevelData* found = Find(index);
    return found ? found->Stars() : 0;
}

} // namespace Oozeway::Data::Levels
