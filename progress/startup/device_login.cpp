/*
 * Names this machine by its host name for the login and keeps the player id the login returns.
 * Until an id is stored, PlayerId gives the device id, so its value can change at the first login.
 */
#include "progress/startup/device_login.h"

#include "progress/logic/services/saver_and_loader.h"

#include <fmt/format.h>
#include <unistd.h>

namespace Oozeway::Logic {

std::string DeviceLogin::DeviceId() {
    char name[256] = {};
    // One byte less than the array is offered, so the zeroed last byte still ends a truncated
    // name.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "desktop";
    }
    return fmt::format("desktop-{0}", name);
}

Platform::Backend::LoginRequest DeviceLogin::Request() {
    return {DeviceId(), "Linux", "desktop", true};
}

void DeviceLogin::Remember(const Platform::Backend::LoginResult& result) {
    // An empty id never replaces a stored one, and an unchanged id costs no write.
    if (!result.PlayerId.empty() && Services::SaverAndLoader::Load(PLAYER_ID_KEY, "") != result.PlayerId) {
        Services::SaverAndLoader::Save(PLAYER_ID_KEY, std::string_view(result.PlayerId));
    }
}

std::string DeviceLogin::PlayerId() {
    std::string id = Services::SaverAndLoader::Load(PLAYER_ID_KEY, "");
    return id.empty() ? DeviceId() : id;
}

} // namespace Oozeway::Logic
