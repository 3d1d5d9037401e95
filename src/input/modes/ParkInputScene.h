#pragma once

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::input {

class ParkInputComponent;

// The park's pointer input on the park object (the parent of every entity object, so taps on them
// reach it). From its first frame it is the switchboard's default mode and moves the scene's park
// camera, taking its services from the locator.
ParkInputComponent& CreateParkInput(platform::SceneObject& park);

} // namespace mirelon::input
