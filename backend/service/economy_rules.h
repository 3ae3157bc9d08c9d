#pragma once

#include "backend/storage/store_records.h"

#include <cstdint>
#include <optional>

namespace Oozeway::Backend {

/// Largest amount one add or subtract may carry.
inline constexpr std::int64_t MAX_CHANGE_AMOUNT = 1'000'000;
/// Largest balance a player may hold. Balances are 64-bit on the service, but the game keeps 32-bit
/// copies, so a balance stays where those copies are exact.
inline constexpr std::int64_t MAX_BALANCE = 2'000'000'000;
/// The currency that "levelComplete" credits.
inline constexpr const char* REWARD_CURRENCY = "SC";
/// Level numbers, stars and step counts that "levelComplete" accepts.
inline constexpr int MIN_LEVEL = 1;
inline constexpr int MAX_LEVEL = 99;
inline constexpr int MAX_STARS = 3;
inline constexpr std::int64_t MAX_STEPS = 1'000'000;
inline constexpr double MAX_LEVEL_SECONDS = 10'000'000.0;
/// Coins for replaying a level without beating its best stars.
inline constexpr int REPLAY_AWARD = 2;

/// The most a level pays for reaching `stars` stars: 10, 20, 30, 40 for 0 … 3 stars.
constexpr int FullAward(int stars) {
    return 10 + 10 * stars;
}

/// Coins for a won level. A first win pays FullAward(stars); a win with more stars than the best so far
/// pays the difference between the two full awards; any other replay pays REPLAY_AWARD. So a level pays
/// FullAward(best stars) in total over its first win and improvements, plus small replay awards.
constexpr int LevelAward(const std::optional<LevelRecord>& previous, int stars) {
    if (!previous) {
        return FullAward(stars);
    }
    if (stars > previous->bestStars) {
        return FullAward(stars) - FullAward(previous->bestStars);
    }
    return REPLAY_AWARD;
}

} // namespace Oozeway::Backend
