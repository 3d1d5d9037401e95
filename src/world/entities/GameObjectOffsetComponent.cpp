#include "world/entities/GameObjectOffsetComponent.h"

#include "platform/scene/SceneObject.h"

#include <cmath>

namespace mirelon::world {

void GameObjectOffsetComponent::Awake() {
    _offset = Owner().LocalPosition();
}

void GameObjectOffsetComponent::AdjustOffset(float rotation) {
    if (_ignoreRotation) {
        Owner().SetLocalPosition(_offset);
        return;
    }
    // (1, 1, 1) turned about the vertical axis gives the sign of each axis after the turn.
    const float theta = -rotation * 0.017453292f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const Vector3 signs{c + s, 1.0f, -s + c};
    Owner().SetLocalPosition({signs.x * _offset.x, signs.y * _offset.y, signs.z * _offset.z});
}

} // namespace mirelon::world
