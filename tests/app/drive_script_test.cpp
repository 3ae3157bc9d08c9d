/*
 * Pins down the text format that ParseDriveScript accepts, without starting the game. One test
 * feeds it a script using fifteen steps and checks the kind, arguments and source line that come
 * back in order. The other feeds it broken scripts one by one and compares the whole error
 * message, so the wording is part of the contract. The drive tests depend on both halves: their
 * scripts go through this format, and a malformed one is reported with these messages.
 */
#include "app/oozeway/drive_script.h"

#include <gtest/gtest.h>

namespace {

using Oozeway::App::DRIVE_WAIT_SECONDS;
using Oozeway::App::DriveStep;
using Oozeway::App::ParseDriveScript;
using Kind = DriveStep::Kind;

TEST(DriveScriptTest, ReadsEveryStepWithItsArguments) {
    auto steps = ParseDriveScript(R"(# comments and blank lines are skipped

  wait 1.5
until-scene Map
until-scene LevelTemplate 5
until-visible LevelStartPopup/Play 2.5
until-hidden LoseWindow
tap Level1
tap-if RateWindow/Later
tap-at 360 1280
swipe 0,4:R
back
expect-text EnergyCounter 15 # of 15
expect-scene Map
shot out/map 1.png
dump
advance-clock 0.5
)");
    ASSERT_TRUE(steps) << steps.ErrorMessage();
    const std::vector<DriveStep>& s = steps.Value();
    // Has to stop the test on a mismatch, because the loop below indexes the fifteen entries of
    // kinds by the size of s.
    ASSERT_EQ(s.size(), 15u);
    const Kind kinds[] = {Kind::Wait,        Kind::UntilScene, Kind::UntilScene,  Kind::UntilVisible,
                          Kind::UntilHidden, Kind::Tap,        Kind::TapIf,       Kind::TapAt,
                          Kind::Swipe,       Kind::Back,       Kind::ExpectText,  Kind::ExpectScene,
                          Kind::Shot,        Kind::Dump,       Kind::AdvanceClock};
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].kind, kinds[i]) << s[i].text;
    }
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].text, "wait 1.5");
    EXPECT_DOUBLE_EQ(s[0].amount, 1.5);
    EXPECT_EQ(s[1].target, "Map");
    // This until-scene gives no timeout, so the parser fills in the default; the next step gives 5
    // and keeps it.
    EXPECT_DOUBLE_EQ(s[1].amount, DRIVE_WAIT_SECONDS);
    EXPECT_DOUBLE_EQ(s[2].amount, 5);
    EXPECT_EQ(s[3].target, "LevelStartPopup/Play");
    EXPECT_DOUBLE_EQ(s[3].amount, 2.5);
    EXPECT_EQ(s[4].target, "LoseWindow");
    EXPECT_DOUBLE_EQ(s[4].amount, DRIVE_WAIT_SECONDS);
    EXPECT_EQ(s[5].target, "Level1");
    EXPECT_EQ(s[6].target, "RateWindow/Later");
    EXPECT_EQ(s[7].point, (Platform::Vector2{360, 1280}));
    EXPECT_EQ(s[8].swipe.cell, (Oozeway::Helpers::IntVector2{0, 4}));
    EXPECT_EQ(s[8].swipe.direction, Platform::Vector2::Right());
    EXPECT_EQ(s[10].target, "EnergyCounter");
    // A # that does not start the line belongs to the text and opens no comment.
    EXPECT_EQ(s[10].expected, "15 # of 15") << "the text is the rest of the line";
    // The space in the file name survives, so the path is also taken from the rest of the line.
    EXPECT_EQ(s[12].target, "out/map 1.png");
    EXPECT_DOUBLE_EQ(s[14].amount, 0.5);
}

TEST(DriveScriptTest, AMalformedLineIsNamedWithWhatTheStepNeeds) {
    const std::pair<const char*, const char*> cases[] = {
        {"dump\ntapp Level1", "line 2: unknown step 'tapp'"},
        {"wait", "line 1: wait needs a number of seconds"},
        {"wait -1", "line 1: wait needs a number of seconds"},
        {"wait 1s", "line 1: wait needs a number of seconds"},
        {"until-scene", "line 1: until-scene needs a scene name and may take a timeout in seconds"},
        {"until-visible Popup 0", "line 1: until-visible needs a timeout above 0 seconds"},
        {"until-visible Popup soon", "line 1: until-visible needs a timeout above 0 seconds"},
        {"\n\ntap Level 1", "line 3: tap needs one widget id"},
        {"tap-if", "line 1: tap-if needs one widget id"},
        {"tap-at 721 10", "line 1: tap-at needs X Y in logical pixels (0-720, 0-1280, y down)"},
        {"tap-at 10", "line 1: tap-at needs X Y in logical pixels (0-720, 0-1280, y down)"},
        {"swipe 0,4:X", "line 1: swipe '0,4:X': the direction is one of U, D, L, R"},
        {"swipe undo", "line 1: swipe needs a swipe X,Y:D with D one of U, D, L, R"},
        {"swipe 0,4:R 1,1:U", "line 1: swipe needs one swipe X,Y:D"},
        {"back now", "line 1: back takes nothing after it"},
        {"expect-text Counter", "line 1: expect-text needs a widget id and the text it shows"},
        {"expect-scene", "line 1: expect-scene needs one scene name"},
        {"shot map.jpg", "line 1: shot needs a picture file ending in .png"},
        {"dump all", "line 1: dump takes nothing after it"},
        {"advance-clock", "line 1: advance-clock needs a number of hours"},
    };
    for (const auto& [script, error] : cases) {
        auto steps = ParseDriveScript(script);
        // A script that parses after all ends the test here, since there would be no error to
        // compare.
        ASSERT_FALSE(steps) << script;
        EXPECT_EQ(steps.ErrorMessage(), error) << script;
    }
}

} // namespace
