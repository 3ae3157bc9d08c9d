#include "framework/services/container.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "platform/core/log.h"
#include "platform/host/headless_host.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A full level: four slimes, walls, sweets, stars, a breakable wall, a trap and a teleport pair. Red
// bounces between the walls of row 4, so each of the 20 moves is a full five-cell slide with physics.
const char* LEVEL = "#......#\n"
                    ".g..*..b\n"
                    "..P.....\n"
                    "...2..x.\n"
                    "#R.....#\n"
                    ".*....P.\n"
                    "..#..#..\n"
                    "G......B\n"
                    "..y..r.Y";

constexpr int MOVES = 20;

/// Simulates the 20 moves of a freshly built level (building is not timed); one iteration is the whole
/// level.
void PlayTwentyMoveLevel(benchmark::State& state) {
    Platform::Log::SetConsoleLevel(Platform::LogType::Error);
    auto level = Logic::LevelGeneration::LevelPicture::Parse(LEVEL);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<Platform::HeadlessHost>();
        auto session = std::make_unique<Oozeway::Play::PlaySession>(*host, level.Value());
        auto startFrame = host->GetEngine().GetTime().frameCount;
        state.ResumeTiming();
        for (int move = 0; move < MOVES; ++move) {
            bool right = move % 2 == 0;
            session->Swipe({right ? 1 : 6, 4}, right ? Platform::Vector2{1, 0} : Platform::Vector2{-1, 0});
        }
        state.PauseTiming();
        frames += host->GetEngine().GetTime().frameCount - startFrame;
        if (session->Controller().GetStepCounter().Steps() != MOVES) {
            state.SkipWithError("a move did not slide");
        }
        session.reset();
        host.reset();
        Framekit::Services::Container::Clear();
        state.ResumeTiming();
    }
    state.counters["frames_per_level"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(PlayTwentyMoveLevel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
