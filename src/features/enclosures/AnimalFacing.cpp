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
    return Positive(cameraYaw) - 170.0f;
}

float PetFocusDelta(float cameraYaw, float animalYaw) {
    float a = animalYaw + 170.0f;
    if (a > 360.0f) {
        a -= 360.0f;
    }
    float delta = Positive(cameraYaw - a);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

} // namespace mirelon::features
