/*
 * Tests the committed level folder itself. One test runs the certify command in check mode, two
 * read certificates.json to judge the order of the levels and to match each replayed solution with
 * the level's hints, and the last builds a small pack again and compares it with the files. The
 * order and hint tests rely on the certificates being current, which the certify test checks, so
 * when several fail, look at that one first.
 */
#include "rules/board.h"
#include "rules/level_design.h"
#include "tests/testing/source_tree.h"
#include "tools/levels/levels_tool.h"
#include "tools/solver/pack_builder.h"
#include "tools/solver/solver.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

namespace S = Oozeway::Tools::Solver;

const std::string LEVELS = Oozeway::Testing::SourcePath("content/levels").string();

// Parsing with exceptions off turns a missing or malformed file into a discarded value, so each
// caller has to test is_discarded() before it indexes the result.
nlohmann::json Certificates() {
    std::ifstream in(LEVELS + "/certificates.json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::set<std::string> Elements(const nlohmann::json& level) {
    return level["elements"].get<std::set<std::string>>();
}

TEST(ShippedLevels, CertifyPassesAndTheCertificatesAreUpToDate) {
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"certify", LEVELS, "--check"};
    EXPECT_EQ(Oozeway::Tools::Levels::RunLevelsTool(args, {out, err}), Oozeway::Tools::Levels::EXIT_OK)
        << out.str() << err.str();
}

TEST(ShippedLevels, FollowTheTeachingOrder) {
    const nlohmann::json certificates = Certificates();
    ASSERT_FALSE(certificates.is_discarded());
    const auto& levels = certificates["levels"];
    // The lookups below need this count, and entry n - 1 to be level n. The thirds need it too: i
    // / 33 gives 0, 1 and 2 for i from 0 to 98, while i = 99 would land outside the array.
    ASSERT_EQ(levels.size(), 99u);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(levels[n - 1]["slimes"], 1) << "level " << n << " teaches the swipe";
        EXPECT_EQ(levels[n - 1]["optimalMoves"], n);
    }
    // Every element first comes alone (beside walls) in an easy level.
    std::map<std::string, int> first;
    for (const auto& level : levels) {
        for (const std::string& element : Elements(level)) {
            // emplace leaves an existing key alone, so going through the levels in ascending order
            // keeps the lowest level that has the element.
            first.emplace(element, level["level"].get<int>());
        }
    }
    for (const auto& [element, number] : first) {
        if (element == "Obstacle") {
            continue;
        }
        const auto& level = levels[number - 1];
        std::set<std::string> allowed{"Obstacle", element};
        if (element == "SlimeBlocker") {
            allowed.insert("SeveralSlimes");
        }
        for (const std::string& other : Elements(level)) {
            EXPECT_TRUE(allowed.contains(other))
                << element << " comes first in level " << number << " with " << other;
        }
        EXPECT_LE(level["optimalMoves"].get<int>(), 5) << element << " is introduced in a hard level";
    }
    // Looking up a missing element with [] would insert 0, and 0 < 20 would pass, so its presence
    // has to be asserted first.
    ASSERT_TRUE(first.contains("SlimeBlocker"));
    EXPECT_LT(first["SlimeBlocker"], 20);
    // Teleports, traps, black holes and destroyable walls each get a run right after they appear.
    for (const char* element : {"Teleport", "Trap", "BlackHole", "DestroyableObstacle"}) {
        ASSERT_TRUE(first.contains(element)) << element;
        int run = 0;
        // The window is the level of the first appearance and the five after it. An element first
        // seen in level 20 is counted in levels 20 to 25 and must be in four of them, the first
        // included.
        for (int n = first[element]; n < first[element] + 6; ++n) {
            run += Elements(levels[n - 1]).contains(element) ? 1 : 0;
        }
        EXPECT_GE(run, 4) << element;
    }
    for (const char* limit : {"StepLimit", "TimeLimit"}) {
        ASSERT_TRUE(first.contains(limit));
        EXPECT_GE(first[limit], 50) << limit << " belongs to the second half";
    }
    // Harder by thirds, and the last ten need ten moves or more.
    double thirds[3] = {0, 0, 0};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each third holds 33 levels, so adding a 33rd of every value leaves the average in
        // thirds.
        thirds[i / 33] += levels[i]["optimalMoves"].get<double>() / 33;
    }
    EXPECT_LT(thirds[0], thirds[1]);
    EXPECT_LT(thirds[1], thirds[2]);
    // Index 89 is level 90.
    for (std::size_t i = 89; i < levels.size(); ++i) {
        EXPECT_GE(levels[i]["optimalMoves"].get<int>(), 10) << "level " << i + 1;
    }
}

TEST(ShippedLevels, HintsShowPositionsOfTheCertifiedSolution) {
    const nlohmann::json certificates = Certificates();
    ASSERT_FALSE(certificates.is_discarded());
    for (const auto& level : certificates["levels"]) {
        const std::string file = LEVELS + "/" + level["file"].get<std::string>();
        auto design = S::LoadLevelFile(file);
        ASSERT_TRUE(design) << design.ErrorMessage();
        auto board = S::Board::Build(design.Value());
        ASSERT_TRUE(board) << file;
        auto moves = S::ParseSwipes(board.Value(), level["solution"].get<std::string>());
        ASSERT_TRUE(moves) << file;
        auto states = S::Replay(board.Value(), moves.Value());
        ASSERT_TRUE(states) << file;
        ASSERT_FALSE(design.Value().hints.empty()) << file;
        // Each hint shows every slime where it stands after some number of moves, in order, the last after
        // the winning move.
        std::size_t at = 0;
        for (const S::Hint& hint : design.Value().hints) {
            const auto shows = [&](const S::State& state) {
                for (std::size_t s = 0; s < board.Value().Slimes().size(); ++s) {
                    const auto& p = hint.colorPosition.at(s);
                    if (p.slimeColor != board.Value().Slimes()[s].color ||
                        S::Board::CellIndex(p.position) != state.slimeCell[s]) {
                        return false;
                    }
                }
                // The loop looks at only as many entries as the board has slimes, so this refuses
                // a hint with extra ones.
                return hint.colorPosition.size() == board.Value().Slimes().size();
            };
            // The search goes on from the state the previous hint matched, so a hint that steps
            // back is not found. A match leaves at where it is, which lets two hints share a
            // state. Once a hint matches nothing, the size test keeps later ones from reading past
            // the end.
            while (at < states.Value().size() && !shows(states.Value()[at])) {
                ++at;
            }
            EXPECT_LT(at, states.Value().size()) << file << ": " << hint.text;
        }
        EXPECT_EQ(at, states.Value().size() - 1) << file << ": the last hint shows the won field";
    }
}

TEST(ShippedLevels, AreWhatBuildPackMakesFromTheDocumentedSeed) {
    S::PackOptions options;
    // A change in the builder that alters its output for this seed fails here until the level
    // files are built anew.
    options.seed = S::SHIPPED_PACK_SEED;
    options.levels = 4;
    auto pack = S::BuildPack(options, {});
    ASSERT_TRUE(pack) << pack.ErrorMessage();
    for (const S::PackLevel& level : pack.Value()) {
        std::ifstream in(fmt::format("{}/Level{}.json", LEVELS, level.number), std::ios::binary);
        std::ostringstream committed;
        committed << in.rdbuf();
        EXPECT_EQ(S::WriteLevelFile(level.design), committed.str()) << "level " << level.number;
    }
}

} // namespace
