#include "backend/storage/sqlite_connection.h"
#include "platform/core/date_time.h"
#include "platform/storage/persistent_data.h"
#include "progress/logic/player_profile.h"
#include "progress/logic/services/saver_and_loader.h"
#include "tests/app/drive_fixture.h"
#include "tests/testing/source_tree.h"

#include <fstream>
#include <nlohmann/json.hpp>

// The way out of a level, driven as a player would: a lost level bought on with coins or given up, the
// pause window's exit and restart, and a restart with no energy left.
namespace {

/// Level 50 has a limit of 6 steps; these waste them, the slime sliding to and fro on row 2 and ending
/// at (0, 2), from where "0,2:R" and the level's solution after its first move win in 4 more.
constexpr const char* SIX_WASTED_STEPS = R"(swipe 3,2:R
swipe 5,2:L
swipe 0,2:R
swipe 5,2:L
swipe 0,2:R
swipe 5,2:L
until-visible LoseWindow/Buy 10
expect-text LoseWindow/Reason Not enough steps
wait 1
)";

/// From the map, level 50 started through its popup, one step played and the pause control pressed.
constexpr const char* PAUSED_ON_LEVEL_50 = R"(until-scene Map 30
tap-if RateWindow/Later
tap Level50
until-visible LevelStartPopup/Play 5
tap LevelStartPopup/Play
until-scene LevelTemplate 10
swipe 3,2:R
tap Pause
)";

struct LevelOutcomeDriveTest : DriveTest {
    /// Seeds the game's own backend from a copy of the shipped content in which a new player starts with
    /// `coins`: the backend grants them at the first login, as it grants the shipped 500.
    void SeedNewPlayersWith(int coins) {
        namespace fs = std::filesystem;
        fs::path seed = directory / "seed";
        fs::create_directories(seed);
        // Every part of the shipped content (the levels, the sandbox store's products) but the backend's
        // seed files, which are copied so that one of them can change.
        for (const auto& part : fs::directory_iterator(Oozeway::Testing::SourcePath("content"))) {
            if (part.path().filename() != "backend") {
                fs::create_directory_symlink(fs::absolute(part.path()), seed / part.path().filename());
            }
        }
        fs::copy(Oozeway::Testing::SourcePath("content/backend"), seed / "backend", fs::copy_options::recursive);
        nlohmann::json newPlayer = nlohmann::json::parse(std::ifstream(seed / "backend/new_player.json"));
        newPlayer["InitialBalances"]["SC"] = coins;
        std::ofstream(seed / "backend/new_player.json") << newPlayer.dump();
        environment["OOZEWAY_CONTENT"] = seed.string();
    }

    /// A player who has won levels 1 to 49 and seen the tutorials up to level 50's, with `energy` left.
    void SaveProfile(int energy) {
        Platform::PersistentData::SetDirectory(directory.string());
        Oozeway::Logic::PlayerProfile profile;
        profile.SetLastEnergyRestoreTime(Platform::Clock::UtcNow());
        for (int level = 1; level <= 50; ++level) {
            profile.MarkTutorialSeen(level);
        }
        for (int level = 1; level <= 49; ++level) {
            profile.LevelsManager().LevelComplete(level, 1, 10);
        }
        profile.SetLastLevelIndex(49);
        profile.SetEnergyAmount(energy);
        ASSERT_TRUE(Oozeway::Logic::Services::SaverAndLoader::Save(
            Oozeway::Logic::PlayerProfile::PLAYER_PROFILE_KEY, profile));
        Platform::PersistentData::Reset();
    }

    /// Every "SC" change the game's backend recorded, in order, as its ledger holds them.
    std::vector<std::pair<std::int64_t, std::int64_t>> CoinLedger() {
        std::vector<std::pair<std::int64_t, std::int64_t>> entries;
        auto db = Oozeway::Backend::SqliteConnection::Open({(directory / "backend.sqlite3").string()});
        if (!db) {
            ADD_FAILURE() << db.ErrorMessage();
            return entries;
        }
        auto query =
            db.Value()->Prepare("SELECT delta, balance_after FROM ledger WHERE currency = 'SC' ORDER BY id");
        if (!query) {
            ADD_FAILURE() << query.ErrorMessage();
            return entries;
        }
        auto& rows = *query.Value();
        for (auto row = rows.Step(); row && row.Value(); row = rows.Step()) {
            entries.emplace_back(rows.Int(0), rows.Int(1));
        }
        return entries;
    }
};

