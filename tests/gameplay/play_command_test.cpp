/*
 * Runs the play command on level files and swipe scripts, and checks its exit status, its one-line
 * JSON report and its error text; the script parser is also tested directly. Most runs go through
 * a helper that gives the command two temporary streams and returns what was written to them. The
 * command leaves services in a process-wide container, which is cleared after each run so that the
 * next one starts empty. The console log level is process-wide too, so the test that changes it
 * sets it back for later tests.
 */
#include "framework/services/container.h"
#include "gameplay/level_data/level_picture.h"
#include "gameplay/play/play_session.h"
#include "platform/core/log.h"
#include "tests/testing/source_tree.h"
#include "tests/testing/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using Oozeway::Play::ParsePlayScript;
using Oozeway::Play::PlayItem;
using Oozeway::Play::RunPlayCommand;

namespace {

std::filesystem::path Examples() {
    return Oozeway::Testing::SourcePath("content/levels/examples");
}

// What one run produced. A level that was played gives code 0 whether it was won or lost; input
// that is refused gives 2.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Rewinds first, because the stream still stands at the end of what was written. It also closes
// the stream, so a stream can be read only once; a temporary file disappears at that point.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

Outcome Play(const std::string& file, const std::string& script) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int code = RunPlayCommand(file, script, true, out, err);
    Framekit::Services::Container::Clear();
    return {code, ReadAll(out), ReadAll(err)};
}

std::string WriteLevel(const Oozeway::Testing::TempDir& folder, const std::string& name,
                       const std::string& text) {
    auto path = folder / name;
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before anyone opens the path.
    std::ofstream(path) << text;
    return path.string();
}

// Positions are in field units, 80 to a cell and measured to the cell's centre: cell (0, 3) is x =
// 40, y = 3 * 80 + 40 = 280. Doubled braces are literal braces to fmt.
std::string Item(const std::string& path, float x, float y) {
    return fmt::format(
        R"({{"PrefabPath": "{0}", "RectTransformData": {{"AnchoredPosition": {{"x": {1}, "y": {2}}}}}}})",
        path, x, y);
}

/// A red slime at (0, 0) one swipe up from its sweet, with the given items after them and `rest` after
/// "FieldItems".
std::string Playable(const std::string& items, const std::string& rest = "") {
    // `items` must not be empty, or the list would end in a comma and not be valid JSON. `rest`
    // has to bring its own leading comma.
    return R"({"Steps": 0, "Time": 0, "FieldItems": [)" + Item("FieldElements/Slime/Red", 40, 40) + ", " +
           Item("FieldElements/Exit/Red", 40, 280) + ", " + items + "]" + rest + "}";
}

} // namespace

TEST(PlayCommand, ReportsHowTheExampleLevelsEnd) {
    struct Case {
        const char* file;
        const char* script;
        bool won;
        bool lost;
        // Held as JSON so that one field can be either a reason's name or null.
        nlohmann::json loseReason;
        int steps;
        int stars;
        std::vector<std::string> released;
    };
    // A fatal swipe is not counted as a step, so the trap and black hole cases report 0. A black
    // hole gives the same reason as a trap. Waiting 31 s without a swipe runs out the clock
    // instead.
    const std::vector<Case> cases{
        {"first_steps.json", "0,0:U", true, false, nullptr, 1, 0, {"Red"}},
        {"two_colours.json", "0,4:R 6,4:D 0,0:U 0,7:R", true, false, nullptr, 4, 1, {"Red", "Green"}},
        {"teleports.json", "0,4:R 7,1:D 7,0:L", true, false, nullptr, 3, 0, {"Red"}},
        {"trap.json", "0,4:R", false, true, "DieOnSpikes", 0, 0, {}},
        {"black_hole.json", "0,4:R", false, true, "DieOnSpikes", 0, 0, {}},
        {"black_hole.json", "wait:31", false, true, "NotEnoughTime", 0, 0, {}},
        {"step_limit.json", "1,4:U 1,8:R 6,8:D", false, true, "NotEnoughSteps", 3, 0, {}},
        // Undo is refused once the level is lost: the steps stay at the limit.
        {"step_limit.json", "1,4:U 1,8:R 6,8:D undo", false, true, "NotEnoughSteps", 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.script);
        Outcome outcome = Play((Examples() / c.file).string(), c.script);
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        ASSERT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << "one line";
        auto report = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(report["won"], c.won);
        EXPECT_EQ(report["lost"], c.lost);
        EXPECT_EQ(report["loseReason"], c.loseReason);
        EXPECT_EQ(report["steps"], c.steps);
        EXPECT_EQ(report["stars"], c.stars);
        // Compared as an array, so the order of release matters, and a level that released nothing
        // must report [] and not null.
        EXPECT_EQ(report["released"], nlohmann::json(c.released));
        EXPECT_TRUE(report["gameTime"].is_number());
    }
}

