/*
 * Plays scripted sessions of the game and checks what the ads leave on the screen and in the
 * backend's database. Each test hands Drive a script of one command per line and requires that
 * every step held. It then looks at the JSON dumps which the script's dump commands put into the
 * output, or opens backend.sqlite3 in the test's directory once the run is over. The scripts
 * depend on timing: their waits are chosen to fall on one side or the other of the moment an ad
 * can be closed or pays.
 */
#include "backend/storage/sqlite_store.h"
#include "tests/app/drive_fixture.h"

#include <algorithm>
#include <map>
#include <sqlite3.h>

// The sandbox ads as a player meets them, through the UI driver: the banner's strip on every screen,
// the interstitial after every third level, and the store's rewarded video credited on the backend.
namespace {

using nlohmann::json;

// Rectangles are [x, y, width, height]. The comparisons are strict, so rectangles that only touch
// do not overlap: [0,0,10,5] and [10,0,4,5] fail on 10 < 10.
bool Overlap(const json& a, const json& b) {
    auto x = [](const json& r, int i) { return r[i].get<double>(); };
    return x(a, 0) < x(b, 0) + x(b, 2) && x(b, 0) < x(a, 0) + x(a, 2) && x(a, 1) < x(b, 1) + x(b, 3) &&
           x(b, 1) < x(a, 1) + x(a, 3);
}

/// Every widget of a dump that lies over the banner, other than the banner's own parts; the banner
/// must be there.
std::vector<std::string> UnderTheBanner(const json& dump) {
    // Points into `dump` rather than copying. It stays null when no banner is found; the
    // expectation below then fails without stopping, and the null test in the second loop keeps
    // the result empty.
    const json* banner = nullptr;
    for (const auto& widget : dump["widgets"]) {
        if (widget["id"] == "AdBanner") {
            banner = &widget;
        }
    }
    EXPECT_NE(banner, nullptr) << dump;
    std::vector<std::string> covered;
    for (const auto& widget : dump["widgets"]) {
        std::string id = widget["id"];
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: it leaves out "AdBanner" itself and ids such as "AdBanner/...".
        if (banner && id.rfind("AdBanner", 0) != 0 && Overlap(widget["rect"], (*banner)["rect"])) {
            covered.push_back(id);
        }
    }
    return covered;
}

// Picks the output lines that carry "widgets" and keeps their order, so entry 0 belongs to the
// script's first dump command, entry 1 to the second.
std::vector<json> Dumps(const DriveTest::Run& run) {
    std::vector<json> dumps;
    std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(dumps),
                 [](const json& line) { return line.contains("widgets"); });
    return dumps;
}

void ExpectEveryStepHeld(const DriveTest::Run& run) {
    // A failed assertion leaves only this helper, not the test that called it. The tests therefore
    // check the number of dumps themselves before they index into them.
    ASSERT_EQ(run.code, 0) << run.err;
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
}

/// The coins and the rewarded-video ledger rows of the only player in the game's own backend.
struct Ledger {
    std::int64_t coins = 0;
    int videos = 0;
};

Ledger ReadLedger(const std::filesystem::path& dataDir) {
    auto store = Oozeway::Backend::SqliteStore::Open({(dataDir / "backend.sqlite3").string()});
    EXPECT_TRUE(store) << store.ErrorMessage();
    Ledger ledger;
    // The expectation above records a failure but goes on, so this return is what keeps Value()
    // from being called on a store that did not open.
    if (!store) {
        return ledger;
    }
    auto entries = store.Value()->ReadLedger(1);
    EXPECT_TRUE(entries) << entries.ErrorMessage();
    // A failed read is replaced by an empty list: the loop is skipped and the zeros are returned
    // beside the failure already recorded.
    for (const auto& entry : entries ? entries.Value() : std::vector<Oozeway::Backend::LedgerEntry>{}) {
        // Each row overwrites the balance, so `coins` ends as the balance after the last row read;
        // this relies on the rows coming oldest first.
        ledger.coins = entry.balanceAfter;
        ledger.videos += entry.reason.rfind("rewardedVideo", 0) == 0 ? 1 : 0;
    }
    return ledger;
}

/// The energy videos the game's own backend has credited: its claims for "Energy".
int EnergyClaims(const std::filesystem::path& dataDir) {
    sqlite3* db = nullptr;
    // Stays -1 when the database cannot be opened or queried, so a failed read is not mistaken for
    // a count of 0 claims.
    int count = -1;
    // Read-only, without the create flag: a missing database is an error here instead of a new
    // empty file.
    if (sqlite3_open_v2((dataDir / "backend.sqlite3").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM ad_reward_claims WHERE custom_data = 'Energy'", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int(statement, 0);
        }
        // Finalizing a null statement does nothing, so this also holds after a failed prepare.
        sqlite3_finalize(statement);
    }
    // Outside the condition because SQLite usually hands out a handle even when opening fails, and
    // that handle has to be closed too.
    sqlite3_close(db);
    return count;
}

