/*
 * Exercises the named functions behind the execute route: numbering new players, crediting a won
 * level once per key, and leaving a message for another player. Run wraps a name and its parameter
 * in the request, and Win builds on it for level claims. Results are checked in the reply and,
 * where it matters, in the balance or the store as well. The suite is run against both kinds of
 * store.
 */
#include "platform/backend/backend_error_code.h"
#include "tests/backend/support/test_backend.h"

#include <gtest/gtest.h>

namespace Oozeway::Backend::Testing {
namespace {

using nlohmann::json;
using Platform::Backend::ErrorCode;

class backendFunctions : public ServiceOnBothStoresTest {
protected:
    // An empty key stands for a call made without one; the retry test passes its own keys to tell
    // a repeat from a new win.
    HttpReply Run(const std::string& ticket, const std::string& name, json parameter = json::object(),
                  const std::string& key = {}) {
        return api->Post("/api/v1/functions/execute",
                         json{{"FunctionName", name}, {"FunctionParameter", parameter}}, ticket, key);
    }
    HttpReply Win(const std::string& ticket, const CertifiedWin& win, const std::string& key = {}) {
        return Run(ticket, "levelComplete", WinParameter(win, 3), key);
    }
};

TEST_P(backendFunctions, NewUserCreateGivesEachPlayerItsOwnIncreasingNumber) {
    std::vector<std::int64_t> numbers;
    for (int i = 0; i < 4; ++i) {
        auto ticket = api->Login("device-seq-" + std::to_string(i));
        auto reply = Run(ticket, "newUserCreate");
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body["FunctionName"], "newUserCreate");
        numbers.push_back(reply.body["FunctionResult"].get<std::int64_t>());
        // Asking again also uses up no number: on SQLite the next player's must still be exactly
        // one higher, although two calls came before it.
        EXPECT_EQ(Run(ticket, "newUserCreate").body["FunctionResult"], numbers.back()) << "stable per player";
    }
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (GetParam() == StoreKind::Sqlite) {
            EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "odd and even alternate between new players";
        } else {
            // PostgreSQL's identity promises order and uniqueness, not density.
            EXPECT_GT(numbers[i], numbers[i - 1]);
        }
    }
}

TEST_P(backendFunctions, LevelCompleteRetriedWithItsKeyCreditsOnce) {
    auto ticket = api->Login("device-twice");
    // The same win under the same key twice, as a client does when the first reply was lost.
    auto first = Win(ticket, CertifiedThreeStars(7), "win-7-a");
    auto retry = Win(ticket, CertifiedThreeStars(7), "win-7-a");
    EXPECT_EQ(first.body["FunctionResult"]["Currency"], 40);
    EXPECT_TRUE(retry.replayed);
    EXPECT_EQ(retry.body, first.body) << "the retry gets the first award, not a replay award";
    // 500 + 40: the retry repeats the first reply without adding to the balance.
    EXPECT_EQ(api->Coins(ticket), 540);
    // Level 7 is already won, so under a new key the claim is judged afresh and pays the replay
    // award of 2.
    EXPECT_EQ(Win(ticket, CertifiedThreeStars(7), "win-7-b").body["FunctionResult"]["Currency"], 2)
        << "a new key is a new win";
}

TEST_P(backendFunctions, SendNotificationStoresTheMessageForTheReceiver) {
    auto sender = api->Login("device-sender");
    // Logged in by a plain post because the reply's PlayerId is needed, both to address the
    // message and to look it up.
    auto receiverLogin =
        api->Post("/api/v1/login/device", json{{"DeviceId", "device-receiver"}, {"CreateAccount", true}});
    auto receiverId = receiverLogin.body["PlayerId"].get<std::string>();

    auto sent =
        Run(sender, "sendNotification",
            {{"FriendId", receiverId}, {"SenderName", "Guest"}, {"Title", "Hi"}, {"Body", "Come back!"}});
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["FunctionName"], "sendNotification");
    // Read from the store directly; Key turns the id that clients see into the one the store looks
    // up by.
    auto stored = backend->Store().ReadNotifications(backend->Key(receiverId));
    ASSERT_TRUE(stored.Ok());
    ASSERT_EQ(stored.Value().size(), 1u);
    EXPECT_EQ(stored.Value()[0].senderName, "Guest");
    EXPECT_EQ(stored.Value()[0].title, "Hi");
    EXPECT_EQ(stored.Value()[0].body, "Come back!");

    // A well-formed request to an id that belongs to no player: it is answered with an error, so
    // the sender learns that nothing was delivered.
    auto nobody =
        Run(sender, "sendNotification",
            {{"FriendId", "0000000000000000"}, {"SenderName", "Guest"}, {"Title", "t"}, {"Body", "b"}});
    EXPECT_EQ(nobody.status, 404);
    EXPECT_EQ(nobody.Error(), static_cast<int>(ErrorCode::PlayerNotFound));
}

INSTANTIATE_TEST_SUITE_P(Stores, backendFunctions, BothStores(), StoreKindName);

} // namespace
} // namespace Oozeway::Backend::Testing
