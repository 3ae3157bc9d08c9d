/*
 * Sends a message to the desktop through libnotify, after a readiness check made once per process,
 * and tells the caller whether it was accepted.
 */
#include "platform/core/log.h"
#include "platform/push/notification_bar.h"

#include <cstdlib>
#include <fmt/format.h>
#include <libnotify/notify.h>

namespace Platform::Push {

namespace {

/// Whether the desktop's notification service can be reached: a session bus, and libnotify set up.
bool NotificationServiceReady() {
    // A function-local static runs the check on the first call only, so a session bus that appears
    // later is not noticed.
    static const bool ready = [] {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return bus != nullptr && *bus != '\0' && notify_init("Oozeway");
    }();
    return ready;
}

} // namespace

bool ShowInNotificationBar(const std::string& title, const std::string& body) {
    if (!NotificationServiceReady()) {
        return false;
    }
    NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    bool shown = notify_notification_show(notification, &error);
    // Gives up the reference that notify_notification_new returned; it is no longer needed, shown
    // or not.
    g_object_unref(notification);
    if (shown) {
        return true;
    }
    Log::Warning(fmt::format("Push: the desktop's notification service refused a message: {0}",
                             error ? error->message : "unknown error"));
    if (error) {
        g_error_free(error);
    }
    return false;
}

} // namespace Platform::Push
