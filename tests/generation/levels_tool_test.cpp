/*
 * Runs the level tool's commands and checks exit status, standard output and standard error. Most
 * tests call RunLevelsTool inside the test process with string streams, which keeps both outputs
 * apart and needs no built program. The last test starts the real executable through the shell to
 * cover argument passing, exit codes and a pipe between two commands. Generated levels are also
 * fed back to mindepth, so the two subcommands check each other.
 */
#include "tests/testing/temp_dir.h"
#include "tools/levels/levels_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace Oozeway::Tools::Levels;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// The arguments start with the subcommand or a global option, without a program name in front.
// Both streams are local, so nothing carries over from one run to the next.
ToolRun Tool(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunLevelsTool(args, {out, err});
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line break at the end of the text adds no empty entry, but a blank line between two levels
    // does. The line counts below depend on both.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(LevelsTool, BadArgumentsPrintTheUsageAndExitWithTwo) {
    // Besides missing or unknown words, the cases probe limits: 73 traps exceed the 72 squares of
    // the grid, 0 and 15 are rejected as step counts for Base, and 3 slimes cannot share 2 steps.
    // Giving an option twice is an error too, not a case of the last one winning.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"generate"},
        {"generate", "--steps", "5"},
        {"generate", "--generator", "Maze", "--steps", "5"},
        {"generate", "--generator", "Base"},
        {"generate", "--generator", "Base", "--steps", "0"},
        {"generate", "--generator", "Base", "--steps", "15"},
        {"generate", "--generator", "Base", "--steps", "five"},
        {"generate", "--generator", "Base", "--steps", "5", "--slimes", "2"},
        {"generate", "--generator", "SeveralSlimes", "--steps", "12", "--slimes", "5"},
        {"generate", "--generator", "SeveralSlimes", "--steps", "2", "--slimes", "3"},
        {"generate", "--generator", "Base", "--steps", "5", "--format", "xml"},
        {"generate", "--generator", "Base", "--steps", "5", "--count", "0"},
        {"generate", "--generator", "Base", "--steps", "5", "--seed", "-1"},
        {"generate", "--generator", "Base", "--steps", "5", "--traps", "73"},
        {"generate", "--generator", "Base", "--steps", "5", "--steps", "6"},
        {"generate", "--generator", "Base", "--steps", "5", "extra"},
        {"generate", "--generator", "Base", "--steps"},
        {"generate", "--generator", "Base", "--steps", "5", "--colour", "red"},
        {"mindepth"},
        {"mindepth", "--grid", "level.txt", "--max-moves", "17"},
    };
    for (const auto& args : cases) {
        const ToolRun run = Tool(args);
        std::string shown;
        for (const auto& a : args) {
            shown += a + ' ';
        }
        EXPECT_EQ(run.status, EXIT_USAGE) << shown;
        EXPECT_NE(run.err.find("usage: oozeway-levels"), std::string::npos) << shown;
        // Standard output must stay empty on an error, so that a program reading it through a pipe
        // does not take the usage text for a level.
        EXPECT_TRUE(run.out.empty()) << shown;
    }
}

TEST(LevelsTool, HelpListsEverySubcommand) {
    const ToolRun run = Tool({"--help"});
    EXPECT_EQ(run.status, EXIT_OK);
    for (const Subcommand& command : Subcommands()) {
        EXPECT_NE(run.out.find(command.name), std::string::npos) << command.name;
    }
    // The 31 characters are exactly the expected text with its final space, so help after a
    // subcommand has to open with the usage of that subcommand.
    EXPECT_EQ(Tool({"generate", "--help"}).out.substr(0, 31), "usage: oozeway-levels generate ");
}

