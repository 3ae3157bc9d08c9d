#pragma once

#include "platform/core/event.h"

#include <utility>

namespace Framekit::Additions {

/// Raises an event when it has handlers, and does nothing otherwise.
class EventSender {
public:
    template <class... Params, class... Args>
    static void SendEvent(const Platform::Event<Params...>& event, Args&&... args) {
        if (event.HasHandlers()) {
            event.Invoke(std::forward<Args>(args)...);
        }
    }
};

} // namespace Framekit::Additions
