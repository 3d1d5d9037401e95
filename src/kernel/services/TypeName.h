#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace mirelon::kernel {

// The readable, namespace-qualified name of a type ("mirelon::kernel::MessageBus"). Objects the
// service container builds report the name of the registered implementation, not of the
// container's wrapper around it.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

} // namespace mirelon::kernel