TEST(LevelsTool, TextLevelsAreNineRowsOfEightThenOnePathLinePerSlime) {
    const ToolRun run = Tool({"generate", "--generator", "SeveralSlimes", "--slimes", "3", "--steps", "12",
                              "--seed", "7", "--count", "2"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    const auto lines = Lines(run.out);
    // A level takes 9 rows and 3 path lines, and a single blank line separates the two: 2 * 12 + 1
    // = 25. There is no blank line after the last level.
    ASSERT_EQ(lines.size(), 2u * 12u + 1u);
    for (int level = 0; level < 2; ++level) {
        // The second level starts at index 13, after 12 lines of the first and the separator.
        const std::size_t first = static_cast<std::size_t>(level) * 13;
        for (std::size_t row = first; row < first + 9; ++row) {
            EXPECT_EQ(lines[row].size(), 8u);
            EXPECT_EQ(lines[row].find_first_not_of(".#^TrgbyRGBY"), std::string::npos) << lines[row];
        }
        for (std::size_t p = first + 9; p < first + 12; ++p) {
            EXPECT_TRUE(lines[p].starts_with("path: (")) << lines[p];
        }
    }
    EXPECT_EQ(lines[12], "");
}

TEST(LevelsTool, ASeedRepeatsTheLevels) {
    const std::vector<std::string> args{"generate", "--generator", "Teleport", "--steps", "6",
                                        "--seed",   "42",          "--count",  "3"};
    const ToolRun first = Tool(args);
    const ToolRun second = Tool(args);
    ASSERT_EQ(first.status, EXIT_OK);
    EXPECT_EQ(first.out, second.out);
    auto other = args;
    // Index 6 is the value after --seed. Adding or moving an argument in the list above would make
    // this line change something else.
    other[6] = "43";
    EXPECT_NE(Tool(other).out, first.out);
}

TEST(LevelsTool, JsonGivesOneObjectPerLevel) {
    const ToolRun run = Tool({"generate", "--generator", "SeveralSlimesTeleport", "--slimes", "2", "--steps",
                              "10", "--seed", "3", "--count", "4", "--format", "json"});
    ASSERT_EQ(run.status, EXIT_OK) << run.err;
    const auto lines = Lines(run.out);
    // Unlike the text format there is no blank line between levels, so every line can be parsed by
    // itself.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        const auto level = nlohmann::json::parse(line);
        ASSERT_EQ(level["slimes"].size(), 2u);
        for (const auto& slime : level["slimes"]) {
            const int x = slime["start"][0];
            const int y = slime["start"][1];
            // Cells are looked up by x first and then y, the same order in which positions are
            // written.
            EXPECT_EQ(level["cells"][x][y], "Start");
            EXPECT_EQ(slime["path"].front(), slime["start"]);
            EXPECT_EQ(slime["path"].back(), slime["exit"]);
        }
        // Colours go by the slime's place in the list, starting with red and then green.
        EXPECT_EQ(level["slimes"][0]["color"], "Red");
        EXPECT_EQ(level["slimes"][1]["color"], "Green");
        // A level may come without teleports, in which case this loop checks nothing. The indices
        // are converted to int because a JSON value cannot itself serve as an index.
        for (const auto& pair : level["teleports"]) {
            EXPECT_EQ(level["cells"][pair[0][0].get<int>()][pair[0][1].get<int>()], "Teleport");
            EXPECT_EQ(level["cells"][pair[1][0].get<int>()][pair[1][1].get<int>()], "Teleport");
        }
    }
}

TEST(LevelsTool, MindepthOfAGeneratedLevelIsItsStepCount) {
    const Oozeway::Testing::TempDir folder;
    const auto file = folder / "grid.txt";
    for (const char* generator : {"Base", "Teleport"}) {
        const ToolRun generated = Tool({"generate", "--generator", generator, "--steps", "7", "--seed", "5"});
        ASSERT_EQ(generated.status, EXIT_OK);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before mindepth opens it. Opening it again for the second generator replaces
        // the earlier level.
        std::ofstream(file) << generated.out;
        const ToolRun depth = Tool({"mindepth", "--grid", file.string()});
        EXPECT_EQ(depth.status, EXIT_OK) << depth.err;
        EXPECT_EQ(depth.out, "7\n") << generated.out;
        // With the limit one move below the 7 needed, the exit is not reached, and the largest
        // 32-bit signed integer is printed in place of a depth.
        EXPECT_EQ(Tool({"mindepth", "--grid", file.string(), "--max-moves", "6"}).out, "2147483647\n");
    }
    // The file is deleted so that the same path now names nothing. An unreadable file is a failure
    // at run time, so it has a status different from that of wrong arguments.
    std::filesystem::remove(file);
    const ToolRun missing = Tool({"mindepth", "--grid", file.string()});
    EXPECT_EQ(missing.status, EXIT_FAILED);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

TEST(LevelsTool, ABudgetRunOutStillPrintsTheLevelAndTheErrorGoesToStandardError) {
    // A lone slime has no other to collide with, so this generator must use up its attempts. The
    // last field is printed all the same, 9 rows and one path line, and the status stays EXIT_OK;
    // only the error output shows that the condition was not met.
    const ToolRun run =
        Tool({"generate", "--generator", "SlimesCollision", "--slimes", "1", "--steps", "5", "--seed", "1"});
    EXPECT_EQ(run.status, EXIT_OK);
    EXPECT_EQ(Lines(run.out).size(), 10u);
    EXPECT_NE(run.err.find("[error] The field has not created"), std::string::npos) << run.err;
    // Info messages stay hidden unless --verbose is given, which the next run places before the
    // subcommand.
    EXPECT_EQ(run.err.find("[info]"), std::string::npos);
    const ToolRun verbose =
        Tool({"--verbose", "generate", "--generator", "Base", "--steps", "5", "--seed", "1"});
    EXPECT_NE(verbose.err.find("[info] Create path attempts: "), std::string::npos);
}

// The built executable, as a designer runs it.
TEST(LevelsToolBinary, ExitStatusAndOutput) {
    const char* buildDir = std::getenv("OOZEWAY_BUILD_DIR");
    if (buildDir == nullptr) {
        GTEST_SKIP() << "OOZEWAY_BUILD_DIR is not set (run through ctest)";
    }
    const std::string tool = (std::filesystem::path(buildDir) / "bin" / "oozeway-levels").string();
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    // system returns a wait status, not the exit code itself, so it has to be unpacked with the
    // macros below. The usage text is discarded to keep it out of the test's output.
    const int bad = std::system((tool + " generate --generator Base --steps 99 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), EXIT_USAGE);

    // The dash makes mindepth read the level from standard input. The shell reports the status of
    // the last command in a pipe, so a failure of generate would show up only through the number
    // printed.
    FILE* pipe = popen(
        (tool + " generate --generator Base --steps 6 --seed 9 | " + tool + " mindepth --grid -").c_str(),
        "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[64] = {};
    // Reads until the pipe closes or 63 bytes have arrived. The expected answer is just two bytes,
    // and the string is built from the count read, so extra output within that limit would make
    // the comparison fail.
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    const int status = pclose(pipe);
    EXPECT_EQ(std::string(buffer, read), "6\n");
    EXPECT_EQ(WEXITSTATUS(status), EXIT_OK);
}

} // namespace