using Ledger = std::vector<std::pair<std::int64_t, std::int64_t>>;

void ExpectEveryStepHeld(const DriveTest::Run& run, std::size_t steps) {
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.lines.size(), steps);
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
}

TEST_F(LevelOutcomeDriveTest, BuyingFiveStepsCharges900OnceOnTheBackendAndTheLevelGoesOnToAWin) {
    SeedNewPlayersWith(1000);
    Run run = Drive(std::string(SIX_WASTED_STEPS) + R"(expect-text LoseWindow/Coins 1000
tap LoseWindow/Buy
until-hidden LoseWindow 20
expect-text StepsCounter 5
expect-text CoinCounter 100
swipe 0,2:R
swipe 5,2:D
swipe 5,1:R
swipe 6,1:D
until-visible WinWindow/Next 10
dump
)",
                    {"--level", "50"});
    ExpectEveryStepHeld(run, 20);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back()["level"]["won"], true) << run.lines.back()["level"];
    EXPECT_EQ(run.lines.back()["level"]["steps"], 10) << "six lost steps and four of the bought five";
    const Ledger ledger = CoinLedger();
    ASSERT_GE(ledger.size(), 2u) << "the first login's grant, then the purchase";
    EXPECT_EQ(ledger[0], (std::pair<std::int64_t, std::int64_t>{1000, 1000}));
    EXPECT_EQ(ledger[1], (std::pair<std::int64_t, std::int64_t>{-900, 100})) << "one charge of 900";
    for (std::size_t i = 2; i < ledger.size(); ++i) {
        EXPECT_GT(ledger[i].first, 0) << "after the purchase only the win's reward, never a second charge";
    }
}

TEST_F(LevelOutcomeDriveTest, WithTooFewCoinsBuyOpensTheStoreAndGivingUpSpendsOneEnergy) {
    Run run = Drive(std::string(SIX_WASTED_STEPS) + R"(expect-text LoseWindow/Coins 500
expect-text LoseWindow/Energy 5
tap LoseWindow/Buy
until-visible StoreView/Close 5
tap StoreView/Close
tap LoseWindow/Lose
expect-text LoseWindow Level lost
wait 2
expect-text LoseWindow/Energy 4
tap Exit
until-scene Map 10
expect-text EnergyCounter 4
expect-text CoinCounter 500
)",
                    {"--level", "50"});
    ExpectEveryStepHeld(run, 22);
    const Ledger ledger = CoinLedger();
    EXPECT_EQ(ledger, (Ledger{{500, 500}})) << "nothing was charged";
}

TEST_F(LevelOutcomeDriveTest, ThePauseWindowsExitSpendsOneEnergyAndGoesBackToTheMap) {
    SaveProfile(5);
    Run run = Drive(std::string(PAUSED_ON_LEVEL_50) + R"(until-visible PauseWindow/Exit 5
expect-text PauseWindow/Energy 5
expect-text EnergyCounter 5
tap PauseWindow/Exit
until-scene Map 10
expect-text EnergyCounter 4
)");
    ExpectEveryStepHeld(run, 14);
}

TEST_F(LevelOutcomeDriveTest, RestartSpendsOneEnergyAndWithNoneLeftAsksForEnergyInstead) {
    SaveProfile(1);
    Run run = Drive(std::string(PAUSED_ON_LEVEL_50) + R"(until-visible PauseWindow 5
tap Restart
until-hidden PauseWindow 10
until-visible StepsCounter 10
expect-text EnergyCounter 0
dump
tap Pause
until-visible PauseWindow 5
tap Restart
until-visible NotEnoughEnergyWindow 5
expect-scene LevelTemplate
)");
    ExpectEveryStepHeld(run, 19);
    ASSERT_GE(run.lines.size(), 14u);
    EXPECT_EQ(run.lines[13]["level"]["steps"], 0) << "the restarted level starts anew: " << run.lines[13];
}

} // namespace
