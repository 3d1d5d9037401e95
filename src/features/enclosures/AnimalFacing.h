#pragma once

namespace mirelon::features {

// The animal's turn towards the camera: the camera's yaw made positive, less 170 degrees.
float PetTargetYaw(float cameraYaw);
// How far the focus point turns so the camera aims where the head will be once the animal faces
// the camera: the camera's yaw less (animal yaw + 170), wrapped into (−180, 180].
float PetFocusDelta(float cameraYaw, float animalYaw);

} // namespace mirelon::features
