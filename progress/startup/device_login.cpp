/*
 * Builds the backend login from this machine's host name, with a fixed id as the fallback.
 */
#include "progress/startup/device_login.h"

#include <fmt/format.h>
#include <unistd.h>

namespace Oozeway::Logic {

std::string DeviceLogin::DeviceId() {
    // The last byte stays zero, ending even a cut name.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "desktop";
    }
    return fmt::format("desktop-{0}", name);
}

Platform::Backend::LoginRequest DeviceLogin::Request() {
    return {DeviceId(), "Linux", "desktop", true};
}

} // namespace Oozeway::Logic
