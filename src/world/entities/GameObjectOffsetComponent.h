#pragma once

#include "platform/scene/Component.h"
#include "world/grid/Vector3.h"

namespace mirelon::world {

// On a part of an entity's visual that keeps a local offset turning with the entity: the offset
// is the part's local position when it is added, and AdjustOffset mirrors it for the entity's
// rotation (quarter turns flip the signs of x and z).
class GameObjectOffsetComponent : public platform::Component {
public:
    explicit GameObjectOffsetComponent(bool ignoreRotation = false) : _ignoreRotation(ignoreRotation) {}

    void Awake() override;
    // rotation: the entity's spatial rotation in degrees.
    void AdjustOffset(float rotation);

    Vector3 Offset() const { return _offset; }
    bool IgnoreRotation() const { return _ignoreRotation; }

private:
    Vector3 _offset{};
    bool _ignoreRotation = false;
};

} // namespace mirelon::world
