/*
 * Plays scripted runs of the game and checks what real-money and coin purchases do to the coin and
 * energy counters. A script is plain text with one step a line; Drive plays it and returns the
 * exit code, one reply for each step and the error output, which ExpectAllHeld then judges. Later
 * runs in a test start the game again on what the earlier ones left behind, so the order of the
 * Drive calls matters. The amounts follow from the 500 coins a new player holds.
 */
#include "tests/app/drive_fixture.h"

namespace {

/// Every step of the run held, and the game exited 0.
void ExpectAllHeld(const DriveTest::Run& run) {
    EXPECT_EQ(run.code, 0) << run.err;
    // EXPECT does not end the test, so one run reports all its failed steps, each printed whole.
    for (const auto& line : run.lines) {
        EXPECT_EQ(line["ok"], true) << line;
    }
}

/// A fresh player on the map with the store open.
const char* const OPEN_STORE = "until-scene Map 60\n"
                               "tap-if RateWindow/Later\n"
                               "tap Store\n"
                               "until-visible Pack_coins500 10\n";

/// The coins the backend holds, as a new start loads them onto the map.
const char* const COINS_ON_NEXT_START = "until-scene Map 60\nwait 1\nexpect-text CoinCounter ";

// Both outcomes share one run so that the decline is measured against a balance already changed:
// 500 + 500 = 1000 after the approval, and still 1000 after the 250 pack is declined.
TEST_F(DriveTest, CoinsBoughtThroughTheSandboxSheetArriveOnceAndADeclineChangesNothing) {
    Run bought = Drive(std::string(OPEN_STORE) + "expect-text Pack_coins500 €3.99\n"
                                                 "expect-text StoreView/Coins 500\n"
                                                 "tap Pack_coins500\n"
                                                 "until-visible SandboxPay 10\n"
                                                 "expect-text SandboxPay €3.99\n"
                                                 "tap SandboxPay/Approve\n"
                                                 "wait 2\n"
                                                 "expect-text CoinCounter 1000\n"
                                                 "tap Store\n"
                                                 "until-visible Pack_coins250 10\n"
                                                 "tap Pack_coins250\n"
                                                 "tap SandboxPay/Decline\n"
                                                 "wait 2\n"
                                                 "expect-text StoreView/Coins 1000\n"
                                                 "tap StoreView/Close\n"
                                                 "expect-text CoinCounter 1000\n");
    ExpectAllHeld(bought);
    // The analytics events are looked for in the error output, where the game logs them; npos
    // would mean the event was not logged.
    EXPECT_NE(bought.err.find("Analytics: Purchase_success"), std::string::npos) << bought.err;
    EXPECT_NE(bought.err.find("Analytics: Purchase_cancelled"), std::string::npos) << bought.err;
    // A fresh start shows the stored balance and not the first run's display. A pack credited
    // twice would read 1500 here.
    ExpectAllHeld(Drive(std::string(COINS_ON_NEXT_START) + "1000\n"));
}

TEST_F(DriveTest, APaymentLeftForLaterIsOfferedAtTheNextStartAndCreditedOnce) {
    ExpectAllHeld(Drive(std::string(OPEN_STORE) + "tap Pack_coins500\n"
                                                  "tap SandboxPay/Later\n"
                                                  "wait 2\n"
                                                  "expect-text StoreView/Coins 500\n"));
    // The next start offers the waiting order on the sheet again, over whatever screen is up.
    ExpectAllHeld(Drive("until-visible SandboxPay/Approve 60\n"
                        "tap SandboxPay/Approve\n"
                        "until-scene Map 60\n"
                        "tap-if RateWindow/Later\n"
                        "wait 2\n"
                        "expect-text CoinCounter 1000\n"));
    // The third start proves that the approved order is finished: the balance stays at 1000 and
    // does not grow again.
    ExpectAllHeld(Drive(std::string(COINS_ON_NEXT_START) + "1000\n"));
}

TEST_F(DriveTest, WithoutEnergyTheWindowSellsThreeForNineHundredCoinsOrOpensTheStore) {
    // The fixture's script ends with the window open, and the steps appended here carry on from
    // that screen.
    std::string script = OpenNotEnoughEnergyWindow();
    script += "until-visible NotEnoughEnergyWindow/Buy 5\n"
              "expect-text NotEnoughEnergyWindow 900\n"
              // 500 coins do not pay 900: the store opens and nothing is charged.
              "tap NotEnoughEnergyWindow/Buy\n"
              "until-visible StoreView 5\n"
              "expect-text StoreView/Coins 500\n"
              "tap Pack_coins500\n"
              "tap SandboxPay/Approve\n"
              "wait 2\n"
              "expect-text CoinCounter 1000\n"
              "tap LevelStartPopup/Play\n"
              "until-visible NotEnoughEnergyWindow/Buy 5\n"
              "tap NotEnoughEnergyWindow/Buy\n"
              "until-scene LevelTemplate 20\n"
              "expect-text EnergyCounter 3\n"
              "expect-text CoinCounter 100\n";
    // The coins go 500, then 1000 with the pack, then 1000 - 900 = 100 after the second Buy, which
    // also starts the level with 3 energy.
    Run run = Drive(script);
    ExpectAllHeld(run);
    EXPECT_NE(run.err.find("Analytics: Spend_vitualy_currency Value=900 Type=Energy"), std::string::npos);
    // COINS_ON_NEXT_START ends in the middle of a step, so the text added must begin with the
    // amount and a line break before another step can follow.
    ExpectAllHeld(Drive(std::string(COINS_ON_NEXT_START) + "100\nexpect-text EnergyCounter 3\n"));
}

} // namespace
