#pragma once

#include "platform/core/result.h"
#include "progress/logic/endless_levels.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Oozeway::App {

/// Makes the endless levels of this device's player (DeviceLogin::PlayerId) with Tools::Solver::EndlessLevel,
/// each on a worker thread of its own (in the browser, which has none, on the main thread between frames),
/// and writes each level's file into the data folder when its result is posted back to the main thread. The
/// work counts as awaited (MainThreadDispatcher::BeginWork), so a headless run lets real time pass for it.
/// Destroying the maker waits for the workers. Main thread only.
class EndlessLevelMaker : public Logic::IEndlessLevels,
                          public std::enable_shared_from_this<EndlessLevelMaker> {
public:
    ~EndlessLevelMaker() override;

    bool Ready(std::int32_t number) const override;
    void Prepare(std::int32_t number) override;

    /// The level file text of endless level `number` for this device's player, made now on the calling
    /// thread; `--level N` and `--print-level N` use it.
    static Platform::Result<std::string> MakeNow(std::int32_t number);
    /// The file text of endless level `number` in the data folder when it was made for this device's player
    /// with this ENDLESS_GENERATOR_VERSION (the key "EndlessLevel{N}" says for whom), else empty: a file made
    /// for someone else is made again.
    static std::string Stored(std::int32_t number);
    /// Writes the level's file "Level{N}" and whom it was made for; false when either write fails.
    static bool Store(std::int32_t number, const std::string& playerId, const std::string& text);

private:
    static Platform::Result<std::string> Make(const std::string& playerId, std::int32_t number);
    void Start(std::int32_t number);
    void Arrived(std::int32_t number, const std::string& playerId, const Platform::Result<std::string>& text);

    /// Levels known to be ready, with whom they were made for.
    mutable std::map<std::int32_t, std::string> ready;
    std::set<std::int32_t> making;
    std::vector<std::thread> workers; ///< the desktop's; the browser makes its levels without
};

/// The endless levels for one run: registers an EndlessLevelMaker in the Container; going out of scope
/// removes it and waits for its workers, before anything they post to is torn down. Main thread only.
class EndlessLevelsInPlay {
public:
    EndlessLevelsInPlay();
    ~EndlessLevelsInPlay();
    EndlessLevelsInPlay(const EndlessLevelsInPlay&) = delete;
    EndlessLevelsInPlay& operator=(const EndlessLevelsInPlay&) = delete;

private:
    std::shared_ptr<EndlessLevelMaker> maker;
};

/// `oozeway --print-level N`: writes the file of endless level N as this player gets it to `out`: the one
/// in the data folder when it is there (the level the game plays), else made now (and not stored). Returns
/// 0, or 1 with the reason on `errors` when the level cannot be made.
int PrintEndlessLevel(std::int32_t number, std::FILE* out, std::FILE* errors);

} // namespace Oozeway::App
