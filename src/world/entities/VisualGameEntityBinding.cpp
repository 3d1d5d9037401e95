/*
 * Answers whether a state flag holds for a visual, from names set on it and from its entity's
 * modules. The modules are collected once, when the entity is bound, so one added later is not
 * asked.
 */
#include "world/entities/VisualGameEntityBinding.h"

#include "world/entities/GameEntity.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mirelon::world {

void VisualGameEntityBinding::SetEntity(std::shared_ptr<GameEntity> entity) {
    // An entity that has died counts as unbound, so a new one can be set without ClearEntity.
    if (!_entity.expired()) {
        throw std::logic_error("VisualGameEntityBinding is not reusable");
    }
    _entity = entity;
    BindEntity();
}

void VisualGameEntityBinding::BindEntity() {
    _visualStateModules.clear();
    const std::shared_ptr<GameEntity> entity = _entity.lock();
    if (!entity) {
        return;
    }
    for (const auto& module : entity->Modules()) {
        if (dynamic_cast<IVisualStateProvider*>(module.get()) != nullptr) {
            _visualStateModules.push_back(module);
        }
    }
}

// Named flags stay until UnsetNamedFlag removes them.
void VisualGameEntityBinding::ClearEntity() {
    _entity.reset();
    _visualStateModules.clear();
}

void VisualGameEntityBinding::SetNamedFlag(std::string flagName) {
    if (std::find(_namedFlags.begin(), _namedFlags.end(), flagName) == _namedFlags.end()) {
        _namedFlags.push_back(std::move(flagName));
    }
}

void VisualGameEntityBinding::UnsetNamedFlag(std::string_view flagName) {
    std::erase(_namedFlags, flagName);
}

bool VisualGameEntityBinding::HasStateFlag(std::string_view stateFlag) const {
    if (std::find(_namedFlags.begin(), _namedFlags.end(), stateFlag) != _namedFlags.end()) {
        return true;
    }
    // Modules may outlive the entity if held elsewhere; they are not asked then.
    if (_entity.expired()) {
        return false;
    }
    return std::any_of(_visualStateModules.begin(), _visualStateModules.end(), [stateFlag](const auto& ref) {
        const std::shared_ptr<EntityModule> module = ref.lock();
        // BindEntity kept only modules that pass this cast, so it does not throw.
        return module && dynamic_cast<const IVisualStateProvider&>(*module).HasVisualState(stateFlag);
    });
}

} // namespace mirelon::world
