#pragma once

#include "platform/scene/Quaternion.h"
#include "world/grid/Vector3.h"

namespace mirelon::movement {

// Pose arithmetic of the root-motion driver and the animator writer. Angles are in degrees; the
// body's forward axis is +z and positive yaw turns it towards +x (to the right).

// sqrt(dx^2 + dz^2): height is ignored.
float PlanarDistance(world::Vector3 a, world::Vector3 b);
float Length(world::Vector3 v);
float SquaredDistance(world::Vector3 a, world::Vector3 b);
world::Vector3 Lerp(world::Vector3 a, world::Vector3 b, float t);

// Into (-180, 180]: first into [0, 360], then 360 is taken off anything above 180.
float NormalizeAngle(float degrees);
// The rotation about the vertical axis, in (-180, 180].
float Yaw(const platform::Quaternion& rotation);

// The rotation whose forward axis points along forward with world up kept upright; the identity
// for a zero vector.
platform::Quaternion LookRotation(world::Vector3 forward);
// The angle between two rotations; 0 when they (nearly) coincide.
float Angle(const platform::Quaternion& a, const platform::Quaternion& b);
// From from towards to by at most maxDegrees; to itself when the two coincide.
platform::Quaternion RotateTowards(const platform::Quaternion& from, const platform::Quaternion& to,
                                   float maxDegrees);
// From from towards to by at most maxDistance (3D); to itself when it lies within the step.
world::Vector3 MoveTowards(world::Vector3 from, world::Vector3 to, float maxDistance);

} // namespace mirelon::movement
