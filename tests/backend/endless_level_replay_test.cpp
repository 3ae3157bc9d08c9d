// "levelComplete" pays an endless level by replaying the moves on the level the player's id and the number
// derive, as the game derived the level it showed.
#include "backend/levels/stored_level_rules.h"
#include "backend/service/economy_rules.h"
#include "platform/backend/backend_error_code.h"
#include "rules/moves.h"
#include "tests/backend/support/test_backend.h"
#include "tools/solver/endless_level.h"
#include "tools/solver/endless_level_rules.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;
using Tools::Solver::EndlessLevel;
using Tools::Solver::EndlessLevelRules;
using Tools::Solver::FIRST_ENDLESS_LEVEL;

// The ticket proves who is calling; the id is what the player's endless levels are derived from,
// so the tests need both.
struct Player {
    std::string ticket;
    std::string playerId;
};

// Derives the player's level just as the service should and writes its solved moves as a claim.
// threeStars picks between the two solutions the analysis holds. If the level cannot be derived,
// the failure is recorded and an empty win comes back.
CertifiedWin EndlessWin(const std::string& playerId, std::int32_t number, bool threeStars) {
    auto level = EndlessLevel(playerId, number);
    EXPECT_TRUE(level.Ok()) << level.ErrorMessage();
    if (!level) {
        return {};
    }
    const auto& analysis = level.Value().analysis;
    const auto& solution = threeStars ? analysis.threeStars : analysis.optimal;
    return {number, Rules::FormatSwipes(analysis.board, solution.solution), solution.steps};
}

