#pragma once

#include <cstdint>
#include <optional>

namespace mirelon::world {

class GameEntity;
class PinConfig;

// The screen-space pin manager, as the pin providers of entities call it.
class IPinUIRenderManager {
public:
    virtual ~IPinUIRenderManager() = default;
    virtual bool IsPinVisible(const PinConfig& config) const = 0;
    // Moves whenever a pin may have left the shown set (a hide, a hide-all, a replacement, a
    // provider's removal), so a pin found visible stays visible while it holds. None: the
    // manager keeps no such count and IsPinVisible must be asked every time.
    virtual std::optional<std::uint64_t> ShownRevision() const { return std::nullopt; }
    virtual void ShowPin(PinConfig& config) = 0;
    virtual void HidePin(PinConfig& config) = 0;
    // Re-places the visible pins of the entity at its current anchor.
    virtual void RefreshPinComponent(GameEntity& entity) = 0;
    // Shows or hides the whole layer of pins (input modes that take over the park hide it).
    virtual void SetPinLayerVisible(bool /*visible*/) {}
};

} // namespace mirelon::world
