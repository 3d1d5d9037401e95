#pragma once

#include "platform/scene/Quaternion.h"
#include "world/grid/Vector3.h"

#include <optional>

namespace mirelon::movement {

// What the animator writer asks of the root-motion driver.
class IMecaDriver {
public:
    virtual ~IMecaDriver() = default;
    virtual bool IsStandTurnRequested() const = 0;
    virtual bool IsTurnAroundRequested() const = 0;
    virtual bool IsWalkRequested() const = 0;
    virtual bool IsStopRequested() const = 0;
    // True when a pose still has to be matched at standstill; pos and rot receive the parts that
    // are off (each may stay empty).
    virtual bool IsMatchRequired(std::optional<world::Vector3>& pos,
                                 std::optional<platform::Quaternion>& rot) const = 0;
    virtual float RotationMatchingTolerance() const = 0;
    virtual void RotationMatchingTolerance(float degrees) = 0;
    virtual float MoveSpeed() const = 0;
    virtual float MoveAngle() const = 0;
    virtual float CurrentClipFadeTime() const = 0;
};

} // namespace mirelon::movement
