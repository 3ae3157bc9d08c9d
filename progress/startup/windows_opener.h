#pragma once

#include "framework/services/container.h"

namespace Oozeway::Logic {

/// What the map should open when the player comes back to it, shared between scenes. Registered in the
/// Container by start-up when there is none. Main thread only.
class WindowsOpener : public Framekit::Services::IService {
public:
    std::type_index ServiceType() const override { return typeid(WindowsOpener); }

    /// Set when the player leaves a level through the pause window.
    bool IsNeedOpenMultiplayerWindow = false;
};

} // namespace Oozeway::Logic
