#include "generation/base_level_generator.h"
#include "generation/collision_level_gen.h"
#include "generation/several_slimes_gen.h"
#include "generation/short_path_manager.h"
#include "generation/teleport_level_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

using namespace Oozeway::Logic::LevelGenerator;
using Platform::RandomSource;

namespace {

using Factory = std::function<std::unique_ptr<BaseLevelGenerator>(RandomSource&)>;

// Time per accepted level: every iteration builds a new generator and runs CreateField, as a level scene
// does. The log texts are still formatted (a sink swallows them) because the game pays for them too.
void RunGenerator(benchmark::State& state, const Factory& make) {
    const int sink = Platform::Log::AddSink([](const Platform::LogEntry&) {});
    RandomSource random(1);
    std::int64_t fieldAttempts = 0;
    for (auto _ : state) {
        auto generator = make(random);
        benchmark::DoNotOptimize(&generator->CreateField());
        fieldAttempts += generator->FieldAttempts();
    }
    state.counters["fields/level"] =
        benchmark::Counter(static_cast<double>(fieldAttempts) / static_cast<double>(state.iterations()));
    Platform::Log::RemoveSink(sink);
}

// The generated-level scene: slimes random(3, 5), steps random(15, 26), traps and obstacles random(5, 10).
template <class Generator>
std::unique_ptr<BaseLevelGenerator> GameScene(RandomSource& random) {
    const int slimes = random.Range(3, 5);
    const int steps = random.Range(15, 26);
    const int traps = random.Range(5, 10);
    const int obstacles = random.Range(5, 10);
    return std::make_unique<Generator>(random, slimes, steps, traps, obstacles);
}

// The test scene's switches: n = random(2, 5) slimes of 5 moves each, 2 traps, 3 obstacles; the single-slime
// kinds draw 5 to 9 moves (5 to 7 with teleports).
template <class Generator>
std::unique_ptr<BaseLevelGenerator> TestSceneSeveral(RandomSource& random) {
    const int n = random.Range(2, 5);
    return std::make_unique<Generator>(random, n, 5 * n, 2, 3);
}

void BM_BaseLevelGenerator_TestScene(benchmark::State& state) {
    RunGenerator(state, [](RandomSource& random) {
        return std::make_unique<BaseLevelGenerator>(random, random.Range(5, 10), 2, 3);
    });
}
void BM_TeleportLevelGenerator_TestScene(benchmark::State& state) {
    RunGenerator(state, [](RandomSource& random) {
        return std::make_unique<TeleportLevelGenerator>(random, random.Range(5, 8), 2, 3);
    });
}
void BM_SeveralSlimesLevelGenerator_GameScene(benchmark::State& state) {
    RunGenerator(state, GameScene<SeveralSlimesLevelGenerator>);
}
void BM_SeveralSlimesTeleportLevelGen_GameScene(benchmark::State& state) {
    RunGenerator(state, GameScene<SeveralSlimesTeleportLevelGen>);
}
void BM_SeveralSlimesLevelGenerator_TestScene(benchmark::State& state) {
    RunGenerator(state, TestSceneSeveral<SeveralSlimesLevelGenerator>);
}
void BM_SeveralSlimesTeleportLevelGen_TestScene(benchmark::State& state) {
    RunGenerator(state, TestSceneSeveral<SeveralSlimesTeleportLevelGen>);
}
void BM_SlimesCollisionLevelGenerator_TestScene(benchmark::State& state) {
    RunGenerator(state, TestSceneSeveral<SlimesCollisionLevelGenerator>);
}
void BM_SlimesCollisionTeleportLevelGen_TestScene(benchmark::State& state) {
    RunGenerator(state, TestSceneSeveral<SlimesCollisionTeleportLevelGen>);
}

// The target: 100 accepted BaseLevelGenerator(9, 2, 3) levels in under 1 s on one core.
void BM_BaseLevelGenerator_9_2_3_Hundred(benchmark::State& state) {
    const int sink = Platform::Log::AddSink([](const Platform::LogEntry&) {});
    RandomSource random(1);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            BaseLevelGenerator generator(random, 9, 2, 3);
            benchmark::DoNotOptimize(&generator.CreateField());
        }
    }
    Platform::Log::RemoveSink(sink);
}

// The path tree alone: CreateLevel(9) from the start of accepted 9-move levels (64 of them, in turn).
void BM_ShortPathManager_CreateLevel9_AcceptedLevels(benchmark::State& state) {
    const int sink = Platform::Log::AddSink([](const Platform::LogEntry&) {});
    RandomSource random(1);
    std::vector<std::unique_ptr<BaseLevelGenerator>> levels;
    for (int i = 0; i < 64; ++i) {
        levels.push_back(std::make_unique<BaseLevelGenerator>(random, 9, 2, 3));
        levels.back()->CreateField();
    }
    Platform::Log::RemoveSink(sink);
    std::size_t nodes = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const BaseLevelGenerator& level = *levels[next++ % levels.size()];
        ShortPathManager tree(level, level.Path().front());
        tree.CreateLevel(9);
        nodes += tree.NodeCount();
    }
    state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}

// The same on an open grid (a lone start in the middle), where nearly every move sequence exists.
void BM_ShortPathManager_CreateLevel9_OpenGrid(benchmark::State& state) {
    RandomSource random(1);
    BaseLevelGenerator open(random, 9, 0, 0);
    std::size_t nodes = 0;
    for (auto _ : state) {
        ShortPathManager tree(open, {3, 4});
        tree.CreateLevel(9);
        nodes = tree.NodeCount();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}

} // namespace

BENCHMARK(BM_BaseLevelGenerator_9_2_3_Hundred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortPathManager_CreateLevel9_AcceptedLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShortPathManager_CreateLevel9_OpenGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaseLevelGenerator_TestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeleportLevelGenerator_TestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeveralSlimesLevelGenerator_GameScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeveralSlimesTeleportLevelGen_GameScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeveralSlimesLevelGenerator_TestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeveralSlimesTeleportLevelGen_TestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlimesCollisionLevelGenerator_TestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlimesCollisionTeleportLevelGen_TestScene)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
