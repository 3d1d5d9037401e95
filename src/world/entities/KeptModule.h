#pragma once

#include "world/entities/GameEntity.h"

#include <cstdint>

namespace mirelon::world {

// The first module of type T on an entity, looked up again only when the entity or its module
// list has changed since: a module that asks its owner for a sibling on every tick keeps one of
// these instead of searching the owner's index each time. Entity module-list versions are unique
// across entities, so another entity at the same address never matches.
template <class T> class KeptModule {
public:
    T* Of(const GameEntity* entity) {
        if (entity == nullptr) {
            return nullptr;
        }
        const std::uint64_t version = entity->ModuleListVersion();
        if (entity != _entity || version != _version) {
            _entity = entity;
            _version = version;
            _module = entity->GetModule<T>();
        }
        return _module;
    }

private:
    const GameEntity* _entity = nullptr;
    std::uint64_t _version = 0;
    T* _module = nullptr;
};

} // namespace mirelon::world
