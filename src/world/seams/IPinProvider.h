#pragma once

#include "world/grid/Vector3.h"

namespace mirelon::world {

class GameEntity;
class PinConfig;

// The entity side of the pins: the pin manager asks it for the anchor and hands clicks back.
class IPinProvider {
public:
    virtual ~IPinProvider() = default;
    virtual void PinClicked(PinConfig& config) = 0;
    // The world anchor of the pins; offsetX is the pin view's horizontal pixel offset.
    virtual Vector3 GetPinPosition(float offsetX) = 0;
    virtual GameEntity* Entity() const = 0;
    virtual void HidePin(PinConfig& config) = 0;
};

} // namespace mirelon::world
