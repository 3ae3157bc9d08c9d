// Making one endless level as the game does before showing it: the generators draw candidates until the
// solver certifies one. The target is a median under 50 ms and a worst case under 500 ms per level over
// endless levels 100 to 300 on one core; the counters give both and the most candidates one level took.
#include "platform/core/log.h"
#include "tools/solver/endless_level.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {

namespace S = Oozeway::Tools::Solver;

constexpr int LAST_LEVEL = 300;

// The time this thread ran on a core, so that other work on a shared machine does not count.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_EndlessLevels100To300(benchmark::State& state) {
    Platform::Log::SetConsoleLevel(Platform::LogType::Error);
    std::vector<double> millis;
    int mostAttempts = 0;
    int worstLevel = 0;
    for (auto _ : state) {
        millis.clear();
        for (int number = S::FIRST_ENDLESS_LEVEL; number <= LAST_LEVEL; ++number) {
            const double started = ThreadMilliseconds();
            auto level = S::EndlessLevel("bench-player", number);
            const double ms = ThreadMilliseconds() - started;
            if (!level) {
                state.SkipWithError(level.ErrorMessage().c_str());
                return;
            }
            if (millis.empty() || ms > *std::max_element(millis.begin(), millis.end())) {
                worstLevel = number;
            }
            millis.push_back(ms);
            mostAttempts = std::max(mostAttempts, level.Value().attempts);
        }
    }
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    state.counters["levels"] = static_cast<double>(sorted.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["worst_level"] = worstLevel;
    state.counters["most_candidates"] = mostAttempts;
}
BENCHMARK(BM_EndlessLevels100To300)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
