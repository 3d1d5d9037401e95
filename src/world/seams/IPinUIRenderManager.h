#pragma once

namespace mirelon::world {

class GameEntity;
class PinConfig;

// The screen-space pin manager, as the pin providers of entities call it.
class IPinUIRenderManager {
public:
    virtual ~IPinUIRenderManager() = default;
    virtual bool IsPinVisible(const PinConfig& config) const = 0;
    virtual void ShowPin(PinConfig& config) = 0;
    virtual void HidePin(PinConfig& config) = 0;
    // Re-places the visible pins of the entity at its current anchor.
    virtual void RefreshPinComponent(GameEntity& entity) = 0;
    // Shows or hides the whole layer of pins (input modes that take over the park hide it).
    virtual void SetPinLayerVisible(bool /*visible*/) {}
};

} // namespace mirelon::world
