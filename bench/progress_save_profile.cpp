/*
 * Times saving and loading a player profile with no completed levels and with 99. StoredProfile
 * points the process-wide data directory at a temporary one and saves a filled profile there, so
 * one instance must live around each timed loop.
 */
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

using Oozeway::Logic::PlayerProfile;
using Oozeway::Logic::Services::SaverAndLoader;

namespace {

/// A profile with `levels` won levels, stored in a fresh temporary data directory.
struct StoredProfile {
    explicit StoredProfile(int levels) {
        std::string pattern = (std::filesystem::temp_directory_path() / "oozeway-bench-XXXXXX").string();
        // mkdtemp writes the generated name into pattern itself, hence the mutable string.
        directory = mkdtemp(pattern.data()) ? pattern : "";
        // Must precede the calls below, so that their saves land in the temporary directory.
        Platform::PersistentData::SetDirectory(directory);
        for (int level = 1; level <= levels; ++level) {
            profile.LevelsManager().LevelComplete(level, level % 4, level * 10);
        }
        profile.SaveProfile();
    }
    ~StoredProfile() {
        Platform::PersistentData::Reset();
        std::filesystem::remove_all(directory);
    }
    std::string directory;
    PlayerProfile profile;
};

// One durable save: serialize, write, commit and sync the write-ahead log.
void SaveProfile(benchmark::State& state) {
    StoredProfile stored(static_cast<int>(state.range(0)));
    int undo = 0;
    for (auto _ : state) {
        // A new value each time means every iteration has a real change to store.
        stored.profile.SetUndoAmount(++undo);
    }
}
BENCHMARK(SaveProfile)->Arg(0)->Arg(99)->Unit(benchmark::kMicrosecond);

void LoadProfile(benchmark::State& state) {
    StoredProfile stored(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Reads back what the constructor saved.
        benchmark::DoNotOptimize(SaverAndLoader::Load<PlayerProfile>(PlayerProfile::PLAYER_PROFILE_KEY));
    }
}
BENCHMARK(LoadProfile)->Arg(0)->Arg(99)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
