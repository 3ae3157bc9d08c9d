#include "platform/core/date_time.h"
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "rules/level_design.h"
#include "tests/app/drive_fixture.h"
#include "tools/solver/certificate.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// Endless play after the designed levels, as a player meets it: the map's last world, the level start popup,
// the level won with the solver's solution, and the next endless level.
namespace {

namespace S = Oozeway::Tools::Solver;

void ExpectEveryStepHeld(const DriveTest::Run& run) {
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
    EXPECT_EQ(run.code, 0) << run.err;
}

/// The fewest-moves three-star solution of a level file's text as drive swipes, one a line.
std::string SolutionSwipes(const std::string& text) {
    auto design = S::ReadLevelFile(text);
    EXPECT_TRUE(design.Ok()) << design.ErrorMessage();
    if (!design) {
        return "";
    }
    auto analysis = S::AnalyseLevel(design.Value(), {});
    EXPECT_TRUE(analysis.Ok() && analysis.Value().problems.empty());
    if (!analysis) {
        return "";
    }
    std::istringstream moves(
        S::CertificateEntry(100, "", analysis.Value())["threeStarSolution"].get<std::string>());
    std::string swipes;
    for (std::string move; moves >> move;) {
        swipes += "swipe " + move + "\n";
    }
    return swipes;
}

/// The standard output of `oozeway --data-dir DIR --print-level N`.
std::string Printed(const std::filesystem::path& executable, const std::filesystem::path& directory,
                    int number) {
    const std::string command = "'" + executable.string() + "' --data-dir '" + directory.string() +
                                "' --print-level " + std::to_string(number) + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            out.append(buffer.data(), n);
        }
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return out;
}

TEST_F(DriveTest, AfterTheLastDesignedLevelTheMapOffersEndlessLevelsWhichAreWonOneAfterAnother) {
    // A player who has won all 99 designed levels and seen their tutorials.
    Platform::PersistentData::SetDirectory(directory.string());
    Oozeway::Logic::PlayerProfile profile;
    profile.SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
    for (int level = 1; level <= 99; ++level) {
        profile.LevelsManager().LevelComplete(level, 1, 10);
        profile.MarkTutorialSeen(level);
    }
    profile.SetLastLevelIndex(99);
    ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::Save(
        Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY, profile));
    Platform::PersistentData::Reset();

    // The first start logs in, which fixes the player the endless levels are drawn for, and makes level 100
    // before the control shows.
    Run first = Drive("until-scene Map 60\nuntil-visible Endless 60\nexpect-text Endless Endless 100\n");
    ExpectEveryStepHeld(first);

    // What the game plays is what it prints for a designer.
    std::ifstream file(directory / "Data" / "Level100.json", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(Printed(executable, directory, 100), stored);
    const std::string swipes = SolutionSwipes(stored);
    ASSERT_FALSE(swipes.empty());

    Run run = Drive("until-scene Map 60\n"
                    "until-visible Endless 60\n"
                    "tap-if RateWindow/Later\n"
                    "tap Endless\n"
                    "until-visible LevelStartPopup/Play 5\n"
                    "expect-text LevelStartPopup lvl 100\n"
                    "tap LevelStartPopup/Play\n"
                    "until-scene LevelTemplate 10\n"
                    "expect-text LevelLabel lvl 100\n" +
                    swipes +
                    // The backend derives the same level from the player and the number and pays its win.
                    "until-visible WinWindow/Reward 30\n"
                    "expect-text WinWindow/Reward +40\n"
                    "tap WinWindow/Next\n"
                    "until-scene Map 10\n"
                    "wait 1.5\n"
                    "expect-text CoinCounter 540\n");
    ExpectEveryStepHeld(run);
    Platform::PersistentData::SetDirectory(directory.string());
    auto won = Oozeway::Logic::Services::SaverAndLoader::Load<Oozeway::Logic::PlayerProfile>(
        Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY);
    Platform::PersistentData::Reset();
    EXPECT_EQ(won.LastLevelIndex(), 100);
    EXPECT_EQ(won.LevelsManager().GetStarsForLevel(100), 3) << "endless level 100 is recorded as won";

    // The next start of the map goes on with endless level 101.
    Run next = Drive("until-scene Map 60\n"
                     "until-visible Endless 60\n"
                     "tap-if RateWindow/Later\n"
                     "expect-text Endless Endless 101\n"
                     "tap Endless\n"
                     "until-visible LevelStartPopup/Play 5\n"
                     "expect-text LevelStartPopup lvl 101\n");
    ExpectEveryStepHeld(next);
}

} // namespace
