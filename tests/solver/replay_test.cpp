// Plays the shipped levels' certified solutions through the game's headless play command (real physics,
// real swipes) and checks that the game agrees with the solver, and with the replay the backend pays by.
#include "rules/level_design.h"
#include "rules/played_level.h"
#include "tests/solver/game_play.h"
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"

#include <atomic>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path LEVELS = Oozeway::Testing::SourcePath("content/levels");

using Oozeway::Testing::GameExecutable;

// The level and swipes go in; the worker that takes the entry fills in the report and the output.
struct Replay {
    int level = 0;
    std::string swipes;
    nlohmann::json report;
    std::string output;
};

// Runs the game once per level on a few threads; each run keeps its profile in its own folder.
void PlayAll(std::vector<Replay>& replays) {
    // Declared before the threads, which are joined before the function returns, so the folder
    // outlasts every run that writes into it.
    const Oozeway::Testing::TempDir data;
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // Taking the old value and raising it is one atomic operation, so no two threads get the
        // same index. Each writes only to its own entry and the vector does not change size
        // meanwhile, which is why no lock is needed.
        for (std::size_t i = next++; i < replays.size(); i = next++) {
            Replay& replay = replays[i];
            auto play = Oozeway::Testing::PlayInGame(LEVELS / fmt::format("Level{}.json", replay.level),
                                                     replay.swipes, data / std::to_string(replay.level));
            replay.report = std::move(play.report);
            replay.output = std::move(play.output);
        }
    };
    std::vector<std::thread> threads;
    // Between two and eight threads: 4 cores give 4, 16 give 8, and an unknown count, reported as
    // 0, gives 2.
    for (unsigned t = 0; t < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++t) {
        threads.emplace_back(worker);
    }
    // Joining is required: the workers use the locals above by reference, and destroying a thread
    // that was not joined terminates the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Loads the certificates afresh for each test and plays one of their solutions per level. A skip
// or a fatal failure in SetUp keeps the test body from running, so the tests can rely on parsed
// certificates.
class ShippedReplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(GameExecutable())) {
            GTEST_SKIP() << "the game executable is not built (OOZEWAY_BUILD_DIR/bin/oozeway)";
        }
        std::ifstream in(LEVELS / "certificates.json");
        // With exceptions turned off, a missing or broken file gives a discarded value, which the
        // next line turns into a plain failure.
        certificates = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(certificates.is_discarded());
    }

    // The results keep the order of the certificates whichever run finishes first, so the tests
    // may pair both by index.
    std::vector<Replay> Play(const char* solutionKey) {
        std::vector<Replay> replays;
        for (const auto& level : certificates["levels"]) {
            replays.push_back({level["level"].get<int>(), level[solutionKey].get<std::string>(), {}, {}});
        }
        PlayAll(replays);
        return replays;
    }

    nlohmann::json certificates;
};

// Counts colons, one for each swipe: "0,0:R 3,0:U" gives 2. This holds for plain swipe lists only;
// an item such as continue:steps:key has two.
std::size_t SwipeCount(const std::string& swipes) {
    return static_cast<std::size_t>(std::count(swipes.begin(), swipes.end(), ':'));
}

// The game records the swipes it played as they were given, and the replay the backend pays by counts
// from them the steps and stars the game counted.
void ExpectTheRecordedMovesReplayAsPlayed(const Replay& replay) {
    // In a void helper ASSERT leaves only the helper, so the calling test goes on with the next
    // level.
    ASSERT_EQ(replay.report["moves"], replay.swipes) << "level " << replay.level;
    auto design =
        Oozeway::Rules::LoadLevelFile((LEVELS / fmt::format("Level{}.json", replay.level)).string());
    ASSERT_TRUE(design.Ok()) << design.ErrorMessage();
    auto board = Oozeway::Rules::Board::Build(design.Value());
    ASSERT_TRUE(board.Ok()) << board.ErrorMessage();
    auto played = Oozeway::Rules::ReplayPlayed(board.Value(), replay.report["moves"].get<std::string>());
    ASSERT_TRUE(played.Ok()) << "level " << replay.level << ": " << played.ErrorMessage();
    EXPECT_EQ(played.Value().steps, replay.report["steps"]) << "level " << replay.level;
    EXPECT_EQ(played.Value().stars, replay.report["stars"]) << "level " << replay.level;
}

// All levels are played before the first check. A run without a report stops the test, because the
// fields read after it would not exist.
TEST_F(ShippedReplay, EveryOptimalSolutionWinsInTheCertifiedMovesAndSteps) {
    const auto replays = Play("solution");
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const auto& certificate = certificates["levels"][i];
        const Replay& replay = replays[i];
        ASSERT_TRUE(replay.report.is_object()) << "level " << replay.level << ": " << replay.output;
        // Checks the certificate against itself, as the swipes come from it; the game's part is
        // checked below.
        EXPECT_EQ(SwipeCount(replay.swipes), certificate["optimalMoves"].get<std::size_t>());
        EXPECT_TRUE(replay.report["won"].get<bool>()) << "level " << replay.level << ": " << replay.output;
        // An early win would leave later swipes unplayed and fewer steps counted.
        EXPECT_EQ(replay.report["steps"], certificate["optimalSteps"])
            << "level " << replay.level << ": " << replay.output;
        ExpectTheRecordedMovesReplayAsPlayed(replay);
    }
}

// The number of swipes is not compared here, only the win, the stars and the steps.
TEST_F(ShippedReplay, EveryThreeStarSolutionWinsWithThreeStars) {
    const auto replays = Play("threeStarSolution");
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const auto& certificate = certificates["levels"][i];
        const Replay& replay = replays[i];
        ASSERT_TRUE(replay.report.is_object()) << "level " << replay.level << ": " << replay.output;
        EXPECT_TRUE(replay.report["won"].get<bool>()) << "level " << replay.level << ": " << replay.output;
        EXPECT_EQ(replay.report["stars"], 3) << "level " << replay.level << ": " << replay.output;
        EXPECT_EQ(replay.report["steps"], certificate["threeStarSteps"])
            << "level " << replay.level << ": " << replay.output;
        ExpectTheRecordedMovesReplayAsPlayed(replay);
    }
}

} // namespace
