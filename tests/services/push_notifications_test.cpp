/*
 * Runs the push notification worker against a test backend and a headless host, and judges it by
 * its log messages and by what a listener hears. The first test follows a message from another
 * player's send, through the inbox fetch, to the listener, and then repeats the fetch with a
 * second worker. The other test calls the registration and receiver callbacks directly with
 * failing input. Registration and fetching finish over later frames, so results are awaited with
 * RunUntil, and absence is checked after Settle.
 */
#include "platform/core/log.h"
#include "platform/push/desktop_push.h"
#include "platform/storage/persistent_data.h"
#include "services/notifications/push_notifications.h"
#include "tests/backend/support/test_backend.h"
#include "tests/progress/backend_fixture.h"

#include <cstdlib>

namespace {

using namespace Tartlings::PushNotifications;
using nlohmann::json;
using Platform::LogType;

struct PushNotificationsTest : BackendTest {
    void SetUp() override {
        BackendTest::SetUp();
        // No desktop session here: messages go to the log, where the test reads them.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The token is static and outlives a test, so it is cleared here; otherwise a token left
        // by an earlier test would break the check that it stays empty.
        PushNotificationsWorker::pushToken.clear();
    }

    // Logs in by device id and takes the player id from the reply. CreateAccount lets this work
    // for a device that has no account yet.
    std::string PlayerIdOf(const std::string& device) {
        return api.Post("/api/v1/login/device", json{{"DeviceId", device}, {"CreateAccount", true}})
            .body["PlayerId"]
            .get<std::string>();
    }

    Oozeway::Backend::Testing::TestBackend backend;
    // Declared after the backend because its initializer reads the backend's URL.
    Oozeway::Backend::Testing::Api api{backend.BaseUrl()};
};

TEST_F(PushNotificationsTest, RegistersTheInstallsTokenAndShowsEachMessageOfItsInboxOnceAcrossRuns) {
    // Capturing starts before the connection, so the token search at the end also covers what
    // connecting and registering logged.
    Platform::LogCapture logs;
    Connect(backend.BaseUrl(), "device-push");
    auto& worker =
        host.GetEngine().CreateObject("PushNotificationsWorker").AddComponent<PushNotificationsWorker>();
    std::vector<std::string> heard;
    // Kept as a named object because the same listener is added to both workers, so `heard` counts
    // across the two runs.
    NotificationListener listener([&](const PushNotificationData& data) { heard.push_back(data.Title); });
    worker.NotificationsReceiver().AddListener(listener);
    ASSERT_TRUE(RunUntil([&] { return worker.IsRegisteredForPush(); }));
    EXPECT_EQ(logs.Count(LogType::Error), 0);
    EXPECT_TRUE(logs.Contains(LogType::Info, "GCM Plugin Ready!"));
    EXPECT_TRUE(logs.Contains(LogType::Info, "GCM Init Success"));
    EXPECT_TRUE(logs.Contains(LogType::Info, "Remote push notifications enabled!"));
    std::string token =
        Platform::PersistentData::Store().GetString(Platform::Push::DesktopPush::TOKEN_KEY, "");
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(Platform::Push::DesktopPush::InstallToken(), token) << "one token per install";

    // Another player sends two messages; the next fetch shows both, in order, once.
    std::string me = PlayerIdOf("device-push");
    auto friendTicket = api.Login("device-friend");
    for (const char* title : {"Come back", "Level 5 is waiting"}) {
        // Each send carries a fresh idempotency key, so the second message is not taken for a
        // repeat of the first.
        auto sent =
            api.Post("/api/v1/functions/execute",
                     json{{"FunctionName", "sendNotification"},
                          {"FunctionParameter",
                           {{"FriendId", me}, {"SenderName", "Guest"}, {"Title", title}, {"Body", "b"}}}},
                     friendTicket, Platform::Backend::NewIdempotencyKey());
        ASSERT_EQ(sent.status, 200) << sent.text;
    }
    worker.FetchInbox();
    ASSERT_TRUE(RunUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"Come back", "Level 5 is waiting"}));
    EXPECT_TRUE(logs.Contains(LogType::Info, "Notification: Come back: b"));
    // The same inbox is fetched again. Settle leaves time for a wrongly repeated message to arrive
    // before the count is checked.
    worker.FetchInbox();
    Settle();
    EXPECT_EQ(heard.size(), 2u);

    // A later run remembers where the inbox stood.
    host.GetEngine().Destroy(worker.GameObject());
    host.RunFrame();
    // A new worker in the same process plays the later run. A replayed inbox would push the count
    // above two.
    auto& again =
        host.GetEngine().CreateObject("PushNotificationsWorker").AddComponent<PushNotificationsWorker>();
    again.NotificationsReceiver().AddListener(listener);
    ASSERT_TRUE(RunUntil([&] { return again.IsRegisteredForPush(); }));
    again.FetchInbox();
    Settle();
    EXPECT_EQ(heard.size(), 2u);

    // The install token must not appear in a single captured message, whatever its level.
    for (const auto& entry : logs.Entries()) {
        EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
    }
}

TEST_F(PushNotificationsTest, WithoutATokenOnlyTheMissingTokenIsLoggedAndAnUnknownCodeIsNamed) {
    Platform::LogCapture logs;
    Connect(backend.BaseUrl(), "device-push-none");
    auto& worker =
        host.GetEngine().CreateObject("PushNotificationsWorker").AddComponent<PushNotificationsWorker>();
    // A token arrives together with an error, and the error wins: it is logged and the token is
    // not stored.
    worker.OnGCMRegistration("a-token", "SERVICE_NOT_AVAILABLE");
    EXPECT_TRUE(logs.Contains(LogType::Error, "GCM Error: SERVICE_NOT_AVAILABLE"));
    EXPECT_TRUE(PushNotificationsWorker::pushToken.empty()) << "a token with an error is ignored";
    // With the stored token still empty, registering logs the error and stops short of reporting
    // success.
    worker.RegisterForPushNotifications();
    EXPECT_TRUE(logs.Contains(LogType::Error, "Push Token was null or empty: "));
    EXPECT_FALSE(logs.Contains(LogType::Info, "GCM Init Success"));

    auto& codes = host.GetEngine().CreateObject("NotifcationReceiver").AddComponent<NotifcationReceiver>();
    // Drops the errors logged above, so the zero count below speaks for code 101 alone.
    logs.Clear();
    codes.OnNotificationReceived({"t", "b"}, 101);
    EXPECT_EQ(logs.Count(LogType::Error), 0);
    codes.OnNotificationReceived({"t", "b"}, 7);
    EXPECT_TRUE(logs.Contains(LogType::Error, "Unknown code: 7"));
}

} // namespace
