/*
 * Registers this install for push messages and polls the backend inbox for new ones. Update drives
 * it: it waits for a login, runs Init, and once registration is confirmed fetches the inbox at
 * intervals. Init leads through OnGCMReady and OnGCMRegistration to the backend registration.
 * Fetched messages go to the receiver and, if enabled, to the notification bar, while the last
 * message id is kept in persistent storage. Backend callbacks check that the worker still exists
 * before touching it.
 */
#include "services/notifications/push_notifications.h"

#include "platform/core/log.h"
#include "platform/push/desktop_push.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "platform/storage/persistent_data.h"
#include "progress/data/backend_services.h"

#include <fmt/format.h>

namespace Tartlings::PushNotifications {

namespace {

// Returns a reference to the pointer, so Instance can fill the cache and OnDestroy can empty it.
PushNotificationsWorker*& Kept() {
    static PushNotificationsWorker* instance = nullptr;
    return instance;
}

/// The logged-in backend client; null while there is none.
Platform::Backend::BackendClient* LoggedInClient() {
    using Framekit::Services::Container;
    if (!Container::Contains<::Data::BackendServices>()) {
        return nullptr;
    }
    Platform::Backend::BackendClient* client = Container::Get<::Data::BackendServices>()->ExistingClient();
    // A client that exists but is not logged in counts as none, so callers need only a null check.
    return client && client->IsLoggedIn() ? client : nullptr;
}

std::int64_t LastMessage() {
    std::string text =
        Platform::PersistentData::Store().GetString(PushNotificationsWorker::LAST_MESSAGE_KEY, "0");
    try {
        // The id is stored as text: "42" gives 42. stoll throws on text with no leading number or
        // on a value out of range, and the position then falls back to 0, as if nothing had been
        // received.
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

} // namespace

// Static, so the token belongs to the process and not to one worker.
std::string PushNotificationsWorker::pushToken;

PushNotificationsWorker* PushNotificationsWorker::Instance() {
    // The search runs only while the cache is empty and an engine exists; a search that finds
    // nothing is repeated on the next call.
    if (!Kept() && Platform::Engine::HasCurrent()) {
        Kept() = Platform::Engine::Current().FindObjectOfType<PushNotificationsWorker>();
    }
    return Kept();
}

void PushNotificationsWorker::Awake() {
    Platform::Engine::Current().DontDestroyOnLoad(GameObject());
}

void PushNotificationsWorker::OnDestroy() {
    // Destroying a worker other than the cached one leaves the cache alone.
    if (Kept() == this) {
        Kept() = nullptr;
    }
}

IPushNotificationsReceiver& PushNotificationsWorker::NotificationsReceiver() {
    // Created on first request. Until then OnInbox finds no receiver and skips the dispatch.
    if (!notificationsReceiver) {
        notificationsReceiver = std::make_unique<PushNotificationsReceiver>();
    }
    return *notificationsReceiver;
}

void PushNotificationsWorker::Init(const std::string&) {
    // Set before the outcome of the registration is known, so Update does not start Init again on
    // the next frame.
    initialized = true;
    // The desktop stand-in is ready at once and its token is the install's own.
    OnGCMReady(true);
}

// Steps that went well are logged as information, failures as errors: a good start logs no error.
void PushNotificationsWorker::OnGCMReady(bool status) {
    if (!status) {
        Platform::Log::Error("An error occured and GCM is unavailable.");
        return;
    }
    Platform::Log::Info("GCM Plugin Ready!");
    std::string token = Platform::Push::DesktopPush::InstallToken();
    // An empty token is turned into an error text here, so OnGCMRegistration logs it and stops
    // before registering.
    OnGCMRegistration(token, token.empty() ? "the install's token could not be stored" : "");
}

void PushNotificationsWorker::OnGCMRegistration(const std::string& token, const std::string& error) {
    if (!error.empty()) {
        Platform::Log::Error(fmt::format("GCM Error: {0}", error));
        return;
    }
    if (!token.empty()) {
        Platform::Log::Info("GCM: a push token was received");
        pushToken = token;
        // Registration runs on the worker that Instance finds, which need not be this object.
        if (PushNotificationsWorker* worker = Instance()) {
            worker->RegisterForPushNotifications();
        }
    }
}

void PushNotificationsWorker::RegisterForPushNotifications() {
    // The callback below captures a bare this, so it must test this weak pointer before it touches
    // a member; the answer may come after the worker is destroyed.
    std::weak_ptr<char> live = alive;
    RegisterForPushNotification([this, live] {
        if (!live.expired()) {
            isRegisteredForPush = true;
            Platform::Log::Info("Remote push notifications enabled!");
            // The first fetch comes at once: messages may have waited while the game was closed.
            sinceFetch = INBOX_SECONDS;
        }
    });
}

// Wraps a member function as a backend callback that does nothing once alive has expired. New
// requests should pass their handlers through this, since the backend may answer after the worker
// is gone.
template <class Arg>
std::function<void(const Arg&)>
PushNotificationsWorker::WhileAlive(void (PushNotificationsWorker::*method)(const Arg&)) {
    return [this, live = std::weak_ptr<char>(alive), method](const Arg& argument) {
        if (!live.expired()) {
            (this->*method)(argument);
        }
    };
}

Platform::Backend::BackendClient* PushNotificationsWorker::ClientOrFail() {
    Platform::Backend::BackendClient* client = LoggedInClient();
    if (!client) {
        // Reporting through OnBackendError also raises Completed(false), so a caller that gets
        // null has nothing more to report.
        OnBackendError(
            {"the game is not logged in to the game service", 0, Platform::Backend::ErrorCode::None});
    }
    return client;
}

// The callback runs on success only; a missing login or a refused request ends in OnBackendError,
// and an empty token is just logged.
void PushNotificationsWorker::RegisterForPushNotification(std::function<void()> callback) {
    if (pushToken.empty()) {
        Platform::Log::Error("Push Token was null or empty: ");
        return;
    }
    Platform::Log::Info("GCM Init Success");
    if (Platform::Backend::BackendClient* client = ClientOrFail()) {
        client->RegisterPush(
            {pushToken, false}, [callback](const Platform::Backend::PushRegistrationResult&) { callback(); },
            WhileAlive(&PushNotificationsWorker::OnBackendError));
    }
}

void PushNotificationsWorker::SendNotification(const std::string& receiverId, const std::string& title,
                                               const std::string& body) {
    // The outcome arrives through Completed: true from OnResultGot, false from OnBackendError or
    // when nobody is logged in.
    if (Platform::Backend::BackendClient* client = ClientOrFail()) {
        client->ExecuteFunction(
            {std::string(Platform::EnumToString(PushNotificationsNames::sendNotification)),
             {{"FriendId", receiverId}, {"SenderName", "Guest"}, {"Title", title}, {"Body", body}},
             {}},
            WhileAlive(&PushNotificationsWorker::OnResultGot),
            WhileAlive(&PushNotificationsWorker::OnBackendError));
    }
}

void PushNotificationsWorker::OnBackendError(const Platform::Backend::BackendError& error) {
    Platform::Log::Error(
        fmt::format("Error {0}: {1}", Platform::EnumToString(error.Error), error.ErrorMessage));
    Completed(false);
}

void PushNotificationsWorker::OnResultGot(const Platform::Backend::ExecuteFunctionResult& result) {
    Platform::Log::Info(result.FunctionName + " completed");
    Completed(true);
}

void PushNotificationsWorker::Update() {
    // Until a login appears this is checked on every update, so a late login still starts the
    // registration.
    if (!initialized) {
        if (LoggedInClient()) {
            Init({});
        }
        return;
    }
    if (!isRegisteredForPush) {
        return;
    }
    // Unscaled time keeps the inbox polled while the game's time scale is zero.
    sinceFetch += Platform::Time::UnscaledDeltaTime();
    if (sinceFetch >= INBOX_SECONDS) {
        FetchInbox();
    }
}

void PushNotificationsWorker::FetchInbox() {
    Platform::Backend::BackendClient* client = LoggedInClient();
    // Allows one request at a time. Leaving here does not reset sinceFetch, so after a lost login
    // the fetch is tried again on each update until a client is back.
    if (fetching || !client) {
        return;
    }
    fetching = true;
    // Reset when the request is sent, so the interval runs from request to request and not from
    // the answer.
    sinceFetch = 0;
    client->GetInbox(LastMessage(), WhileAlive(&PushNotificationsWorker::OnInbox),
                     WhileAlive(&PushNotificationsWorker::OnInboxFailed));
}

void PushNotificationsWorker::OnInboxFailed(const Platform::Backend::BackendError& error) {
    // Without this, FetchInbox would return early from then on. The retry waits until
    // INBOX_SECONDS have passed since the failed request was sent.
    fetching = false;
    Platform::Log::Warning("Push: the inbox could not be fetched: " + error.ErrorMessage);
}

void PushNotificationsWorker::OnInbox(const Platform::Backend::InboxResult& messages) {
    fetching = false;
    // The position moves with each message. After ids 7, 8 and 9 the stored value is 9, and the
    // next fetch passes 9 to GetInbox. An empty inbox leaves it unchanged.
    for (const auto& message : messages) {
        PushNotificationData data(message.Title, message.Body);
        // Remembered first: a message whose showing fails is not shown again on every fetch.
        if (auto saved =
                Platform::PersistentData::Store().SetString(LAST_MESSAGE_KEY, std::to_string(message.Id));
            !saved) {
            Platform::Log::Error("Push: the inbox position could not be stored: " + saved.ErrorMessage());
        }
        if (notificationsReceiver) {
            notificationsReceiver->Dispatch(data);
        }
        // Independent of the receiver: a message can go to both, to either one, or to neither.
        if (routeToNotificationBar) {
            Platform::Push::DesktopPush::Show(data.Title, data.Body);
        }
    }
}

void NotifcationReceiver::OnNotificationReceived(const PushNotificationData&, int notificationCode) {
    // The Reward code is accepted without further action; any other code is logged as an error.
    if (notificationCode != static_cast<int>(NotificationCode::Reward)) {
        Platform::Log::Error(fmt::format("Unknown code: {0}", notificationCode));
    }
}

} // namespace Tartlings::PushNotifications
