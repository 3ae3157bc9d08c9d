/*
 * Runs the redeeming of signed video tokens over HTTP against both kinds of store. The fixture
 * logs a device in, fills in token fields for that player stamped with the backend's own clock,
 * has them signed with the test key and posts token and signature to the rewardedVideo function.
 * The tests judge the reply's status and error code, and the first three also read the coin
 * balance back, so that a refusal which still paid would show. The expected balances start from
 * the 500 coins of a new account and add 300 for a coin video.
 */
#include "platform/ads/sandbox_ads_service.h"
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

struct Player {
    std::string ticket;
    std::string playerId;
};

class backendRewardedVideo : public ServiceOnBothStoresTest {
protected:
    Player Login(const std::string& device) {
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns
        // void. A reply object without these fields gives empty strings, and the calls that follow
        // then fail on their own.
        auto reply = api->Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}});
        EXPECT_EQ(reply.status, 200) << reply.text;
        return {reply.body.value("SessionTicket", ""), reply.body.value("PlayerId", "")};
    }
    Platform::Ads::RewardTokenFields Token(const Player& player, const std::string& transaction,
                                           const std::string& purpose = "Coins") {
        // The values are positional and end with the time. The amount of 1 is not the payout: a
        // Coins token with it pays 300 coins and an Energy one gives 5.
        return {"sandbox-rewarded", "Reward", 1, transaction, player.playerId, purpose, backend->Now()};
    }
    // An empty key sends the call without an idempotency key, so a repeat has to be caught by the
    // token itself.
    HttpReply Redeem(const Player& player, const Platform::Ads::Reward& reward, const std::string& key = {}) {
        return api->Post(
            "/api/v1/functions/execute",
            json{{"FunctionName", "rewardedVideo"},
                 {"FunctionParameter", {{"Token", reward.Token}, {"Signature", reward.Signature}}}},
            player.ticket, key);
    }
    HttpReply Redeem(const Player& player, const Platform::Ads::RewardTokenFields& fields) {
        return Redeem(player, Platform::Ads::SignReward(fields, TestRewardKey()));
    }
};

TEST_P(backendRewardedVideo, AWatchedVideoCreditsItsCoinsOnceHoweverOftenItsTokenComes) {
    Player player = Login("video-watcher");
    auto reward = Platform::Ads::SignReward(Token(player, "tx-1"), TestRewardKey());
    auto first = Redeem(player, reward);
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body["FunctionResult"], (json{{"Currency", 300}}));
    EXPECT_EQ(api->Coins(player.ticket), 800);

    auto replayed = Redeem(player, reward);
    EXPECT_EQ(replayed.status, 409) << replayed.text;
    EXPECT_EQ(replayed.Error(), static_cast<int>(ErrorCode::RewardAlreadyClaimed));
    EXPECT_EQ(Redeem(player, reward, "another-key").Error(),
              static_cast<int>(ErrorCode::RewardAlreadyClaimed))
        << "a fresh idempotency key does not make an old video new";
    // The token names the first player, so a second account can neither be paid by it (stays at
    // 500) nor change the first one's 800.
    Player other = Login("token-thief");
    EXPECT_NE(Redeem(other, reward).status, 200) << "nor does another player";
    EXPECT_EQ(api->Coins(player.ticket), 800);
    EXPECT_EQ(api->Coins(other.ticket), 500);

    // Same transaction and same key twice: the second call gets the stored answer, not the
    // RewardAlreadyClaimed that a repeat without the key got above. Only one of them pays, so 800
    // + 300 = 1100.
    auto retry = Redeem(player, Platform::Ads::SignReward(Token(player, "tx-2"), TestRewardKey()), "video-2");
    auto again = Redeem(player, Platform::Ads::SignReward(Token(player, "tx-2"), TestRewardKey()), "video-2");
    EXPECT_TRUE(again.replayed) << "the client's own retry gets its first answer";
    EXPECT_EQ(again.body, retry.body);
    EXPECT_EQ(api->Coins(player.ticket), 1100) << "a second video pays once more";
}

