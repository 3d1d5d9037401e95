#pragma once

#include "world/entities/GameEntity.h"

#include <memory>

namespace mirelon::world {

// A listed module of the entity held weakly as the T it is: it expires once the entity lets the
// module go (a removal, or the disposal, which empties the list), where a weak reference to the
// entity does not, as a disposed entity lives on. Empty for a null or unlisted module.
template <class T> std::weak_ptr<T> WeakModule(const GameEntity& entity, T* module) {
    if (module != nullptr) {
        for (const auto& held : entity.Modules()) {
            if (dynamic_cast<T*>(held.get()) == module) {
                return std::shared_ptr<T>(held, module);
            }
        }
    }
    return {};
}

// The module held weakly through its owner's list; empty without an owner.
template <class T> std::weak_ptr<T> WeakModuleOf(T& module) {
    const GameEntity* owner = module.Owner();
    return owner != nullptr ? WeakModule(*owner, &module) : std::weak_ptr<T>();
}

} // namespace mirelon::world
