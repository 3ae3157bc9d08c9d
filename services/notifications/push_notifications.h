#pragma once

#include "platform/backend/backend_records.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Backend {
class BackendClient;
}

namespace Tartlings::PushNotifications {

enum class NotificationCode { Reward = 101 };
/// Server functions of the push service; the value's name is the function's name.
enum class PushNotificationsNames { sendNotification = 0 };

struct PushNotificationData {
    PushNotificationData(std::string title, std::string body)
        : Title(std::move(title)), Body(std::move(body)) {}
    std::string Title;
    std::string Body;
};

using NotificationListener = Platform::Delegate<void(const PushNotificationData&)>;

class IPushNotificationsReceiver {
public:
    virtual ~IPushNotificationsReceiver() = default;
    virtual void AddListener(NotificationListener listener) = 0;
    virtual void RemoveListener(const NotificationListener& listener) = 0;
    virtual void RemoveAllListeners() = 0;
};

/// Hands each received message to its listeners, in the order they were added.
class PushNotificationsReceiver final : public IPushNotificationsReceiver {
public:
    void AddListener(NotificationListener listener) override {
        onNotificationReceived += std::move(listener);
    }
    void RemoveListener(const NotificationListener& listener) override { onNotificationReceived -= listener; }
    void RemoveAllListeners() override { onNotificationReceived = {}; }
    void Dispatch(const PushNotificationData& data) { onNotificationReceived(data); }

private:
    Platform::Event<const PushNotificationData&> onNotificationReceived;
};

class IPushNotifications {
public:
    virtual ~IPushNotifications() = default;
    /// Whether a send through the backend (a registration or a message) succeeded.
    Platform::Event<bool> Completed;
    virtual IPushNotificationsReceiver& NotificationsReceiver() = 0;
    virtual void Init(const std::string& googleProjectId) = 0;
    virtual void RegisterForPushNotifications() = 0;
    virtual void SendNotification(const std::string& receiverId, const std::string& title,
                                  const std::string& body) = 0;
};

/// The push service of the game, over the desktop stand-in (Platform::Push::DesktopPush): once the
/// backend client has logged in it initializes itself, takes the install's token and registers it with
/// the backend; from then on it fetches its inbox every INBOX_SECONDS of real time and hands each new
/// message to the receiver's listeners and, with `routeToNotificationBar`, to the desktop's notification
/// bar. The last message fetched is remembered across runs, so none is shown twice. Kept across scenes.
/// The token and the session ticket never reach a log.
class PushNotificationsWorker final : public Platform::Component, public IPushNotifications {
public:
    static constexpr float INBOX_SECONDS = 30.0f;
    /// The key-value store key of the id of the last message fetched.
    static constexpr const char* LAST_MESSAGE_KEY = "PushInboxLast";

    bool routeToNotificationBar = true;
    static std::string pushToken;

    /// The worker of the loaded scenes (the first found, then kept); null when there is none.
    static PushNotificationsWorker* Instance();

    IPushNotificationsReceiver& NotificationsReceiver() override;
    void Init(const std::string& googleProjectId) override;
    void RegisterForPushNotifications() override;
    void SendNotification(const std::string& receiverId, const std::string& title,
                          const std::string& body) override;

    bool IsRegisteredForPush() const { return isRegisteredForPush; }
    /// Fetches the inbox now (the worker also does so every INBOX_SECONDS once registered).
    void FetchInbox();

    /// The push plugin's callbacks (the desktop stand-in calls them from Init).
    void OnGCMReady(bool status);
    void OnGCMRegistration(const std::string& token, const std::string& error);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void RegisterForPushNotification(std::function<void()> callback);
    /// The logged-in backend client, or null with that failure reported through OnBackendError.
    Platform::Backend::BackendClient* ClientOrFail();
    /// `method` as a callback that runs only while this worker lives.
    template <class Arg>
    std::function<void(const Arg&)> WhileAlive(void (PushNotificationsWorker::*method)(const Arg&));
    void OnInboxFailed(const Platform::Backend::BackendError& error);
    void OnBackendError(const Platform::Backend::BackendError& error);
    void OnResultGot(const Platform::Backend::ExecuteFunctionResult& result);
    void OnInbox(const Platform::Backend::InboxResult& messages);

    bool initialized = false;
    bool isRegisteredForPush = false;
    bool fetching = false;
    float sinceFetch = 0;
    std::unique_ptr<PushNotificationsReceiver> notificationsReceiver;
    std::shared_ptr<char> alive = std::make_shared<char>();
};

/// Binds received notifications to their codes: only `Reward` (101) is known, and it needs nothing more.
class NotifcationReceiver final : public Platform::Component {
public:
    void OnNotificationReceived(const PushNotificationData& data, int notificationCode);
};

} // namespace Tartlings::PushNotifications

template <>
inline constexpr auto Platform::EnumNames<Tartlings::PushNotifications::PushNotificationsNames> =
    Platform::Names("sendNotification");
