/*
 * Links a scene object to its entity's render module, passing position reads and writes to the
 * owner object.
 */
#include "presentation/SceneVisual.h"

#include "platform/scene/SceneObject.h"
#include "world/entities/MeshRenderModule.h"

namespace mirelon::presentation {

void SceneVisual::Attach(world::MeshRenderModule* module) {
    Detach();
    _module = module;
    if (_module) {
        _module->SetPrefabInstance(this);
    }
}

void SceneVisual::Detach() {
    // The module may already point at a newer visual, whose pointer must survive this one's late
    // detach.
    if (_module && _module->PrefabInstance() == this) {
        _module->SetPrefabInstance(nullptr);
    }
    _module = nullptr;
}

world::Vector3 SceneVisual::Position() const {
    return Owner().Position();
}

void SceneVisual::SetPosition(world::Vector3 position) {
    Owner().SetPosition(position);
}

} // namespace mirelon::presentation