TEST_F(DriveTest, TheBannerStripCoversNothingOnTheMapOrInALevel) {
    // The three dumps are taken on the map, in the tutorial and in the level, the same order as
    // the names in `where` below.
    Run run = Drive("until-scene Map 60\n"
                    "until-visible AdBanner 5\n"
                    "expect-text AdBanner Test ad\n"
                    "dump\n"
                    "tap Level1\n"
                    "until-visible LevelStartPopup/Play 5\n"
                    "tap LevelStartPopup/Play\n"
                    "until-visible Tutorial/Skip 10\n"
                    "dump\n"
                    "tap Tutorial/Skip\n"
                    "until-scene LevelTemplate 10\n"
                    "until-visible Field 5\n"
                    "dump\n");
    ExpectEveryStepHeld(run);
    auto dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 3u);
    const char* where[] = {"the map", "the tutorial", "the level"};
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the ids of the covered widgets.
        EXPECT_EQ(UnderTheBanner(dumps[i]), std::vector<std::string>{}) << where[i];
    }
}

TEST_F(DriveTest, NextAfterLevelThreeShowsTheInterstitialAndAfterLevelFourDoesNot) {
    // The first dump comes about 1 s after the interstitial appears, before its close control is
    // due at 3 s. The further 2.5 s bring the total to about 3.5 s, so the tap on the control
    // finds it there.
    Run third = Drive("until-visible AdBanner 5\n"
                      "swipe 3,5:R\nswipe 6,5:D\nswipe 6,4:R\n"
                      "until-visible WinWindow/Next 10\n"
                      "tap WinWindow/Next\n"
                      "until-visible AdInterstitial 5\n"
                      "wait 1\n"
                      "dump\n"
                      "wait 2.5\n"
                      "tap AdInterstitial/Close\n"
                      "until-scene Map 10\n"
                      "wait 1\n"
                      "dump\n",
                      {"--level", "3"});
    ExpectEveryStepHeld(third);
    auto dumps = Dumps(third);
    ASSERT_EQ(dumps.size(), 2u);
    auto ids = [](const json& dump) {
        std::vector<std::string> found;
        for (const auto& widget : dump["widgets"]) {
            found.push_back(widget["id"]);
        }
        return found;
    };
    auto early = ids(dumps[0]);
    // Counts whole ids, so the interstitial itself may be in this dump; only its close control
    // must be missing.
    EXPECT_EQ(std::count(early.begin(), early.end(), "AdInterstitial/Close"), 0)
        << "the close control waits 3 s";
    auto after = ids(dumps[1]);
    EXPECT_EQ(std::count(after.begin(), after.end(), "AdInterstitial"), 0) << "closed for good";

    // Here the script goes from Next straight to the map with no ad to close. The 1 s wait before
    // the dump gives an interstitial that comes up late the chance to be seen.
    Run fourth = Drive("until-visible AdBanner 5\n"
                       "swipe 0,0:U\nswipe 0,1:R\nswipe 3,1:U\n"
                       "until-visible WinWindow/Next 10\n"
                       "tap WinWindow/Next\n"
                       "until-scene Map 10\n"
                       "wait 1\n"
                       "dump\n",
                       {"--level", "4"});
    ExpectEveryStepHeld(fourth);
    auto fourthDumps = Dumps(fourth);
    ASSERT_EQ(fourthDumps.size(), 1u);
    auto map = ids(fourthDumps[0]);
    EXPECT_EQ(std::count(map.begin(), map.end(), "AdInterstitial"), 0);
}

// Level 50 is lost on its 6 steps, and the 500 coins of a fresh player do not buy more: the store opens.
constexpr const char* OPEN_THE_STORE = "swipe 3,2:R\nswipe 5,2:L\nswipe 0,2:R\nswipe 5,2:L\nswipe 0,2:R\n"
                                       "swipe 5,2:L\n"
                                       "until-visible LoseWindow/Buy 5\n"
                                       "wait 1\n"
                                       "tap LoseWindow/Buy\n"
                                       "until-visible StoreView 5\n";

