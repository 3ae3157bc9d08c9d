// "levelComplete" pays by what the played moves earn when the service replays them on the level's rules.
#include "backend/service/economy_rules.h"
#include "platform/backend/backend_error_code.h"
#include "rules/level_design.h"
#include "tests/backend/support/test_backend.h"
#include "tools/solver/endless_level.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;
using Rules::ItemKind;
using Rules::LevelItem;
using Slime = Logic::Slimes::SlimeColor;

constexpr int REFUSED = static_cast<int>(ErrorCode::ReplayRefused);

// A field of its own for the award rule: the slime at (0, 0) reaches its sweet in the top right corner
// up and then right past no star ("0,0:U 0,8:R", 0 stars), or right and then up past four
// ("0,0:R 7,0:U"; two on each slide); a field may hold more stars than the three a level is rated by.
std::string CornerLevel(int steps = 0, float time = 0) {
    const auto item = [](ItemKind kind, Helpers::IntVector2 cell) {
        LevelItem placed;
        placed.kind = kind;
        placed.color = Slime::Green;
        placed.cell = cell;
        return placed;
    };
    Rules::LevelDesign design;
    design.steps = steps;
    design.time = time;
    design.items = {item(ItemKind::Slime, {0, 0}), item(ItemKind::Exit, {7, 8}),
                    item(ItemKind::Star, {2, 0}),  item(ItemKind::Star, {4, 0}),
                    item(ItemKind::Star, {7, 4}),  item(ItemKind::Star, {7, 6})};
    return Rules::WriteLevelFile(design);
}

constexpr const char* NO_STARS = "0,0:U 0,8:R";
constexpr const char* FOUR_STARS = "0,0:R 7,0:U";
// Two stars collected on the way right stay collected when the swipe is undone.
constexpr const char* TWO_STARS_AND_UNDO = "0,0:R undo 0,0:U 0,8:R";

class backendLevelReplay : public ::testing::Test {
protected:
    HttpReply Claim(const std::string& ticket, const json& parameter, const std::string& key = {}) {
        return api.Post("/api/v1/functions/execute",
                        json{{"FunctionName", "levelComplete"}, {"FunctionParameter", parameter}}, ticket,
                        key);
    }

    // Level 1 the corner level, levels 2 to 5 the same with limits, level 6 a shipped level; no level 7.
    TestBackend backend{{{"Level1.json", CornerLevel()},
                         {"Level2.json", CornerLevel(1)},
                         {"Level3.json", CornerLevel(2)},
                         {"Level4.json", CornerLevel(0, 1.0f)},
                         {"Level5.json", CornerLevel(0, 2.0f)},
                         {"Level6.json", DefaultLevels().at("Level6.json")}}};
    Api api{backend.BaseUrl()};
};

TEST_F(backendLevelReplay, PaysByTheStarsTheMovesEarnCappedAtThree) {
    auto ticket = api.Login("device-corner");
    struct Win {
        const char* moves;
        int claimedStars;
        int paidStars;
        int award;
    };
    const std::vector<Win> wins = {
        {NO_STARS, 0, 0, 10},           // first win, 0 stars
        {TWO_STARS_AND_UNDO, 3, 2, 20}, // claims three, the moves earn two: 0 → 2 pays the difference
        {FOUR_STARS, 3, 3, 10},         // four stars on the field rate as three: 2 → 3
        {FOUR_STARS, 3, 3, 2},          // a replay without more stars
        {NO_STARS, 3, 0, 2},            // claims three with none earned: still only a replay award
    };
    std::int64_t expected = 500;
    for (const Win& win : wins) {
        SCOPED_TRACE(win.moves);
        auto reply = Claim(ticket, WinParameter(1, win.claimedStars, 2, win.moves));
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body["FunctionResult"], (json{{"Currency", win.award}, {"Stars", win.paidStars}}));
        expected += win.award;
        EXPECT_EQ(api.Coins(ticket), expected);
    }
}

