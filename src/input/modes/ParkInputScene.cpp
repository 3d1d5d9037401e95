/*
 * Attaches a park input component to the given object and hands back a reference.
 */
#include "input/modes/ParkInputScene.h"

#include "input/modes/ParkInputComponent.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::input {

ParkInputComponent& CreateParkInput(platform::SceneObject& park) {
    return park.AddComponent<ParkInputComponent>();
}

} // namespace mirelon::input
