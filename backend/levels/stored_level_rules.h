#pragma once

#include "backend/levels/level_rules.h"
#include "backend/storage/store.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace Oozeway::Backend {

/// The content key of a designed level's file: "B_Levels/Level{level}.json".
std::string LevelContentKey(std::int32_t level);

/// The designed levels the service serves: each level's rules are read from the level file it hands out
/// (the seed's "B_Levels/LevelN.json"), so a claim is judged by the very level the game played. A level is
/// compiled once and kept; its stored file is read again when it was last read `recheck` ago or more
/// (a claim at most that long after a new seed may still be judged by the file before it), and compiled
/// afresh only when it has changed. Reading the file on every call would cost each claim a read of some
/// 15 KB from the database. The designed levels are every player's: the player id is not read.
class StoredLevelRules final : public ILevelRules {
public:
    static constexpr std::chrono::milliseconds RECHECK{10'000};

    explicit StoredLevelRules(std::shared_ptr<IStore> store, std::chrono::milliseconds recheck = RECHECK);

    Platform::Result<std::shared_ptr<const Rules::Board>> Find(std::int32_t level,
                                                               std::string_view playerId) override;

private:
    struct Compiled {
        std::string file;
        std::shared_ptr<const Rules::Board> board;
        std::chrono::steady_clock::time_point checkedAt;
    };

    std::shared_ptr<IStore> store;
    std::chrono::milliseconds recheck;
    std::mutex mutex;
    std::map<std::int32_t, std::shared_ptr<const Compiled>> compiled;
};

} // namespace Oozeway::Backend
