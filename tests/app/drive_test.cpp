/*
 * Runs the real executable through the fixture's Drive and checks the protocol a script's author
 * sees: one JSON line for each step, and an exit code. The tests cover the three outcomes: 0 when
 * every step held, 1 when a step failed and the rest were skipped, and 2 when the script did not
 * parse and nothing ran. Most runs open a level file directly, while the last test gets its levels
 * from the game's own backend. Results are found by their index in run.lines, so adding a step to
 * a script shifts the indices checked after it.
 */
#include "tests/app/drive_fixture.h"

#include <filesystem>

namespace {

// A relative path, passed to the executable as it stands. The child process inherits the test's
// working directory, so the tests have to be started where this path resolves.
const std::string TWO_COLOURS = "content/levels/examples/two_colours.json";

TEST_F(DriveTest, PlaysALevelFileToAWinThroughTheInputLayer) {
    // Comments and blank lines print nothing, so the twelve steps give twelve lines: the dumps
    // land at indices 3, 6 and 11.
    Run run = Drive(R"(# the level file's known solution, with an undone detour first
expect-scene LevelTemplate
swipe 0,4:R
tap Undo
dump
swipe 0,4:R
tap-at 180 1112
dump

swipe 0,4:R
swipe 6,4:D
swipe 0,0:U
swipe 0,7:R
dump
)",
                    {"--level-file", TWO_COLOURS});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 12u);
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        EXPECT_EQ(run.lines[i]["step"], i + 1);
        EXPECT_EQ(run.lines[i]["ok"], true) << run.lines[i];
        EXPECT_TRUE(run.lines[i]["error"].is_null());
    }
    EXPECT_EQ(run.lines[1]["do"], "swipe 0,4:R");
    EXPECT_EQ(run.lines[1]["line"], 3);

    const auto& undone = run.lines[3];
    EXPECT_EQ(undone["scene"], "LevelTemplate");
    EXPECT_EQ(undone["level"]["steps"], 0) << "the tap on the undo button took the swipe back";
    // The checks on the button sit inside the loop and would pass unnoticed if the dump did not
    // list it, hence the flag.
    bool undoListed = false;
    for (const auto& widget : undone["widgets"]) {
        if (widget["id"] == "Undo") {
            undoListed = true;
            // The rectangle is x, y, width, height. Its centre is 130 + 50 = 180 and 1062 + 50 =
            // 1112, the very point the script's tap-at uses, so moving the button means changing
            // both.
            EXPECT_EQ(widget["rect"], nlohmann::json::array({130.0, 1062.0, 100.0, 100.0}))
                << "logical pixels, y down";
            EXPECT_EQ(widget["interactable"], true);
        }
    }
    EXPECT_TRUE(undoListed) << undone["widgets"];

    EXPECT_EQ(run.lines[6]["level"]["steps"], 0)
        << "tap-at the undo button's centre, y down, took it back too";

    const auto& won = run.lines[11]["level"];
    EXPECT_EQ(won["won"], true) << won;
    // Six swipes were made, but the two undone ones are not counted.
    EXPECT_EQ(won["steps"], 4);
    EXPECT_EQ(won["released"], nlohmann::json::array({"Red", "Green"}));
}

TEST_F(DriveTest, AFailedStepSaysWhyAndTheRestAreSkipped) {
    struct Case {
        std::string script;
        std::vector<std::string> arguments;
        std::size_t failing; // index of the failing line
        std::string error;
    };
    const std::vector<std::string> level{"--level-file", TWO_COLOURS};
    const Case cases[] = {
        {"tap Nowhere\ndump\n", level, 0, "no visible widget 'Nowhere'"},
        {"wait 0.5\nuntil-scene Map 0.3\nback\n", level, 1,
         "the scene 'Map' did not open within 0.3 s (the active scene is 'LevelTemplate')"},
        {"until-visible Popup 0.2\ndump\n", level, 0, "no widget 'Popup' became visible within 0.2 s"},
        {"until-hidden LevelLabel 0.2\ndump\n", level, 0,
         "the widget 'LevelLabel' was still visible after 0.2 s"},
        {"expect-text LevelLabel Level 7\ndump\n", level, 0, "'LevelLabel' shows \"Level\", not \"Level 7\""},
        {"expect-scene Map\ndump\n", level, 0, "the active scene is 'LevelTemplate', not 'Map'"},
        {"swipe 0,0:U\ndump\n",
         {"--scene", "Boot"},
         0,
         "swipe needs a level in play (the active scene is 'Boot')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Run run = Drive(c.script, c.arguments);
        EXPECT_EQ(run.code, 1);
        // The case that fails at index 1 has three steps and the others have two. Skipped steps
        // still print a line, so the count matches the steps in the script.
        ASSERT_EQ(run.lines.size(), 2u + (c.failing == 1 ? 1 : 0));
        const auto& failed = run.lines[c.failing];
        EXPECT_EQ(failed["ok"], false);
        EXPECT_EQ(failed["error"], c.error);
        // The absence of this key tells the step that failed from those that were not run.
        EXPECT_FALSE(failed.contains("skipped"));
        const auto& skipped = run.lines.back();
        EXPECT_EQ(skipped["ok"], false);
        EXPECT_EQ(skipped["skipped"], true);
        // The message counts from 1: a failure at index 1 is reported as step 2.
        EXPECT_EQ(skipped["error"], "not run: step " + std::to_string(c.failing + 1) + " failed");
    }
}

TEST_F(DriveTest, AMalformedScriptExitsTwoNamingTheLineBeforeTheGameStarts) {
    Run run = Drive("# fine so far\nwait 1\n\ntap\ndump\n", {"--level-file", TWO_COLOURS});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.err.find("line 4: tap needs one widget id"), std::string::npos) << run.err;
}

TEST_F(DriveTest, ALevelFromTheBackendIsWaitedFor) {
    // --level N fetches the level file from the game's own backend on worker threads: the drive and the
    // screenshot start once the level is in play.
    std::filesystem::path shot = directory / "drive.png";
    Run run = Drive("expect-scene LevelTemplate\nexpect-text LevelLabel lvl 1\nshot " + shot.string() + "\n",
                    {"--level", "1"});
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 3u);
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
    // file_size throws when the file does not exist, so a missing picture fails the test as well
    // as a nearly empty one.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);

    std::filesystem::path picture = directory / "until.png";
    // Calls Execute directly because Drive would add a script. The data directory is the one the
    // first run used, so this start finds what that run left there.
    Run screenshot = Execute({"--headless", "--data-dir", directory.string(), "--level", "2", "--until-scene",
                              "LevelTemplate", "--screenshot", picture.string()});
    EXPECT_EQ(screenshot.code, 0) << screenshot.err;
    EXPECT_NE(screenshot.err.find("Load Level (Actual Value) - 2"), std::string::npos) << screenshot.err;
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

} // namespace
