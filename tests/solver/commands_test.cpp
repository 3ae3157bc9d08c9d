/*
 * Runs the levels tool's solve and certify commands inside the test process on level files written
 * to a temporary folder. Levels are drawn as text pictures, turned into files, and handed to the
 * tool by path; the tests then read its exit status, its two output streams and the certificates
 * file. Most start from one sound level and change a single thing, so a failure can be traced to
 * that change.
 */
#include "rules/level_design.h"
#include "tests/solver/level_picture.h"
#include "tests/testing/temp_dir.h"
#include "tools/levels/levels_tool.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using namespace Oozeway::Tools;
namespace Rules = Oozeway::Rules;
using Oozeway::Testing::Picture;
namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Calls the tool as a function with string streams in place of the console, so the status and both
// outputs can be checked without starting a process.
ToolRun Levels(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Levels::RunLevelsTool(args, {out, err});
    return {status, out.str(), err.str()};
}

class LevelFolder : public ::testing::Test {
protected:
    // A red slime one swipe from its sweet, with three stars on the way round the top.
    static Rules::LevelDesign Sound() {
        // The last row is y = 0, so the slime stands at (0, 0), its exit at (7, 0) and the stars
        // at (0, 8), (3, 8) and (7, 8). Swiping right wins in one move; up, right, down takes all
        // three stars in three.
        auto design = Picture({"*..*...*", "........", "........", "........", "........", "........",
                               "........", "........", "r......R"});
        // Certification refuses a level without hints, so the sound level needs one.
        design.hints.push_back({"Right", {{Oozeway::Logic::Slimes::SlimeColor::Red, {7, 0}, {}}}});
        return design;
    }

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tool opens it. Binary mode keeps line endings as given.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        // A missing file reads as an empty string.
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay above `folder`, whose initializer calls temp.Path().
    Oozeway::Testing::TempDir temp;
    const fs::path& folder = temp.Path();
};

