#pragma once

#include "park/land/IParkExtensionSign.h"
#include "platform/scene/Vector3.h"
#include "world/entities/EntityModule.h"
#include "world/entities/IEntityManager.h"

#include <memory>

namespace mirelon::platform {
class Camera;
class SceneObject;
} // namespace mirelon::platform

// What the park pointer input needs of subsystems not built yet (the park camera, pins, extension
// signs, entity info elements, the bulldozer, drag and drop, the context menu). Each is an
// interface the subsystem's own class implements; scene roles are found among an object's parents.

namespace mirelon::input {

// The park camera rig: the scene object whose position is the camera's ground position.
class IParkCameraRig {
public:
    virtual ~IParkCameraRig() = default;
    virtual platform::SceneObject& Rig() = 0;
    virtual platform::Camera& MainCamera() = 0;
    // A scene point on the camera's view direction; its horizontal distance from the rig is how far
    // the view's centre moves on the ground per unit of height.
    virtual platform::Vector3 DirectionNavPoint() const = 0;
    // Turns the rig about pos by delta x -0.2 degrees, unless rotation is locked.
    virtual void RotateCamera(platform::Vector3 pos, float delta) = 0;
    virtual void ResetRotation() = 0;
};

// Scene roles among the tapped object's parents.
class IEntityInfoView {
public:
    virtual ~IEntityInfoView() = default;
};
class IPinView {
public:
    virtual ~IPinView() = default;
};
using park::IParkExtensionSign;

// The bulldozer mode: until its first marking drag is over, a drag marks instead of scrolling.
class IBulldozerInputMode {
public:
    virtual ~IBulldozerInputMode() = default;
    virtual bool InitialDragCompleted() const = 0;
};

// The drag-and-drop modes: a locked focus keeps releases from them.
class IDragDropInputMode {
public:
    virtual ~IDragDropInputMode() = default;
};

// The module of an entity that fills its context menu.
class IContextMenuProvider : public virtual world::EntityModule {};

} // namespace mirelon::input
