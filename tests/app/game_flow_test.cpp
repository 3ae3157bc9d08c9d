/*
 * Plays whole stretches of the game through its real input layer and checks what the player would
 * see. Tests that need progress first save a PlayerProfile into the fixture's directory, then
 * start the game on that same directory as a separate process. A script brings the game to the
 * moment of interest, ExpectEveryStepHeld confirms each step, and Widgets turns a dump into sets
 * of ids that the test queries. What is shown is told from what can be tapped by comparing the two
 * sets, which is how locked levels are recognised.
 */
#include "platform/core/date_time.h"
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/app/drive_fixture.h"

#include <algorithm>
#include <chrono>
#include <set>

// The game as a player meets it: launched with no arguments, through the splash screen to the map and
// into a level, driven through the real input layer.
namespace {

/// The ids among a dump's widgets, and of those the interactable ones.
struct Listing {
    // Holds every listed widget, so an id found here but not in the set below is shown without
    // reacting to taps.
    std::set<std::string> ids;
    std::set<std::string> interactable;
};

// Expects the output line of a dump step: the line is const, and indexing a const JSON object with
// a key it lacks is undefined. Repeated ids collapse into one entry.
Listing Widgets(const nlohmann::json& dump) {
    Listing listing;
    for (const auto& widget : dump["widgets"]) {
        listing.ids.insert(widget["id"].get<std::string>());
        if (widget["interactable"] == true) {
            listing.interactable.insert(widget["id"].get<std::string>());
        }
    }
    return listing;
}

// The id of a level's button on the map; its marks hang below it, as in Level5/Gold.
std::string Level(int n) {
    return "Level" + std::to_string(n);
}

void ExpectEveryStepHeld(const DriveTest::Run& run) {
    // A fatal assertion in a helper leaves only the helper, and the calling test goes on. Callers
    // therefore check the number of lines themselves before they index into them.
    ASSERT_EQ(run.code, 0) << run.err;
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
}

TEST_F(DriveTest, AFreshInstallGoesFromTheSplashToTheMapAndIntoLevelOne) {
    Run run = Drive(R"(until-visible Splash 10
until-scene Map 30
expect-text CoinCounter 500
dump
tap Level1
until-visible LevelStartPopup 5
expect-text LevelStartPopup lvl 1
tap LevelStartPopup/Play
until-visible Tutorial 10
expect-text Tutorial/Page Swipe to move the slime.
tap Tutorial/Next
tap Tutorial/Next
expect-text Tutorial/Next Play
tap Tutorial/Next
until-scene LevelTemplate 10
expect-text LevelLabel lvl 1
expect-text CoinCounter 500
)");
    ExpectEveryStepHeld(run);
    ASSERT_EQ(run.lines.size(), 17u);
    // The dump is the fourth step, taken before level 1 is tapped, so it shows the map of a player
    // with no wins.
    Listing map = Widgets(run.lines[3]);
    EXPECT_TRUE(map.interactable.count(Level(1)));
    for (int level = 2; level <= 17; ++level) {
        // Both checks are needed: a locked level has to be on the map and yet not be interactable.
        // The second alone would also pass for a button that is missing.
        EXPECT_TRUE(map.ids.count(Level(level))) << level;
        EXPECT_FALSE(map.interactable.count(Level(level))) << "level " << level << " is locked";
    }
    for (const std::string& id : map.ids) {
        EXPECT_EQ(id.find("/Bronze"), std::string::npos) << "no level is won yet: " << id;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory / "Data"),
                            std::filesystem::directory_iterator{}),
              99)
        << "start-up writes every designed level file";
}

