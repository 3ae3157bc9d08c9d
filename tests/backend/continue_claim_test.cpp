// "levelComplete" for wins that used a bought continue or the destroyer booster: a continue counts only
// for a purchase the ledger confirms, and for one win.
#include "platform/backend/backend_error_code.h"
#include "rules/level_design.h"
#include "rules/played_level.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;
using Rules::ItemKind;
using Rules::LevelItem;
using Slime = Logic::Slimes::SlimeColor;

constexpr int REFUSED = static_cast<int>(ErrorCode::ReplayRefused);

// Sets the three fields these levels need and leaves the rest of LevelItem at its defaults.
LevelItem Item(ItemKind kind, Slime color, Helpers::IntVector2 cell) {
    LevelItem item;
    item.kind = kind;
    item.color = color;
    item.cell = cell;
    return item;
}

// Red at (0, 0) and green at (0, 1) each eat their sweet with one swipe right; one step allowed.
std::string OneStepTooFew() {
    Rules::LevelDesign design;
    design.steps = 1;
    design.items = {Item(ItemKind::Slime, Slime::Red, {0, 0}), Item(ItemKind::Exit, Slime::Red, {7, 0}),
                    Item(ItemKind::Slime, Slime::Green, {0, 1}), Item(ItemKind::Exit, Slime::Green, {7, 1})};
    return Rules::WriteLevelFile(design);
}

// Red at (0, 0) is walled in at (3, 0) before its sweet: a destroyer opens the way.
std::string Walled() {
    Rules::LevelDesign design;
    design.items = {Item(ItemKind::Slime, Slime::Red, {0, 0}), Item(ItemKind::Obstacle, Slime::Red, {3, 0}),
                    Item(ItemKind::Exit, Slime::Red, {7, 0})};
    return Rules::WriteLevelFile(design);
}

// The two swipes that win OneStepTooFew, with the bought continue between them: red's swipe uses
// up the single step, so the extra steps have to come before green's.
std::string WithSteps(const std::string& key) {
    return "0,0:R " + Rules::ContinueStepsItem(key) + " 0,1:R";
}

// One service with four small levels, and the calls the tests make on it. The key given to Change
// for a subtraction is the one WithSteps names later; that match ties a win to its purchase.
class backendContinueClaim : public ::testing::Test {
protected:
    HttpReply Claim(const std::string& ticket, int level, const std::string& moves) {
        return api.Post(
            "/api/v1/functions/execute",
            json{{"FunctionName", "levelComplete"}, {"FunctionParameter", WinParameter(level, 0, 2, moves)}},
            ticket);
    }
    // route is the last part of the path: "subtract" goes to /api/v1/currency/subtract.
    HttpReply Change(const std::string& ticket, const char* route, std::int64_t amount,
                     const std::string& key) {
        return api.Post(std::string("/api/v1/currency/") + route,
                        json{{"VirtualCurrency", "SC"}, {"Amount", amount}}, ticket, key);
    }

    /// Coins for a player, as operators give them (add-currency takes no player's ticket).
    HttpReply TopUp(const std::string& device, std::int64_t amount) {
        // Logging in again with the same device is how the PlayerId is learnt, as the operator's
        // call names the player by id and the tests otherwise hold just a ticket.
        auto login = api.Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}});
        return api.AdminAdd(login.body["PlayerId"].get<std::string>(), amount);
    }

    // Levels 1 to 3 the one-step level, level 4 the walled one.
    TestBackend backend{{{"Level1.json", OneStepTooFew()},
                         {"Level2.json", OneStepTooFew()},
                         {"Level3.json", OneStepTooFew()},
                         {"Level4.json", Walled()}}};
    // Declared after backend because its initialiser asks the running service for its address.
    Api api{backend.BaseUrl()};
};

