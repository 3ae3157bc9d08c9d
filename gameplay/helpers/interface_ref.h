#pragma once

#include "platform/scene/object.h"

namespace Oozeway::Helpers {

/// A weak reference to an interface of an engine object (a component seen through IPlaceable, ISlime …),
/// or a null reference when `pointer` is null or does not belong to an engine object. Main thread only.
template <class I>
Platform::Ref<I> InterfaceRef(I* pointer) {
    auto* object = dynamic_cast<Platform::Object*>(pointer);
    if (!object) {
        return {};
    }
    return Platform::Ref<I>::FromParts(pointer, object->LifeToken());
}

} // namespace Oozeway::Helpers
