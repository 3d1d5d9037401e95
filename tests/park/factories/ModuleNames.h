#pragma once

#include "world/entities/GameEntity.h"
#include "world/factories/PendingModule.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace mirelon::testing {

// The class name of a module without namespaces or template arguments; a pending module answers
// with the name of the module it stands for, so a snapshot stays true when the real one arrives.
inline std::string ModuleName(const world::EntityModule& module) {
    if (const auto* pending = dynamic_cast<const world::IPendingModule*>(&module)) {
        return pending->Name();
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(module).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : typeid(module).name();
    name = name.substr(0, name.find('<'));
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

inline std::vector<std::string> ModuleNames(const world::GameEntity& entity) {
    std::vector<std::string> names;
    for (const auto& module : entity.Modules()) {
        names.push_back(ModuleName(*module));
    }
    return names;
}

} // namespace mirelon::testing
