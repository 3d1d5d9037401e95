#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "park/records/ParkType.h"
#include "platform/scene/SceneRef.h"

#include <optional>
#include <utility>

namespace mirelon::movement {
class HelicopterAnimationHandler;
}

namespace mirelon::features {

// What the transport window opens with: the helicopter of the pad that opened it (none without a
// visual: the flight then calls back at once) and the park to fly to at once (none: show the window).
class TransportWindowAction : public kernel::BaseWindowAction {
public:
    TransportWindowAction(platform::SceneRef<movement::HelicopterAnimationHandler> animationHandler,
                          std::optional<park::ParkType> flightTarget)
        : AnimationHandler(std::move(animationHandler)), FlightTarget(flightTarget) {}

    platform::SceneRef<movement::HelicopterAnimationHandler> AnimationHandler;
    std::optional<park::ParkType> FlightTarget;
};

} // namespace mirelon::features
