#pragma once

namespace mirelon::features {

// The animal's turn towards the camera: the camera's yaw made positive, less 170 degrees.
float PetTargetYaw(float cameraYaw);

} // namespace mirelon::features
