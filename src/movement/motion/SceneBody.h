#pragma once

#include "movement/motion/IBodyTransform.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::movement {

// A body's scene object as the animator writer moves it; the object must outlive the adapter.
class SceneBody final : public IBodyTransform {
public:
    explicit SceneBody(platform::SceneObject& object) : _object(object) {}
    world::Vector3 Position() const override { return _object.Position(); }
    void Position(world::Vector3 position) override { _object.SetPosition(position); }
    platform::Quaternion Rotation() const override { return _object.Rotation(); }
    void Rotation(platform::Quaternion rotation) override { _object.SetRotation(rotation); }

private:
    platform::SceneObject& _object;
};

} // namespace mirelon::movement
