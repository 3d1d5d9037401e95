#pragma once

#include "world/grid/Vector3.h"

namespace mirelon::world {

// The scene object built for an entity, as far as the entity layer moves it: its world position
// (the coordinate convention is in docs/world-entities.md).
class ISceneVisual {
public:
    virtual ~ISceneVisual() = default;
    virtual Vector3 Position() const = 0;
    virtual void SetPosition(Vector3 position) = 0;
    // Told by the render module that holds this visual when that module goes first, so the visual
    // never reaches back into a freed module.
    virtual void RenderModuleDestroyed() {}
};

} // namespace mirelon::world
