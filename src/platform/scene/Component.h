#pragma once

#include "platform/scene/SceneRef.h"

namespace mirelon::platform {

class SceneObject;

// Base of everything attached to a scene object. The object owns its components; a component
// lives exactly as long as its object.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *_owner; }

    // Called once, right after the component has been added to its object.
    virtual void Awake() {}
    // Called when the object is destroyed at the end of a frame (not when the graph is torn down).
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    SceneObject* _owner = nullptr;
};

} // namespace mirelon::platform
