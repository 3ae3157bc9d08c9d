#pragma once

#include <string>

namespace Platform::Push {

/// Shows a message in the system's notification bar: on the desktop its notification service (libnotify
/// over D-Bus) where a session bus runs; the browser build has none. False when it was not shown (the
/// caller writes it to the log instead). Main thread only.
bool ShowInNotificationBar(const std::string& title, const std::string& body);

} // namespace Platform::Push