TEST_F(LevelFolder, SolvePrintsTheOptimumASolutionAndTheStars) {
    Write("Level1.json", Rules::WriteLevelFile(Sound()));
    const ToolRun run = Levels({"solve", (folder / "Level1.json").string()});
    EXPECT_EQ(run.status, Levels::EXIT_OK) << run.err;
    EXPECT_NE(run.out.find("fewest moves: 1 move (1 step), 1 optimal solution\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("solution: 0,0:R\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("all 3 stars: collectable within the limits in 3 moves (3 steps)"),
              std::string::npos)
        << run.out;
    // Each step names the cell the slime leaves and the direction: up from 0,0 ends at 0,8, right
    // ends at 7,8, and down reaches the exit.
    EXPECT_NE(run.out.find("all-stars solution: 0,0:U 0,8:R 7,8:D"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("states explored: "), std::string::npos);
}

TEST_F(LevelFolder, SolveFailsOnAnUnwinnableOrBrokenLevel) {
    // The slime at (0, 0) has an obstacle above it and another to its right, so it cannot move at
    // all.
    Write("walled.json", Rules::WriteLevelFile(Picture({"#.......", "r#.....R"})));
    ToolRun run = Levels({"solve", (folder / "walled.json").string()});
    EXPECT_EQ(run.status, Levels::EXIT_FAILED);
    EXPECT_NE(run.out.find("cannot be won"), std::string::npos) << run.out;
    EXPECT_EQ(Levels({"solve"}).status, Levels::EXIT_USAGE);
}

TEST_F(LevelFolder, SolveRefusesABrokenFileOrOneBeyondTheLimitsWithStatusTwo) {
    auto twoReds = Sound();
    // Placed on the free cell (3, 3), so the repeated colour is the only fault.
    twoReds.items.push_back({Rules::ItemKind::Slime, Oozeway::Logic::Slimes::SlimeColor::Red, 0, {}, {3, 3}});
    auto crowded = Sound();
    // The copy keeps its cell, which puts two items on one.
    crowded.items.push_back(crowded.items.front());
    // Pairs a file's text with a fragment of the expected message. The last case, 3.5e38, is a
    // valid double but lies above the largest float, about 3.4e38.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"{\"Steps\": 0}", "missing \"Time\""},
        {Rules::WriteLevelFile(twoReds), "a second Red slime"},
        {Rules::WriteLevelFile(crowded), "a cell holds one item"},
        {"{\"Steps\": 0, \"Time\": 3.5e38, \"FieldItems\": []}", "Time: 3.5e38 is out of range"},
    };
    for (const auto& c : cases) {
        Write("refused.json", c.text);
        const ToolRun run = Levels({"solve", (folder / "refused.json").string()});
        EXPECT_EQ(run.status, Levels::EXIT_REFUSED) << c.problem;
        // A refused file is explained on the error stream, whereas an unwinnable level is reported
        // on the normal one.
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    }
}

TEST_F(LevelFolder, CertifyWritesCertificatesThatCheckAgainstTheSameLevels) {
    Write("Level1.json", Rules::WriteLevelFile(Sound()));
    auto limited = Sound();
    // Exactly the three moves that the stars need, so the level still passes.
    limited.steps = 3;
    Write("Level2.json", Rules::WriteLevelFile(limited));
    ToolRun run = Levels({"certify", folder.string()});
    ASSERT_EQ(run.status, Levels::EXIT_OK) << run.out << run.err;
    const auto certificates = nlohmann::json::parse(Read("certificates.json"));
    ASSERT_EQ(certificates["levels"].size(), 2u);
    const auto& second = certificates["levels"][1];
    EXPECT_EQ(second["level"], 2);
    EXPECT_EQ(second["optimalMoves"], 1);
    EXPECT_EQ(second["threeStarMoves"], 3);
    EXPECT_EQ(second["stepLimit"], 3);
    // The braces build a JSON array holding one string.
    EXPECT_EQ(second["elements"], (nlohmann::json{"StepLimit"}));
    EXPECT_EQ(second["threeStarSolution"], "0,0:U 0,8:R 7,8:D");

    EXPECT_EQ(Levels({"certify", folder.string(), "--check"}).status, Levels::EXIT_OK);
    // Four steps leave the level sound, but the certificate written earlier says three, so the
    // check fails on the mismatch alone.
    limited.steps = 4;
    Write("Level2.json", Rules::WriteLevelFile(limited));
    run = Levels({"certify", folder.string(), "--check"});
    EXPECT_EQ(run.status, Levels::EXIT_FAILED);
    EXPECT_NE(run.out.find("does not match"), std::string::npos) << run.out;
}

TEST_F(LevelFolder, CertifyFailsOnEveryKindOfUnshippableLevel) {
    auto tooFewSteps = Sound();
    // One fewer than the three moves needed for all the stars.
    tooFewSteps.steps = 2;
    auto noHints = Sound();
    noHints.hints.clear();
    auto tooShort = Sound();
    tooShort.time = 3;
    Write("Level1.json", Rules::WriteLevelFile(tooFewSteps));
    Write("Level2.json", "{\"Steps\": 0, \"Time\": 0}");
    Write("Level3.json", Rules::WriteLevelFile(noHints));
    Write("Level5.json", Rules::WriteLevelFile(tooShort));
    // Level4.json is left out on purpose, so the gap before Level5.json must be reported. One run
    // names every bad level instead of stopping at the first.
    const ToolRun run = Levels({"certify", folder.string()});
    EXPECT_EQ(run.status, Levels::EXIT_FAILED);
    EXPECT_NE(run.out.find("Level1.json: FAIL: three stars are out of reach within the step limit"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Level2.json: FAIL: "), std::string::npos);
    EXPECT_NE(run.out.find("Level3.json: FAIL: the level has no hints"), std::string::npos);
    EXPECT_NE(run.out.find("Level4.json: FAIL: missing"), std::string::npos);
    EXPECT_NE(run.out.find("Level5.json: FAIL: the time limit of 3 s"), std::string::npos) << run.out;
    // A failed run leaves no certificates behind, not even for part of the pack.
    EXPECT_FALSE(fs::exists(folder / "certificates.json"));
}

} // namespace