TEST_F(backendLevelReplay, AClaimTheReplayDoesNotWinPaysNothingAndKeepsTheFirstWinOpen) {
    auto ticket = api.Login("device-refused");
    struct Refusal {
        const char* what;
        json parameter;
        const char* message;
    };
    const std::vector<Refusal> refusals = {
        {"moves that stop short of the win", WinParameter(1, 0, 1, "0,0:U"), "end before the level is won"},
        {"a swipe where no slime stands", WinParameter(1, 0, 2, "0,0:U 3,3:R"), "no slime that can move"},
        {"a swipe after the win", WinParameter(1, 0, 2, "0,0:U 0,8:R 7,8:D"), "after the level was won"},
        {"an undo with nothing to undo", WinParameter(1, 0, 2, "undo 0,0:U 0,8:R"), "no step to undo"},
        {"an item that is no move", WinParameter(1, 0, 2, "0,0:U jump 0,8:R"), "'jump'"},
        {"steps that differ from the moves'", WinParameter(1, 0, 3, NO_STARS),
         "in 2 steps, not the 3 claimed"},
        {"the step limit reached before the win", WinParameter(2, 3, 2, FOUR_STARS), "step limit of 1"},
        {"slides longer than the time limit", WinParameter(4, 3, 2, FOUR_STARS), "time limit of 1 s"},
        {"the moves of another level",
         WinParameter(6, 3, CertifiedOptimal(5).steps, CertifiedOptimal(5).moves), "do not win level 6"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        auto reply = Claim(ticket, refusal.parameter);
        EXPECT_EQ(reply.status, 400) << reply.text;
        EXPECT_EQ(reply.Error(), REFUSED);
        EXPECT_NE(reply.body.value("ErrorMessage", "").find(refusal.message), std::string::npos)
            << reply.text;
        EXPECT_NE(reply.body.value("ErrorMessage", "").find("nothing was paid"), std::string::npos);
    }
    EXPECT_EQ(api.Coins(ticket), 500);
    // The same levels won by their moves: the first wins are still first wins.
    EXPECT_EQ(Claim(ticket, WinParameter(1, 0, 2, NO_STARS)).body["FunctionResult"]["Currency"], 10);
    EXPECT_EQ(Claim(ticket, WinParameter(3, 3, 2, FOUR_STARS)).body["FunctionResult"]["Currency"], 40)
        << "a step limit of 2 lets the second step win";
    EXPECT_EQ(Claim(ticket, WinParameter(5, 3, 2, FOUR_STARS)).body["FunctionResult"]["Currency"], 40)
        << "1.13 s of slides fit a limit of 2 s";
    EXPECT_EQ(Claim(ticket, WinParameter(CertifiedThreeStars(6), 3)).body["FunctionResult"]["Currency"], 40);
    EXPECT_EQ(api.Coins(ticket), 500 + 10 + 40 + 40 + 40);
}

TEST_F(backendLevelReplay, AClaimWithoutMovesOrForALevelTheServiceLacksIsRefused) {
    auto ticket = api.Login("device-missing");
    json noMoves = WinParameter(1, 0, 2, NO_STARS);
    noMoves.erase("Moves");
    auto refused = Claim(ticket, noMoves);
    EXPECT_EQ(refused.Error(), static_cast<int>(ErrorCode::InvalidParameter));
    EXPECT_NE(refused.text.find("Moves"), std::string::npos) << refused.text;
    auto missing = Claim(ticket, WinParameter(7, 3, 2, FOUR_STARS));
    EXPECT_EQ(missing.status, 404) << missing.text;
    EXPECT_EQ(missing.Error(), static_cast<int>(ErrorCode::ContentNotFound));
    EXPECT_EQ(api.Coins(ticket), 500);
}

TEST_F(backendLevelReplay, ARefusedClaimDoesNotUseUpItsKey) {
    auto ticket = api.Login("device-key");
    EXPECT_EQ(Claim(ticket, WinParameter(1, 0, 3, NO_STARS), "win-1").Error(), REFUSED);
    auto paid = Claim(ticket, WinParameter(1, 0, 2, NO_STARS), "win-1");
    EXPECT_EQ(paid.status, 200) << paid.text;
    EXPECT_FALSE(paid.replayed);
    EXPECT_EQ(api.Coins(ticket), 510);
}

// Every shipped level's certified solutions win on the service's copy of its file.
struct ShippedCase {
    int level;
    bool threeStars;
};

class backendShippedReplay : public ::testing::TestWithParam<ShippedCase> {
protected:
    static void SetUpTestSuite() { backend = new TestBackend(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    static TestBackend* backend;
};

TestBackend* backendShippedReplay::backend = nullptr;

TEST_P(backendShippedReplay, TheCertifiedSolutionIsPaidItsStars) {
    const ShippedCase c = GetParam();
    const CertifiedWin win = c.threeStars ? CertifiedThreeStars(c.level) : CertifiedOptimal(c.level);
    Api api(backend->BaseUrl());
    auto ticket = api.Login(fmt::format("device-shipped-{0}-{1}", c.level, c.threeStars));
    auto reply = api.Post(
        "/api/v1/functions/execute",
        json{{"FunctionName", "levelComplete"}, {"FunctionParameter", WinParameter(win, 3)}}, ticket);
    ASSERT_EQ(reply.status, 200) << win.moves << ": " << reply.text;
    const int stars = reply.body["FunctionResult"]["Stars"].get<int>();
    if (c.threeStars) {
        EXPECT_EQ(stars, 3);
    }
    EXPECT_EQ(reply.body["FunctionResult"]["Currency"], FullAward(stars));
}

std::vector<ShippedCase> ShippedCases() {
    std::vector<ShippedCase> cases;
    for (int level = MIN_LEVEL; level < Tools::Solver::FIRST_ENDLESS_LEVEL; ++level) {
        cases.push_back({level, false});
        cases.push_back({level, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Certificates, backendShippedReplay, ::testing::ValuesIn(ShippedCases()),
                         [](const ::testing::TestParamInfo<ShippedCase>& info) {
                             return fmt::format("Level{0}{1}", info.param.level,
                                                info.param.threeStars ? "ThreeStars" : "Optimal");
                         });

} // namespace
} // namespace Oozeway::Backend::Testing
