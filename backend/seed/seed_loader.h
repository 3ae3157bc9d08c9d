#pragma once

#include "backend/storage/store_records.h"
#include "platform/core/result.h"

#include <filesystem>

namespace Oozeway::Backend {

/// Content files are served under this prefix followed by their file name ("B_Levels/Level1.json").
inline constexpr const char* LEVEL_CONTENT_PREFIX = "B_Levels/";

/// Reads a seed directory: `backend/catalogs.json`, `backend/stores.json`, `backend/title_data.json`,
/// `backend/new_player.json`, the optional `backend/ad_rewards.json` (the ad network's reward key), the
/// optional `backend/purchases.json` (the app stores' receipt keys), and every `levels/*.json` as the
/// content key "B_Levels/<file name>". Everything is type-checked; a store item without an entry in its
/// catalogue, or an initial item that is not in a catalogue, is an error. A missing `levels/` folder only
/// means no content. Any thread.
Platform::Result<SeedData> LoadSeedDirectory(const std::filesystem::path& directory);

/// The rewarded-video settings of `backend/ad_rewards.json`: {"VerifyKey": the ad network's Ed25519
/// public key in PEM, "TokenLifetimeSeconds": 1 … 604,800}.
Platform::Result<AdRewardSettings> ParseAdRewards(const nlohmann::json& adRewards);

/// The same checks on JSON documents already in memory (the seed files' contents).
Platform::Result<SeedData> ParseSeed(const nlohmann::json& catalogs, const nlohmann::json& stores,
                                     const nlohmann::json& titleData, const nlohmann::json& newPlayer);

} // namespace Oozeway::Backend
