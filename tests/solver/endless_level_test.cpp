#include "tests/testing/temp_dir.h"
#include "tools/levels/levels_tool.h"
#include "tools/solver/endless_level.h"
#include "rules/level_design.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace S = Oozeway::Tools::Solver;

constexpr std::uint64_t PINNED_SEED = 1272535518392635305ull;

std::string LevelText(std::string_view player, int number) {
    auto level = S::EndlessLevel(player, number);
    EXPECT_TRUE(level.Ok()) << level.ErrorMessage();
    return level ? S::WriteLevelFile(level.Value().design) : "";
}

TEST(EndlessLevel, TheSamePlayerAndNumberAlwaysGiveTheSameLevelAndOthersAnother) {
    const std::string first = LevelText("player-7", 100);
    EXPECT_EQ(LevelText("player-7", 100), first);
    EXPECT_NE(LevelText("player-8", 100), first);
    EXPECT_NE(LevelText("player-7", 105), first);
    // Pinned, so that a machine or a compiler that hashed otherwise would be caught: the backend derives the
    // same level from the same seed. A new ENDLESS_GENERATOR_VERSION gives a new value here.
    EXPECT_EQ(S::EndlessSeed("player-7", 100), PINNED_SEED);
}

TEST(EndlessLevel, NumbersOfDesignedLevelsAreRefused) {
    for (int number : {-1, 0, 1, 99}) {
        EXPECT_FALSE(S::EndlessLevel("player", number).Ok()) << number;
    }
}

// Endless levels written out as a pack and put through `oozeway-levels certify`, which solves each file
// afresh without the generation's search budget: every level can be won within its step limit, three stars
// are reachable within its step and time limits, and its hints name its own slimes. Returns the fewest moves
// of each level by number.
std::map<int, int> CertifyEndlessLevels(int step) {
    Oozeway::Testing::TempDir folder;
    std::map<int, int> moves;
    int slot = 0;
    for (int number = S::FIRST_ENDLESS_LEVEL; number <= 300; number += step) {
        auto level = S::EndlessLevel("player-7", number);
        EXPECT_TRUE(level.Ok()) << level.ErrorMessage();
        if (!level) {
            continue;
        }
        EXPECT_EQ(level.Value().number, number);
        std::ofstream(folder.Path() / fmt::format("Level{}.json", ++slot), std::ios::binary)
            << S::WriteLevelFile(level.Value().design);
        moves[number] = level.Value().analysis.optimal.moves;
    }
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"certify", folder.Path().string()};
    EXPECT_EQ(Oozeway::Tools::Levels::RunLevelsTool(args, {out, err}), Oozeway::Tools::Levels::EXIT_OK)
        << out.str() << err.str();
    return moves;
}

double MeanMoves(const std::map<int, int>& moves, int first, int last) {
    double sum = 0;
    int count = 0;
    for (auto it = moves.lower_bound(first); it != moves.end() && it->first <= last; ++it) {
        sum += it->second;
        ++count;
    }
    return count ? sum / count : 0;
}

// Every third level from 100 to 300 (three is prime to the five kinds, so each kind comes at every rank):
// about half a minute in the sanitized debug build.
TEST(EndlessLevel, EveryThirdLevelFrom100To300PassesTheCertificateChecksAndTheyGrowHarder) {
    const auto moves = CertifyEndlessLevels(3);
    EXPECT_GT(MeanMoves(moves, 200, 300), MeanMoves(moves, 100, 124) * 1.2)
        << "levels from 200 on need more moves than levels 100-124";
}

// All of 100 to 300: over a minute in the sanitized debug build, so it runs when asked
// (OOZEWAY_FULL_SWEEP=1), as before a release.
TEST(EndlessLevel, Levels100To300AllPassTheCertificateChecks) {
    if (!std::getenv("OOZEWAY_FULL_SWEEP")) {
        GTEST_SKIP() << "set OOZEWAY_FULL_SWEEP=1 for the full sweep";
    }
    EXPECT_EQ(CertifyEndlessLevels(1).size(), 201u);
}

} // namespace