TEST_P(backendRewardedVideo, AnEnergyVideoIsConfirmedWithoutCoins) {
    Player player = Login("energy-watcher");
    auto reply = Redeem(player, Token(player, "tx-energy", "Energy"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["FunctionResult"], (json{{"Energy", 5}}));
    EXPECT_EQ(api->Coins(player.ticket), 500);
    // The claim is tied to the transaction alone, so asking for another purpose under "tx-energy"
    // is still a repeat.
    EXPECT_EQ(Redeem(player, Token(player, "tx-energy", "Coins")).Error(),
              static_cast<int>(ErrorCode::RewardAlreadyClaimed))
        << "one video pays one reward, whatever it is asked for";
}

TEST_P(backendRewardedVideo, ForgedExpiredAndForeignTokensAreRefusedAndCreditNothing) {
    Player player = Login("video-forger");
    Player other = Login("video-other");
    auto impostor = Platform::Crypto::Ed25519SigningKey::Generate();
    auto genuine = Platform::Ads::SignReward(Token(player, "tx-genuine"), TestRewardKey());
    // The token's bytes changed after signing: a richer reward, the same signature.
    auto tampered = genuine;
    auto richer = Token(player, "tx-genuine");
    richer.rewardAmount = 1000;
    // Takes a well-formed token text with the higher amount and pairs it with the signature made
    // for amount 1, so only the signature check can turn it down.
    tampered.Token = Platform::Ads::SignReward(richer, TestRewardKey()).Token;
    tampered.Signature = genuine.Signature;
    auto stale = Token(player, "tx-stale");
    // One second past the 3600 that a token lives; the last test shows that exactly 3600 still
    // pays.
    stale.time = backend->Now() - 3601;
    auto future = Token(player, "tx-future");
    future.time = backend->Now() + 3600;
    auto foreign = Token(other, "tx-foreign");
    auto unknownPurpose = Token(player, "tx-gems", "Gems");

    struct Case {
        const char* what;
        Platform::Ads::Reward reward;
        const char* because;
    };
    const std::vector<Case> cases = {
        {"signed by another key", Platform::Ads::SignReward(Token(player, "tx-forged"), impostor),
         "signature"},
        {"changed after signing", tampered, "signature"},
        {"a signature that is not Base64", {"Reward", 1, genuine.Token, "not base64!"}, "signature"},
        {"expired", Platform::Ads::SignReward(stale, TestRewardKey()), "expired"},
        {"from the future", Platform::Ads::SignReward(future, TestRewardKey()), "future"},
        {"another player's", Platform::Ads::SignReward(foreign, TestRewardKey()), "another player"},
        {"for an unknown reward", Platform::Ads::SignReward(unknownPurpose, TestRewardKey()), "Gems"},
    };
    // Status and error code are the same for each case, so the fragment in the message is what
    // proves that the intended check refused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = Redeem(player, c.reward);
        EXPECT_EQ(reply.status, 400) << reply.text;
        EXPECT_EQ(reply.Error(), static_cast<int>(ErrorCode::RewardTokenRefused));
        EXPECT_NE(reply.body.value("ErrorMessage", "").find(c.because), std::string::npos) << reply.text;
    }
    EXPECT_EQ(api->Coins(player.ticket), 500);
    // The tampered case carried this same transaction, so a refusal must not record the
    // transaction as claimed.
    EXPECT_EQ(Redeem(player, genuine).status, 200) << "a refused forgery does not use up the real video";
    EXPECT_EQ(api->Coins(player.ticket), 800);
}

TEST_P(backendRewardedVideo, ATokenRedeemedLateButWithinItsLifetimeStillPays) {
    Player player = Login("video-late");
    auto reward = Platform::Ads::SignReward(Token(player, "tx-late"), TestRewardKey());
    // Puts the token's age at exactly its lifetime, which pins the limit as inclusive.
    backend->Advance(std::chrono::seconds(3600));
    EXPECT_EQ(Redeem(player, reward).status, 200);
    // The clock is now 3601 seconds on, but the next token is stamped after the move and so has
    // age zero.
    backend->Advance(std::chrono::seconds(1));
    EXPECT_EQ(Redeem(player, Platform::Ads::SignReward(Token(player, "tx-late-2"), TestRewardKey())).status,
              200);
}

INSTANTIATE_TEST_SUITE_P(Stores, backendRewardedVideo, BothStores(), StoreKindName);

} // namespace
} // namespace Oozeway::Backend::Testing
