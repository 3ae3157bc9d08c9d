// Solving the shipped levels as `oozeway-levels solve` does: the fewest moves, then the fewest moves with
// three stars. The target is under 2 s for all 99 levels on one core; the counters name the slowest level.
#include "bench/levels_folder.h"
#include "rules/level_design.h"
#include "tools/solver/certificate.h"
#include "tools/solver/solver.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <stdexcept>
#include <vector>

namespace {

namespace S = Oozeway::Tools::Solver;

using Oozeway::Bench::ShippedLevelsFolder;

// Reads Level1.json, Level2.json and so on, stopping at the first number with no file, so the
// board at index i is level i + 1. With files 1, 2, 3 and 5 the result holds three boards, and
// level 5 is not reached. A file that exists but cannot be loaded or built throws instead of being
// skipped, because a skipped one would shift the index of every later level.
std::vector<S::Board> ShippedBoards() {
    std::vector<S::Board> boards;
    for (int level = 1;; ++level) {
        const auto file = ShippedLevelsFolder() / fmt::format("Level{}.json", level);
        if (!std::filesystem::exists(file)) {
            break;
        }
        auto design = S::LoadLevelFile(file.string());
        if (!design) {
            throw std::runtime_error(design.ErrorMessage());
        }
        auto board = S::Board::Build(design.Value());
        if (!board) {
            throw std::runtime_error(board.ErrorMessage());
        }
        boards.push_back(std::move(board.Value()));
    }
    return boards;
}

void BM_SolveShippedLevels(benchmark::State& state) {
    // Loading and building happen before the timed loop, so the benchmark measures the searches
    // alone.
    const std::vector<S::Board> boards = ShippedBoards();
    if (boards.empty()) {
        state.SkipWithError("no level files found; set OOZEWAY_LEVELS_DIR");
        return;
    }
    // The three slowest values are kept over all iterations: they describe the single slowest
    // solve of the whole run.
    std::size_t slowestLevel = 0;
    double slowestSeconds = 0;
    std::size_t slowestStates = 0;
    std::size_t totalStates = 0;
    for (auto _ : state) {
        // Reset on each pass, so the reported total is that of one pass over the levels and does
        // not grow with the iteration count.
        totalStates = 0;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            // One reading spans both searches, so a level's time is their sum. The steady clock
            // cannot jump back when the system time is adjusted.
            const auto started = std::chrono::steady_clock::now();
            const S::SearchResult optimal = S::Search(boards[i], {});
            S::SearchOptions stars;
            stars.starsNeeded = S::STARS_PER_LEVEL;
            const S::SearchResult threeStars = S::Search(boards[i], stars);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // Uses both results, so that the optimizer cannot drop a search whose moves nobody
            // reads.
            benchmark::DoNotOptimize(optimal.moves + threeStars.moves);
            const std::size_t states = optimal.states + threeStars.states;
            totalStates += states;
            if (seconds > slowestSeconds) {
                slowestSeconds = seconds;
                // Index 0 is level 1.
                slowestLevel = i + 1;
                slowestStates = states;
            }
        }
    }
    state.counters["levels"] = static_cast<double>(boards.size());
    state.counters["states"] = static_cast<double>(totalStates);
    state.counters["slowest_level"] = static_cast<double>(slowestLevel);
    state.counters["slowest_level_states"] = static_cast<double>(slowestStates);
    state.counters["slowest_level_ms"] = slowestSeconds * 1000;
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond);

// The certification of every level as `oozeway-levels certify` runs it (no target).
void BM_CertifyShippedLevels(benchmark::State& state) {
    std::vector<S::LevelDesign> designs;
    // Here the first load that fails ends the list, a missing file being the usual end.
    for (int level = 1;; ++level) {
        const auto file = ShippedLevelsFolder() / fmt::format("Level{}.json", level);
        auto design = S::LoadLevelFile(file.string());
        if (!design) {
            break;
        }
        designs.push_back(std::move(design.Value()));
    }
    const S::AnalysisOptions options;
    for (auto _ : state) {
        for (const S::LevelDesign& design : designs) {
            auto analysis = S::AnalyseLevel(design, options);
            // Reading the outcome keeps the analysis from being optimized away; a failed one is
            // timed like the others.
            benchmark::DoNotOptimize(analysis.Ok());
        }
    }
    state.counters["levels"] = static_cast<double>(designs.size());
}
BENCHMARK(BM_CertifyShippedLevels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
