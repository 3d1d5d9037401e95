/*
 * Wraps the camera's yaw into one turn, then offsets it.
 */
#include "features/enclosures/AnimalFacing.h"

#include <cmath>

namespace mirelon::features {

namespace {

float Positive(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

} // namespace

float PetTargetYaw(float cameraYaw) {
    // The result runs from -170 to 190: a yaw of -90 wraps to 270 and gives 100.
    return Positive(cameraYaw) - 170.0f;
}

} // namespace mirelon::features
