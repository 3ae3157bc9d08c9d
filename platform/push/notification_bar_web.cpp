#include "platform/push/notification_bar.h"

namespace Platform::Push {

// The page asks for no notification permission: a message shows as the log line the caller writes.
bool ShowInNotificationBar(const std::string&, const std::string&) {
    return false;
}

} // namespace Platform::Push
