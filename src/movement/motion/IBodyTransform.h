#pragma once

#include "platform/scene/Quaternion.h"
#include "world/grid/Vector3.h"

namespace mirelon::movement {

// The world pose of a body's scene object, which the animator writer slides into a target pose.
class IBodyTransform {
public:
    virtual ~IBodyTransform() = default;
    virtual world::Vector3 Position() const = 0;
    virtual void Position(world::Vector3 position) = 0;
    virtual platform::Quaternion Rotation() const = 0;
    virtual void Rotation(platform::Quaternion rotation) = 0;
};

// Whether a loading screen covers the game; the writer changes nothing while one does.
class ILoadingScreenState {
public:
    virtual ~ILoadingScreenState() = default;
    virtual bool IsVisible() const = 0;
};

} // namespace mirelon::movement
