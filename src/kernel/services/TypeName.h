#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace mirelon::kernel {

// The readable, namespace-qualified name of a type ("mirelon::kernel::MessageBus"). Objects the
// service container builds report the name of the registered implementation, not of the
// container's wrapper around it.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

// The name a reader knows, for log lines: no namespaces, no default template arguments, a
// sequence as "<element> list", strings as "string" and JSON documents as "json"
// ("mirelon::server::VOLevelTemplate list" for a std::vector of them is "VOLevelTemplate list").
// Computing it parses the demangled name: callers keep it once per type.
std::string ShortTypeName(const std::type_info& type);
std::string ShortTypeName(std::string_view demangled);

} // namespace mirelon::kernel
