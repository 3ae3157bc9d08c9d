// Plays the shipped levels' certified solutions through the game's headless play command (real physics,
// real swipes) and checks that the game agrees with the solver.
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

fs::path GameExecutable() {
    const char* build = std::getenv("OOZEWAY_BUILD_DIR");
    return build ? fs::path(build) / "bin" / "oozeway" : fs::path();
}

struct Replay {
    int level = 0;
    std::string swipes;
    nlohmann::json report;
    std::string output;
};

// Runs the game once per level on a few threads; each run keeps its profile in its own folder.
void PlayAll(std::vector<Replay>& replays) {
    const fs::path game = GameExecutable();
    const Oozeway::Testing::TempDir data;
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < replays.size(); i = next++) {
            Replay& replay = replays[i];
            // The swipes are digits, commas, colons, letters and blanks, so double quotes keep them whole.
            const std::string command = fmt::format(
                "\"{}\" --headless --data-dir \"{}/{}\" --level-file \"{}/Level{}.json\" --play \"{}\" "
                "--report 2>&1",
                game.string(), data.Path().string(), replay.level, LEVELS.string(), replay.level,
                replay.swipes);
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) {
                continue;
            }
            std::array<char, 4096> buffer{};
            while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
                replay.output += buffer.data();
            }
            pclose(pipe);
            // The report is the last line that is a JSON object; log lines may come before it.
            std::size_t line = replay.output.rfind("\n{");
            line = line == std::string::npos ? (replay.output.starts_with("{") ? 0 : std::string::npos)
                                             : line + 1;
            if (line != std::string::npos) {
                const std::size_t end = replay.output.find('\n', line);
                replay.report = nlohmann::json::parse(replay.output.substr(line, end - line), nullptr, false);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

class ShippedReplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(GameExecutable())) {
            GTEST_SKIP() << "the game executable is not built (OOZEWAY_BUILD_DIR/bin/oozeway)";
        }
        std::ifstream in(LEVELS / "certificates.json");
        certificates = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(certificates.is_discarded());
    }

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

std::size_t SwipeCount(const std::string& swipes) {
    return static_cast<std::size_t>(std::count(swipes.begin(), swipes.end(), ':'));
}

TEST_F(ShippedReplay, EveryOptimalSolutionWinsInTheCertifiedMovesAndSteps) {
    const auto replays = Play("solution");
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const auto& certificate = certificates["levels"][i];
        const Replay& replay = replays[i];
        ASSERT_TRUE(replay.report.is_object()) << "level " << replay.level << ": " << replay.output;
        EXPECT_EQ(SwipeCount(replay.swipes), certificate["optimalMoves"].get<std::size_t>());
        EXPECT_TRUE(replay.report["won"].get<bool>()) << "level " << replay.level << ": " << replay.output;
        // An early win would leave later swipes unplayed and fewer steps counted.
        EXPECT_EQ(replay.report["steps"], certificate["optimalSteps"])
            << "level " << replay.level << ": " << replay.output;
    }
}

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
    }
}

} // namespace
