#pragma once

#include "platform/backend/backend_records.h"

#include <string>

namespace Oozeway::Logic {

/// How this machine logs in to the game service. A desktop has no device identifier of its own, so the
/// account is the machine's: "desktop-<hostname>" ("desktop" when the host has no name).
class DeviceLogin {
public:
    static std::string DeviceId();
    /// The login that creates the account when the service does not know this device yet.
    static Platform::Backend::LoginRequest Request();

    /// The key-value store key of the player id the service gave at the last login.
    static constexpr const char* PLAYER_ID_KEY = "PlayerId";
    /// Keeps the player id of a login, so that what is derived from it (the endless levels) is the same on
    /// the next start, also before that start's login answers and without a connection.
    static void Remember(const Platform::Backend::LoginResult& result);
    /// The player id of the last login; this device's id when it never logged in.
    static std::string PlayerId();
};

} // namespace Oozeway::Logic
