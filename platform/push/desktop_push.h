#pragma once

#include <string>

namespace Platform::Push {

/// The desktop's stand-in for a phone's push service. The push token is an id of this install, made
/// once from the system's random source and kept in the key-value store; the notification bar is the
/// system's (ShowInNotificationBar) where there is one, and a log line where there is none. Main thread only.
/// The token is never written to a log.
class DesktopPush {
public:
    /// The key-value store key of the install's token.
    static constexpr const char* TOKEN_KEY = "PushToken";

    /// The install's token (made and stored on first use); empty when it could not be stored.
    static std::string InstallToken();
    /// Shows a received message as a phone's notification bar would.
    static void Show(const std::string& title, const std::string& body);
};

} // namespace Platform::Push