// Member order matters here: designedSeed must be running before rules can read its store, rules
// must exist before endless is given them, and endless must be up before api asks for its address.
// Destruction runs the other way, so the service goes before the store its rules read.
class backendEndlessReplay : public ::testing::Test {
protected:
    // The empty defaults turn a failed login into an empty Player, where reading a missing field
    // as a string would throw.
    Player Login(const std::string& deviceId) {
        auto reply = api.Post(
            "/api/v1/login/device",
            json{{"DeviceId", deviceId}, {"OS", "test"}, {"DeviceModel", "test"}, {"CreateAccount", true}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        return {reply.body.value("SessionTicket", ""), reply.body.value("PlayerId", "")};
    }

    HttpReply Claim(const Player& player, const CertifiedWin& win, int stars) {
        return api.Post(
            "/api/v1/functions/execute",
            json{{"FunctionName", "levelComplete"}, {"FunctionParameter", WinParameter(win, stars)}},
            player.ticket);
    }

    // The designed levels come from a seeded store of their own, since the rules are made before the
    // service that uses them; both hold the shipped levels.
    TestBackend designedSeed;
    std::shared_ptr<EndlessLevelRules> rules =
        std::make_shared<EndlessLevelRules>(std::make_shared<StoredLevelRules>(designedSeed.SharedStore()));
    // The lambda runs while the fixture is still being built; it may use rules because that member
    // is declared, and so initialised, earlier.
    TestBackend endless{DefaultLevels(), [this](ServerOptions& options) { options.levelRules = rules; }};
    Api api{endless.BaseUrl()};
};

TEST_F(backendEndlessReplay, TheSolutionOfThePlayersOwnEndlessLevelIsPaidLikeADesignedLevel) {
    const Player first = Login("device-endless-first");
    const Player other = Login("device-endless-other");
    ASSERT_FALSE(first.playerId.empty());
    ASSERT_NE(first.playerId, other.playerId);

    // The moves are kept in a variable because the other player claims with the very same ones
    // further down.
    const CertifiedWin threeStars = EndlessWin(first.playerId, FIRST_ENDLESS_LEVEL, true);
    auto paid = Claim(first, threeStars, 3);
    ASSERT_EQ(paid.status, 200) << paid.text;
    EXPECT_EQ(paid.body["FunctionResult"]["Stars"], 3);
    EXPECT_EQ(paid.body["FunctionResult"]["Currency"], FullAward(3));
    // The other solution of the same level, claimed with three stars again: the level is already
    // won, so it pays the replay award and not FullAward(3) a second time.
    auto replay = Claim(first, EndlessWin(first.playerId, FIRST_ENDLESS_LEVEL, false), 3);
    ASSERT_EQ(replay.status, 200) << replay.text;
    EXPECT_EQ(replay.body["FunctionResult"]["Currency"], REPLAY_AWARD) << "a replay pays as a designed one's";
    EXPECT_EQ(api.Coins(first.ticket), 500 + FullAward(3) + REPLAY_AWARD);

    // Another player's level 100 is another level: the first player's moves do not win it.
    auto firstLevel = EndlessLevel(first.playerId, FIRST_ENDLESS_LEVEL);
    auto otherLevel = EndlessLevel(other.playerId, FIRST_ENDLESS_LEVEL);
    ASSERT_TRUE(firstLevel.Ok() && otherLevel.Ok());
    // Were the two levels equal, the refusal below would prove nothing about whose level is used.
    ASSERT_NE(Rules::WriteLevelFile(firstLevel.Value().design),
              Rules::WriteLevelFile(otherLevel.Value().design));
    auto refused = Claim(other, threeStars, 3);
    EXPECT_EQ(refused.Error(), static_cast<int>(ErrorCode::ReplayRefused)) << refused.text;
    EXPECT_EQ(api.Coins(other.ticket), 500);

    // A designed level is still judged by the seed's file.
    auto designed = Claim(other, CertifiedOptimal(1), 3);
    ASSERT_EQ(designed.status, 200) << designed.text;
    EXPECT_GT(api.Coins(other.ticket), 500);
}

// A player without wins may claim DERIVED_LEVEL_LEAD levels past the last designed one. If the
// lead were 10, level 109 would be accepted and 110 refused; once 109 is won, 110 is accepted too.
TEST_F(backendEndlessReplay,
       ALevelBeyondThePlayersReachIsRefusedBeforeItIsDerivedAndTheReachMovesOnWithWins) {
    const Player player = Login("device-endless-reach");
    const std::int32_t last = FIRST_ENDLESS_LEVEL - 1 + DERIVED_LEVEL_LEAD;
    // Whatever the moves: the level is not derived to judge them.
    auto beyond = Claim(player, {last + 1, "0,0:R", 1}, 3);
    EXPECT_EQ(beyond.Error(), static_cast<int>(ErrorCode::ReplayRefused)) << beyond.text;
    // Wrong moves are refused with the same error code, so the text is what shows that the reach
    // was the reason.
    EXPECT_NE(beyond.text.find("beyond this player's reach"), std::string::npos) << beyond.text;

    auto within = Claim(player, EndlessWin(player.playerId, last, false), 3);
    ASSERT_EQ(within.status, 200) << within.text;
    // The level refused at the start, now with its real solution: the win just before is what lets
    // it in.
    auto next = Claim(player, EndlessWin(player.playerId, last + 1, false), 3);
    EXPECT_EQ(next.status, 200) << "a win moves the reach on: " << next.text;
    // One level more than the lead allows after the last win. With a lead of 10 and level 110 won,
    // this claims 121.
    auto far = Claim(player, {last + 1 + DERIVED_LEVEL_LEAD + 1, "0,0:R", 1}, 3);
    EXPECT_NE(far.text.find("beyond this player's reach"), std::string::npos) << far.text;
}

// Calls the rules directly, with no HTTP, and compares the returned pointers: equal pointers mean
// the same kept level, different ones a level derived separately.
TEST(backendEndlessLevelRules, DerivesEachPlayersLevelOnceWithinItsBoundAndLeavesDesignedLevelsToTheSeed) {
    TestBackend backend({{"Level1.json", DefaultLevels().at("Level1.json")}});
    auto designed = std::make_shared<StoredLevelRules>(backend.SharedStore());
    // Room for one derived level, so that a second player is enough to push the first one's out.
    EndlessLevelRules rules(designed, 1);

    auto one = rules.Find(1, "player-a");
    ASSERT_TRUE(one.Ok() && one.Value());
    EXPECT_EQ(one.Value(), designed->Find(1, "player-b").Value()) << "the designed level is every player's";
    auto missing = rules.Find(FIRST_ENDLESS_LEVEL - 1, "player-a");
    // A missing level is a success with a null value, so callers have to check both the result and
    // the pointer before use.
    ASSERT_TRUE(missing.Ok());
    EXPECT_EQ(missing.Value(), nullptr) << "a designed level the seed lacks is no level";

    auto first = rules.Find(FIRST_ENDLESS_LEVEL, "player-a");
    ASSERT_TRUE(first.Ok() && first.Value()) << (first ? "" : first.ErrorMessage());
    EXPECT_EQ(rules.Find(FIRST_ENDLESS_LEVEL, "player-a").Value(), first.Value())
        << "kept, not derived again";
    auto other = rules.Find(FIRST_ENDLESS_LEVEL, "player-b");
    ASSERT_TRUE(other.Ok() && other.Value());
    EXPECT_NE(other.Value(), first.Value());
    auto again = rules.Find(FIRST_ENDLESS_LEVEL, "player-a");
    ASSERT_TRUE(again.Ok() && again.Value());
    // first still holds the level that was pushed out, so its board can be compared with the new
    // one below.
    EXPECT_NE(again.Value(), first.Value()) << "one level kept: player-b's pushed player-a's out";
    EXPECT_EQ(Rules::Board::CellPosition(again.Value()->Slimes().at(0).cell),
              Rules::Board::CellPosition(first.Value()->Slimes().at(0).cell))
        << "derived again, the same level";
}

} // namespace
} // namespace Oozeway::Backend::Testing
