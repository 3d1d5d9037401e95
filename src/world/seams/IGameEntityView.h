#pragma once

#include "world/grid/Vector3.h"

#include <optional>

namespace mirelon::world {

// The anchors of an entity's visual: where the camera focuses it and where its pins hang.
// Either may be absent.
class IFocusTransformProvider {
public:
    virtual ~IFocusTransformProvider() = default;
    virtual std::optional<Vector3> FocusTransform() const = 0;
    virtual std::optional<Vector3> PinTransform() const = 0;
};

// The controller that moves a walking character's or animal's visual.
class IActorController {
public:
    virtual ~IActorController() = default;
    // The actor's current world position.
    virtual Vector3 GetPosition() const = 0;
    // A person's body keeps animating off screen (its walk depends on it); an animal's may stop.
    virtual bool IsHumanActor() const { return false; }
};

// The scene view of an entity (its scene binding), as the entity layer reads it. The
// presentation side sets it on the entity when it creates the scene object and clears it before
// the object goes.
class IGameEntityView {
public:
    virtual ~IGameEntityView() = default;
    // Null when the visual has none.
    virtual IFocusTransformProvider* FocusTransformProvider() = 0;
    virtual IActorController* Actor() = 0;
};

} // namespace mirelon::world
