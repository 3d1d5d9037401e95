/*
 * Turns a type's runtime information into a readable class name by demangling it and cutting off
 * the outer namespace.
 */
#include "kernel/packages/TypeNames.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace corvane::services::core {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Drop the namespace of the outer name only; template arguments keep theirs.
    auto templateStart = full.find('<');
    // Searching backwards from the "<" skips scopes inside the arguments: "a::Box<b::Item>"
    // becomes "Box<b::Item>".
    auto scopeEnd = full.rfind("::", templateStart == std::string::npos ? std::string::npos : templateStart);
    if (scopeEnd != std::string::npos && (templateStart == std::string::npos || scopeEnd < templateStart)) {
        full.erase(0, scopeEnd + 2);
    }
    return full;
}

} // namespace corvane::services::core