TEST(PlayCommand, TheReportGivesEachSlimesCellAndKeepsTheKeyOrder) {
    Outcome outcome = Play((Examples() / "teleports.json").string(), "0,4:R");
    auto report = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(report["slimes"], nlohmann::json::parse(R"([{"color":"Red","x":7,"y":1,"active":true}])"));
    // The order of keys is checked in the raw text, since the parsed object sorts its keys and
    // would hide a change. Finding the text with rfind at position 0 means that the line starts
    // with it.
    EXPECT_EQ(outcome.out.rfind("{\"won\":", 0), 0u);
    EXPECT_LT(outcome.out.find("\"slimes\""), outcome.out.find("\"gameTime\""));
    // One pass of 3 s and two short slides, then the second after the last item.
    EXPECT_NEAR(report["gameTime"].get<double>(), 4.4, 0.3);
}

TEST(PlayCommand, AWinOnTheStepThatReachesTheLimitReportsNoLoss) {
    // Rows are drawn from the top, y = 8 down to y = 0, so the fifth one is y = 4 and red starts
    // at (1, 4). The limit of 1 is used up by the winning swipe.
    auto level = Logic::LevelGeneration::LevelPicture::Parse(
        "........\n........\n........\n........\n#R.....r\n........\n........\n........\n........", 1);
    const Oozeway::Testing::TempDir folder;
    Outcome outcome = Play(WriteLevel(folder, "limit_win.json", level.Value().ToJson()), "1,4:R");
    auto report = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(report["won"], true);
    EXPECT_EQ(report["lost"], false);
    EXPECT_EQ(report["loseReason"], nullptr);
}

TEST(PlayCommand, QuietsTheConsoleOnlyWhileItPlays) {
    // Info differs both from the level expected during play and from the suite's own, so a level
    // that was not restored cannot pass unnoticed.
    Platform::Log::SetConsoleLevel(Platform::LogType::Info);
    std::optional<Platform::LogType> whilePlaying;
    // The scene is built while the command runs, which makes this the place to sample the level in
    // force during play. If it were never called, `whilePlaying` would stay empty and fail its
    // check.
    const auto build = [&](const ::Logic::LevelGeneration::FieldData& level) {
        whilePlaying = Platform::Log::ConsoleLevel();
        return Oozeway::Play::LevelScene::Build(level);
    };
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code =
        RunPlayCommand((Examples() / "first_steps.json").string(), "0,0:U", true, out, err, build);
    Framekit::Services::Container::Clear();
    // Has to be read before the next call overwrites the level.
    const Platform::LogType after = Platform::Log::ConsoleLevel();
    // The suite's own level, for the tests that follow.
    Platform::Log::SetConsoleLevel(Platform::LogType::Warning);
    // The report itself is not needed here; the call closes the stream.
    ReadAll(out);
    const std::string errors = ReadAll(err);
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(whilePlaying, Platform::LogType::Error) << "the game's lines would mix with the report";
    EXPECT_EQ(after, Platform::LogType::Info) << "the rest of the process logs as before";
}

