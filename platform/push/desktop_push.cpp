/*
 * Keeps one random token per install in the persistent key-value store, and shows messages in the
 * system's notification bar or, failing that, in the log.
 */
#include "platform/push/desktop_push.h"

#include "platform/backend/secure_random.h"
#include "platform/core/log.h"
#include "platform/push/notification_bar.h"
#include "platform/storage/persistent_data.h"

#include <fmt/format.h>

namespace Platform::Push {

std::string DesktopPush::InstallToken() {
    KeyValueStore& store = PersistentData::Store();
    std::string token = store.GetString(TOKEN_KEY, "");
    if (!token.empty()) {
        return token;
    }
    token = Backend::SecureRandomHex(16);
    // An unsaved token is not handed out, since the next call would make a different one.
    if (auto saved = store.SetString(TOKEN_KEY, token); !saved) {
        Log::Error("Push: the install's token could not be stored: " + saved.ErrorMessage());
        return {};
    }
    return token;
}

void DesktopPush::Show(const std::string& title, const std::string& body) {
    if (ShowInNotificationBar(title, body)) {
        return;
    }
    Log::Info(fmt::format("Notification: {0}: {1}", title, body));
}

} // namespace Platform::Push