TEST_F(DriveTest, TheStoresVideoWatchedToItsEndCreditsThreeHundredCoinsOnTheBackendClosedEarlyNone) {
    // The first video is closed after about 2 s, before its reward is earned. The second runs for
    // 5.5 s, and its countdown must read "Reward earned" before it is closed, so just one of the
    // two may pay.
    Run run = Drive(std::string(OPEN_THE_STORE) + "until-visible AdsButton 5\n"
                                                  "expect-text AdsButton 300\n"
                                                  "tap AdsButton\n"
                                                  "until-visible AdRewarded/Close 5\n"
                                                  "wait 2\n"
                                                  "tap AdRewarded/Close\n"
                                                  "wait 1\n"
                                                  // the next video has loaded meanwhile
                                                  "until-visible AdsButton 5\n"
                                                  "tap AdsButton\n"
                                                  "until-visible AdRewarded 5\n"
                                                  "wait 5.5\n"
                                                  "expect-text AdRewarded/Countdown Reward earned\n"
                                                  "tap AdRewarded/Close\n"
                                                  "wait 2\n",
                    {"--level", "50"});
    ExpectEveryStepHeld(run);
    Ledger ledger = ReadLedger(directory);
    EXPECT_EQ(ledger.videos, 1) << "the video closed early paid nothing";
    // The 500 coins of a fresh player plus one reward of 300; had both videos paid, it would be
    // 1100.
    EXPECT_EQ(ledger.coins, 800);
}

TEST_F(DriveTest, WithoutEnergyTheWindowsVideoGivesFiveEnergyOnceTheBackendConfirmedIt) {
    std::string script = OpenNotEnoughEnergyWindow();
    // The dump is taken before the tap, while the window's controls are still on screen for the
    // overlap check. The counter is read 2 s after closing, which leaves the backend time to
    // confirm.
    script += "until-visible NotEnoughEnergyWindow/WatchAd 5\n"
              "expect-text NotEnoughEnergyWindow/WatchAd Watch +5\n"
              "dump\n"
              "tap NotEnoughEnergyWindow/WatchAd\n"
              "until-visible AdRewarded 5\n"
              "wait 5.5\n"
              "expect-text AdRewarded/Countdown Reward earned\n"
              "tap AdRewarded/Close\n"
              "wait 2\n"
              "expect-text EnergyCounter 5\n";
    Run run = Drive(script);
    ExpectEveryStepHeld(run);
    auto dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 1u);
    std::map<std::string, json> rects;
    for (const auto& widget : dumps[0]["widgets"]) {
        rects[widget["id"]] = widget["rect"];
    }
    // Checked before use because operator[] on the map would add a null entry for a missing id,
    // and Overlap cannot read a rectangle from that.
    ASSERT_TRUE(rects.count("NotEnoughEnergyWindow/WatchAd")) << dumps[0];
    for (const char* other : {"NotEnoughEnergyWindow/Buy", "NotEnoughEnergyWindow/Close"}) {
        ASSERT_TRUE(rects.count(other)) << other;
        EXPECT_FALSE(Overlap(rects["NotEnoughEnergyWindow/WatchAd"], rects[other])) << other;
    }
    EXPECT_EQ(EnergyClaims(directory), 1) << "the energy came through the backend's rewardedVideo";
    // Energy claims and coin rewards are recorded apart: the claim is counted in ad_reward_claims,
    // while the ledger must hold no row whose reason starts with "rewardedVideo".
    EXPECT_EQ(ReadLedger(directory).videos, 0) << "an energy video pays no coins";
}

TEST_F(DriveTest, AdsThatFailToLoadOrAreSlowLeaveTheGameAsItIsWithoutTheirControls) {
    for (const char* mode : {"fail", "slow"}) {
        SCOPED_TRACE(mode);
        // Both modes run in one test, so the directory is emptied to let the second start with a
        // fresh player too; the script counts on 500 coins being too few to buy more steps.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        // The dump waits 2 s in the open store, where the video button would otherwise appear. The
        // steps after it leave the store, the lost level and the field, which shows that play goes
        // on without ads.
        Run run = Drive(std::string("until-visible Field 10\n") + OPEN_THE_STORE +
                            "wait 2\n"
                            "dump\n"
                            "tap StoreView/Close\n"
                            "tap LoseWindow/Lose\n"
                            "tap Exit\n"
                            "until-scene Map 10\n",
                        {"--level", "50", "--ads", mode});
        ExpectEveryStepHeld(run);
        auto dumps = Dumps(run);
        ASSERT_EQ(dumps.size(), 1u);
        for (const auto& widget : dumps[0]["widgets"]) {
            std::string id = widget["id"];
            // The prefix "Ad" takes in the banner, the interstitial, the rewarded video and the
            // store's AdsButton at once.
            EXPECT_TRUE(id.rfind("Ad", 0) != 0) << id << " without a loaded ad";
        }
    }
}

} // namespace
