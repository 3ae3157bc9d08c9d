#pragma once

#include "backend/storage/store_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Oozeway::Backend {

/// Largest amount one add or subtract may carry.
inline constexpr std::int64_t MAX_CHANGE_AMOUNT = 1'000'000;
/// Largest balance a player may hold. Balances are 64-bit on the service, but the game keeps 32-bit
/// copies, so a balance stays where those copies are exact.
inline constexpr std::int64_t MAX_BALANCE = 2'000'000'000;
/// The currency that "levelComplete" credits.
inline constexpr const char* REWARD_CURRENCY = "SC";
/// Level numbers, stars and step counts that "levelComplete" accepts. The designed levels are followed by
/// endless ones without end; whether a number is a level at all is the level rules' to say (no rules: not
/// found), the bound only keeps the number in range.
inline constexpr int MIN_LEVEL = 1;
inline constexpr int MAX_LEVEL = 1'000'000;
inline constexpr int MAX_STARS = 3;
/// How far past the highest level a player has a record of "levelComplete" takes a derived (endless)
/// level: the game shows them one after another, so a claim further on is no level the player was shown,
/// and deriving it would only cost the service. Claims that failed on the way leave room.
inline constexpr int DERIVED_LEVEL_LEAD = 10;
inline constexpr std::int64_t MAX_STEPS = 1'000'000;
inline constexpr double MAX_LEVEL_SECONDS = 10'000'000.0;
/// Longest move list "levelComplete" reads: the request body's whole limit, less room for the other fields.
inline constexpr std::size_t MAX_MOVES_BYTES = 60'000;
/// What one rewarded video pays, by what the game watched it for (the token's "CustomData"): coins
/// credited here, or energy the device adds once the service has confirmed the video.
inline constexpr int VIDEO_COINS = 300;
inline constexpr int VIDEO_ENERGY = 5;
/// A reward token whose time lies further ahead than this is refused (clocks drift a little).
inline constexpr std::int64_t REWARD_CLOCK_SKEW_SECONDS = 300;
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

/// The coins a paid pack credits: the first run of decimal digits of its product id ("coins500" → 500).
/// Nothing when the id has no digits or the number is 0 or above MAX_CHANGE_AMOUNT: such a product
/// cannot be credited.
constexpr std::optional<std::int64_t> PackCoins(std::string_view productId) {
    auto first = productId.find_first_of("0123456789");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t amount = 0;
    for (auto i = first; i < productId.size() && productId[i] >= '0' && productId[i] <= '9'; ++i) {
        amount = amount * 10 + (productId[i] - '0');
        if (amount > MAX_CHANGE_AMOUNT) {
            return std::nullopt;
        }
    }
    return amount > 0 ? std::optional(amount) : std::nullopt;
}

} // namespace Oozeway::Backend
