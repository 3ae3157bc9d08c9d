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
};

} // namespace Oozeway::Logic
