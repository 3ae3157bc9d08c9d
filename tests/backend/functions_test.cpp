/*
 * Tests the server functions through the public HTTP route: a new player's sequence number, level
 * rewards and notifications. Run posts a function name with its parameter and an optional
 * idempotency key, and Win builds on it for level results. Rewards depend on the player's earlier
 * wins, so the order of calls within a test matters. Results are checked in the reply and again in
 * the coin balance or the store.
 */
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

class backendFunctions : public ::testing::Test {
protected:
    // The key is optional. Tests that repeat a request pass one; the others send requests that
    // count as separate calls.
    HttpReply Run(const std::string& ticket, const std::string& name, json parameter = json::object(),
                  const std::string& key = {}) {
        return api.Post("/api/v1/functions/execute",
                        json{{"FunctionName", name}, {"FunctionParameter", parameter}}, ticket, key);
    }
    HttpReply Win(const std::string& ticket, int level, int stars, const std::string& key = {}) {
        // Steps and time are fixed, so differences in the award come from level, stars and earlier
        // wins.
        return Run(ticket, "levelComplete",
                   {{"Level", level}, {"Stars", stars}, {"Steps", 14}, {"Time", 33.25}}, key);
    }

    TestBackend backend;
    // Must stay below `backend`: members are initialised in order, and this one needs the running
    // server's address.
    Api api{backend.BaseUrl()};
};

TEST_F(backendFunctions, NewUserCreateGivesEachPlayerItsSequenceNumber) {
    std::vector<std::int64_t> numbers;
    for (int i = 0; i < 4; ++i) {
        auto ticket = api.Login("device-seq-" + std::to_string(i));
        auto reply = Run(ticket, "newUserCreate");
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body["FunctionName"], "newUserCreate");
        numbers.push_back(reply.body["FunctionResult"].get<std::int64_t>());
        // Asking again must return the same number. If it used up a new one, the next player's
        // number would skip ahead and the check below would fail.
        EXPECT_EQ(Run(ticket, "newUserCreate").body["FunctionResult"], numbers.back()) << "stable per player";
    }
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "odd and even alternate between new players";
    }
}

TEST_F(backendFunctions, LevelCompletePaysByStarsAndLessForReplays) {
    auto ticket = api.Login("device-winner");
    // A first win pays 10 plus 10 per star, a better result pays 10 for each star gained, and
    // anything else pays 2. The rows build on one another and must keep their order.
    struct Step {
        int level;
        int stars;
        int award;
    };
    const std::vector<Step> steps = {
        {1, 3, 40}, // first win, 3 stars
        {1, 3, 2},  // replay without improvement
        {1, 1, 2},  // replay with fewer stars
        {2, 0, 10}, // first win, 0 stars
        {2, 2, 20}, // improvement 0 → 2 pays the difference
        {2, 3, 10}, // improvement 2 → 3
        {2, 3, 2},
    };
    // Running balance, compared after each step: 540, 542, 544, 554, 574, 584 and finally 586.
    // Comparing it each time shows at which step the paid amount differs from the reported one.
    std::int64_t expected = 500;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "level " << step.level << " stars " << step.stars);
        auto reply = Win(ticket, step.level, step.stars);
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body["FunctionName"], "levelComplete");
        EXPECT_EQ(reply.body["FunctionResult"], (json{{"Currency", step.award}}));
        expected += step.award;
        EXPECT_EQ(api.Coins(ticket), expected);
    }
}

TEST_F(backendFunctions, LevelCompleteRetriedWithItsKeyCreditsOnce) {
    auto ticket = api.Login("device-twice");
    auto first = Win(ticket, 7, 2, "win-7-a");
    // Without the key this would count as a replay and pay 2. With it, the stored first reply
    // comes back, marked as replayed, and the balance stays at 500 + 30.
    auto retry = Win(ticket, 7, 2, "win-7-a");
    EXPECT_EQ(first.body["FunctionResult"]["Currency"], 30);
    EXPECT_TRUE(retry.replayed);
    EXPECT_EQ(retry.body, first.body) << "the retry gets the first award, not a replay award";
    EXPECT_EQ(api.Coins(ticket), 530);
    EXPECT_EQ(Win(ticket, 7, 2, "win-7-b").body["FunctionResult"]["Currency"], 2) << "a new key is a new win";
}

TEST_F(backendFunctions, SendNotificationStoresTheMessageForTheReceiver) {
    auto sender = api.Login("device-sender");
    auto receiverLogin =
        api.Post("/api/v1/login/device", json{{"DeviceId", "device-receiver"}, {"CreateAccount", true}});
    auto receiverId = receiverLogin.body["PlayerId"].get<std::string>();

    auto sent =
        Run(sender, "sendNotification",
            {{"FriendId", receiverId}, {"SenderName", "Guest"}, {"Title", "Hi"}, {"Body", "Come back!"}});
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["FunctionName"], "sendNotification");
    // Reads the store itself, so the check covers what was saved for the receiver and not just the
    // reply to the sender.
    auto stored = backend.Store().ReadNotifications(backend.Key(receiverId));
    ASSERT_TRUE(stored.Ok());
    ASSERT_EQ(stored.Value().size(), 1u);
    EXPECT_EQ(stored.Value()[0].senderName, "Guest");
    EXPECT_EQ(stored.Value()[0].title, "Hi");
    EXPECT_EQ(stored.Value()[0].body, "Come back!");

    auto nobody =
        Run(sender, "sendNotification",
            {{"FriendId", "0000000000000000"}, {"SenderName", "Guest"}, {"Title", "t"}, {"Body", "b"}});
    EXPECT_EQ(nobody.status, 404);
    EXPECT_EQ(nobody.Error(), static_cast<int>(ErrorCode::PlayerNotFound));
}

} // namespace
} // namespace Oozeway::Backend::Testing
