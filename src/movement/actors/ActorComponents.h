#pragma once

#include "movement/actors/ActorSeams.h"

#include <functional>

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::movement {

// Registers "HumanActorController" and "AnimalActorController" with a scene's component registry,
// so a body's template names its controller like any other component. Each controller is made
// with what services() answers at that moment: a reload's new container reaches the bodies made
// after it. The controllers' tunables are fields of the template ("steerRatio", "aheadDistance",
// "stopDistance", "clipFadeDuration", "updateInterval").
void RegisterActorControllers(platform::ComponentRegistry& registry, std::function<ActorServices()> services);

} // namespace mirelon::movement