TEST_F(backendContinueClaim, BoughtStepsPayForOneWinAndOnlyWhenTheLedgerHasThePurchase) {
    auto ticket = api.Login("device-continue");
    auto other = api.Login("device-other");
    // A new player's 500 coins do not cover a continue at 900, so both buyers are topped up first.
    ASSERT_EQ(TopUp("device-continue", 2'000).status, 200);
    ASSERT_EQ(Change(ticket, "subtract", Rules::CONTINUE_PRICE, "offer-1").status, 200);
    ASSERT_EQ(Change(ticket, "subtract", 300, "offer-cheap").status, 200);
    ASSERT_EQ(TopUp("device-other", 1'000).status, 200);
    ASSERT_EQ(Change(other, "subtract", Rules::CONTINUE_PRICE, "offer-theirs").status, 200);
    // From here the expected balance is tracked by hand: 500 + 2000 - 900 - 300 = 1300, then 1310
    // after the first paid win.
    std::int64_t coins = api.Coins(ticket);

    auto paid = Claim(ticket, 1, WithSteps("offer-1"));
    ASSERT_EQ(paid.status, 200) << paid.text;
    EXPECT_EQ(paid.body["FunctionResult"]["Currency"], 10);
    coins += 10;

    // what labels the case in a failure, key is the purchase the claim names, and message is a
    // part of the refusal that tells its reason.
    struct Refusal {
        const char* what;
        const char* key;
        const char* message;
    };
    const Refusal refusals[] = {
        {"the purchase already paid for the first win", "offer-1",
         "another win's reward has already counted"},
        {"a key never charged", "offer-never", "no confirmed purchase of 900 SC"},
        {"a charge of another amount", "offer-cheap", "no confirmed purchase"},
        {"another player's purchase", "offer-theirs", "no confirmed purchase"},
    };
    // The claims all aim at level 2 with moves that would win it if the purchase held, so the key
    // alone decides. An unchanged balance shows that a refusal pays nothing.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        auto reply = Claim(ticket, 2, WithSteps(refusal.key));
        EXPECT_EQ(reply.status, 400) << reply.text;
        EXPECT_EQ(reply.Error(), REFUSED);
        EXPECT_NE(reply.text.find(refusal.message), std::string::npos) << reply.text;
        EXPECT_NE(reply.text.find("nothing was paid"), std::string::npos) << reply.text;
        EXPECT_EQ(api.Coins(ticket), coins);
    }
    // The same two swipes with no continue need two steps where the level allows one.
    auto without = Claim(ticket, 2, "0,0:R 0,1:R");
    EXPECT_EQ(without.Error(), REFUSED) << "no continue, no win past the limit";

    // A new purchase pays for level 2, whose refused claims left its first win open.
    ASSERT_EQ(Change(ticket, "subtract", Rules::CONTINUE_PRICE, "offer-2").status, 200);
    coins -= Rules::CONTINUE_PRICE;
    auto second = Claim(ticket, 2, WithSteps("offer-2"));
    ASSERT_EQ(second.status, 200) << second.text;
    EXPECT_EQ(second.body["FunctionResult"]["Currency"], 10);
    EXPECT_EQ(api.Coins(ticket), coins + 10);
    // Level 3 has the same design as level 2, so these moves are sound and the refusal comes from
    // the key, which level 2 has used up.
    EXPECT_EQ(Claim(ticket, 3, WithSteps("offer-2")).Error(), REFUSED) << "nor for a third level";
}

TEST_F(backendContinueClaim, AWinWithTheDestroyerIsPaid) {
    auto ticket = api.Login("device-destroyer");
    // A destroyer is put on (1, 0) and swiped right towards the obstacle at (3, 0); red then has a
    // free row to its sweet at (7, 0).
    auto paid = Claim(ticket, 4, "destroyer:1,0 1,0:R 0,0:R");
    ASSERT_EQ(paid.status, 200) << paid.text;
    EXPECT_EQ(paid.body["FunctionResult"]["Currency"], 10);
    EXPECT_EQ(api.Coins(ticket), 510);
    // The level is already won by now, yet a claim for it is still replayed and refused when its
    // moves do not win.
    EXPECT_EQ(Claim(ticket, 4, "0,0:R").Error(), REFUSED) << "without it the wall stops red";
}

} // namespace
} // namespace Oozeway::Backend::Testing
