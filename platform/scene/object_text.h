#pragma once

#include "platform/core/type_name.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Platform {

/// How logs show an object: a component as "ObjectName (Namespace.Class)", anything else by its
/// most-derived class name.
template <class T>
std::string ObjectText(const T& object) {
    if constexpr (std::is_polymorphic_v<T>) {
        if (auto* component = dynamic_cast<const Component*>(&object)) {
            return component->GameObject().Name() + " (" + TypeName(typeid(*component)) + ")";
        }
        return TypeName(typeid(object));
    } else {
        return TypeName<T>();
    }
}

} // namespace Platform