TEST(PlayCommand, BadInputGivesOneLineAndStatusTwo) {
    struct Case {
        std::string file;
        const char* script;
        // The exact text expected, or null where only the status and the single line are checked.
        const char* error;
    };
    const Oozeway::Testing::TempDir folder;
    // In the cases built on Playable, red and its sweet alone form a level that can be won, so the
    // added part is what gets the file refused. The green slime lies left of the field in row 20
    // (20 * 80 + 40 = 1640), both obstacles share cell (4, 0), and the second red is on cell (7,
    // 7). The deep file nests 100,000 arrays in valid JSON, and the large one carries 300,000
    // spaces in one string.
    const std::vector<Case> cases{
        {"/nonexistent/Level1.json", "", "oozeway: cannot read level file '/nonexistent/Level1.json'\n"},
        {WriteLevel(folder, "empty.json", ""), "", nullptr},
        {WriteLevel(folder, "broken.json", "{\"Steps\": 3, \"FieldItems\": [{\"PrefabPath\": 3}]}"), "",
         nullptr},
        {(Examples() / "trap.json").string(), "0,4:Q",
         "oozeway: --play: '0,4:Q': the direction is one of U, D, L, R\n"},
        // Files the game used to play (or crash on): beyond the limits of a level file.
        {WriteLevel(folder, "outside.json", Playable(Item("FieldElements/Slime/Green", -200, 1640))), "0,0:U",
         nullptr},
        {WriteLevel(folder, "crowded.json",
                    Playable(Item("FieldElements/Obstacle", 360, 40) + ", " +
                             Item("FieldElements/Obstacle", 360, 40))),
         "0,0:U", nullptr},
        {WriteLevel(folder, "two_reds.json", Playable(Item("FieldElements/Slime/Red", 600, 600))), "0,0:U",
         nullptr},
        {WriteLevel(
             folder, "deep.json",
             Playable(Item("FieldElements/Star", 360, 360),
                      R"(, "Hints": [{"colorPosition": [{"slimeColor": "Red", "position": {"x": 0, "y": 0},
                                 "obstaclesToHide": )" +
                          std::string(100'000, '[') + std::string(100'000, ']') + "}]}]")),
         "0,0:U", nullptr},
        {WriteLevel(
             folder, "large.json",
             Playable(
                 R"({"AdditionalInfo": ")" + std::string(300'000, ' ') +
                 R"(", "PrefabPath": "FieldElements/Star", "RectTransformData": {"AnchoredPosition": {"x": 360, "y": 360}}})")),
         "0,0:U", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Outcome outcome = Play(c.file, c.script);
        EXPECT_EQ(outcome.code, 2) << outcome.err;
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        if (c.error) {
            EXPECT_EQ(outcome.err, c.error);
        }
    }
}

TEST(PlayScript, ReadsSwipesUndoAndWaits) {
    // Spaces and tabs both separate items, also at either end. Cell (12, -1) lies outside the
    // field and is still accepted: the parser checks the form of a cell, not its range.
    auto items = ParsePlayScript("  3,4:U 0,8:L\tundo wait:2.5 12,-1:R ");
    ASSERT_TRUE(items.Ok()) << items.ErrorMessage();
    ASSERT_EQ(items.Value().size(), 5u);
    EXPECT_EQ(items.Value()[0].cell, Oozeway::Helpers::IntVector2(3, 4));
    EXPECT_EQ(items.Value()[0].direction, Platform::Vector2(0, 1));
    EXPECT_EQ(items.Value()[1].direction, Platform::Vector2(-1, 0));
    EXPECT_EQ(items.Value()[2].kind, PlayItem::Kind::Undo);
    EXPECT_EQ(items.Value()[3].kind, PlayItem::Kind::Wait);
    EXPECT_DOUBLE_EQ(items.Value()[3].seconds, 2.5);
    EXPECT_EQ(items.Value()[4].cell, Oozeway::Helpers::IntVector2(12, -1));
    // Each breaks one rule: a missing direction, a missing coordinate, extra letters, a coordinate
    // that is no number, a wait that is empty, negative or followed by a unit, and an unknown
    // word.
    for (const char* bad : {"3,4", "3:U", "3,4:UP", "a,4:U", "wait:", "wait:-1", "wait:1s", "redo"}) {
        EXPECT_FALSE(ParsePlayScript(bad).Ok()) << bad;
    }
    EXPECT_TRUE(ParsePlayScript("").Value().empty());
}