TEST_F(DriveTest, TheMapOpensEveryLevelUpToTheNextOneAndShowsTheStarsWon) {
    // A player who has won levels 1 to 5, level 5 with three stars and the others with one.
    Platform::PersistentData::SetDirectory(directory.string());
    // The profile is built in the test's own process and reaches the game only through the saved
    // file, so it has to be saved before Drive starts the executable.
    Oozeway::Logic::PlayerProfile profile;
    profile.SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
    for (int level = 1; level <= 5; ++level) {
        profile.LevelsManager().LevelComplete(level, level == 5 ? 3 : 1, 10);
    }
    // The level after this one is the furthest that opens: with 5 here, level 6 can be tapped and
    // level 7 cannot.
    profile.SetLastLevelIndex(5);
    ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::Save(
        Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY, profile));
    Platform::PersistentData::Reset();

    Run run = Drive("until-scene Map 30\ndump\n");
    ExpectEveryStepHeld(run);
    ASSERT_EQ(run.lines.size(), 2u);
    Listing map = Widgets(run.lines[1]);
    for (int level = 1; level <= 6; ++level) {
        EXPECT_TRUE(map.interactable.count(Level(level))) << "level " << level << " is open";
    }
    EXPECT_FALSE(map.interactable.count(Level(7)));
    // Marks add up: three stars show bronze, silver and gold together, while level 4 with its
    // single star shows bronze alone.
    for (const char* mark : {"/Bronze", "/Silver", "/Gold"}) {
        EXPECT_TRUE(map.ids.count(Level(5) + mark)) << mark;
        EXPECT_FALSE(map.ids.count(Level(6) + mark)) << "the next level shows no mark: " << mark;
    }
    EXPECT_TRUE(map.ids.count(Level(4) + "/Bronze"));
    EXPECT_FALSE(map.ids.count(Level(4) + "/Silver"));
}

TEST_F(DriveTest, TheFirstTeleportLevelShowsItsTutorialWhichSkipGoesPast) {
    // A player who has won levels 1 to 26 and seen their tutorials.
    Platform::PersistentData::SetDirectory(directory.string());
    Oozeway::Logic::PlayerProfile profile;
    profile.SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
    for (int level = 1; level <= 26; ++level) {
        profile.LevelsManager().LevelComplete(level, 1, 10);
        // Marks levels 1 to 26 and leaves out 27, whose tutorial this test waits for between the
        // popup's Play and the level.
        profile.MarkTutorialSeen(level);
    }
    profile.SetLastLevelIndex(26);
    ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::Save(
        Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY, profile));
    Platform::PersistentData::Reset();

    Run run = Drive(R"(until-scene Map 30
tap-if RateWindow/Later
tap Level27
until-visible LevelStartPopup 5
tap LevelStartPopup/Play
until-visible Tutorial 10
expect-text Tutorial Portals
tap Tutorial/Skip
until-scene LevelTemplate 10
expect-text LevelLabel lvl 27
)");
    ExpectEveryStepHeld(run);
    EXPECT_EQ(run.lines.size(), 10u);
}

TEST_F(DriveTest, AnUnreachableBackendLeavesTheSplashSayingSoWithRetryAndExit) {
    // Port 1 on the loopback address stands for a backend that does not answer, so logging in
    // fails and the game stays on its splash screen.
    Run run = Drive("until-visible Splash/Retry 30\nexpect-text Splash/Failure log in\ndump\n",
                    {"--backend", "http://127.0.0.1:1"});
    ExpectEveryStepHeld(run);
    ASSERT_EQ(run.lines.size(), 3u);
    // The map was never reached, so the active scene is still the one that shows the splash.
    EXPECT_EQ(run.lines[2]["scene"], "Startup");
    Listing splash = Widgets(run.lines[2]);
    EXPECT_TRUE(splash.interactable.count("Splash/Retry"));
    EXPECT_TRUE(splash.interactable.count("Splash/Exit"));
}

TEST_F(DriveTest, AWonLevelIsAnnouncedRewardedAndTheMapMovesOnToTheNextLevel) {
    // The shared winning steps start on the map and end at the win window, so this script opens
    // the map before them and goes on from the reward. The balance is checked on both sides of the
    // win: 500 + 40 = 540. No tap asks for the level 2 popup; it has to open by itself once the
    // map is back.
    Run run = Drive(std::string("until-scene Map 30\nexpect-text CoinCounter 500\n") + WIN_LEVEL_ONE +
                    R"(expect-text WinWindow/Reward +40
tap WinWindow/Next
until-scene Map 10
wait 1.5
expect-text CoinCounter 540
until-visible LevelStartPopup 5
expect-text LevelStartPopup lvl 2
tap LevelStartPopup/Close
dump
)");
    ExpectEveryStepHeld(run);
    // Two steps, nine from WIN_LEVEL_ONE and nine more make twenty, with the dump last at index
    // 19. A step added to the shared constant changes this count.
    ASSERT_EQ(run.lines.size(), 20u);
    Listing map = Widgets(run.lines[19]);
    EXPECT_TRUE(map.ids.count(Level(1) + "/Bronze")) << "level 1 shows the stars it was won with";
    EXPECT_TRUE(map.interactable.count(Level(2)));
    // One win opens exactly one further level.
    EXPECT_FALSE(map.interactable.count(Level(3)));
}

} // namespace
