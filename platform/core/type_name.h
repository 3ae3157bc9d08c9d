#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Platform {

/// The qualified class name with "." between namespaces ("Oozeway.Logic.PlayerProfile"), as logs show it.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

} // namespace Platform
