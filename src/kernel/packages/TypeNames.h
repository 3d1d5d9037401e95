#pragma once

#include <string>
#include <typeinfo>

namespace corvane::services::core {

// The short class name (no namespace) of a type, as it appears in log lines and save-file keys.
std::string ShortTypeName(const std::type_info& type);

template <class T> std::string TypeNameOf() {
    return ShortTypeName(typeid(T));
}

// The name of the object's most derived type.
template <class T> std::string RuntimeTypeName(const T& object) {
    return ShortTypeName(typeid(object));
}

} // namespace corvane::services::core
