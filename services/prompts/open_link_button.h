#pragma once

#include "platform/scene/component.h"

#include <string>

/// A control that opens a fixed address (a web page, the store) outside the game. Main thread only.
class OpenLinkButton final : public Platform::Component {
public:
    /// Set where the control is built.
    std::string url;

    /// Bound to the control: hands `url` to the platform; nothing when it is empty.
    void OpenUrl();
};
