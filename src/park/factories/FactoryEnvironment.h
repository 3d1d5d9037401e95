#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "world/factories/placement/AnimalPlaceableModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/seams/IPinUIRenderManager.h"

#include <map>
#include <set>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IUserManager;
}
namespace mirelon::world {
class IPinProvider;
}

namespace mirelon::park {

class IExtensionManager;
class IInstanceManager;
class ITerrainManager;
class IWarehouseReturns;

// What the placement rules ask of the park, answered by the park's services. Services that are
// not registered answer conservatively: no unlocked cell without the park-area service, no water
// without the terrain service, and without the product catalogue no entity has terrain flags, so
// the terrain rule refuses every cell of a placement.
class ParkPlacementEnvironment : public world::IPlacementEnvironment {
public:
    ParkPlacementEnvironment(kernel::Later<IInstanceManager> instances,
                             kernel::Later<IExtensionManager> extensions,
                             kernel::Later<ITerrainManager> terrain,
                             kernel::Later<IWarehouseReturns> products = {});

    world::IEntityManager* OwnEntityManager() const override;
    bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const override;
    bool IsCellWater(std::int32_t x, std::int32_t y) const override;
    std::optional<world::TerrainFlags> ProductTerrainFlags(const world::GameEntity& entity) const override;
    // Free for park paths and path borders in the current park's network; false without one.
    bool IsPathCellFree(world::Cell cell) const override;

private:
    kernel::Later<IInstanceManager> _instances;
    kernel::Later<IExtensionManager> _extensions;
    kernel::Later<ITerrainManager> _terrain;
    kernel::Later<IWarehouseReturns> _products;
};

// What an animal's placement asks of the shop, the player and the camera. The player's level is
// real; the rest asks none of the shop, placement, camera or scene services: no enclosure is
// offered, a placement start is logged, the camera stands at the origin with zoom 1 and entities
// have no scene position.
class ParkAnimalPlacement : public world::IAnimalPlacementServices {
public:
    explicit ParkAnimalPlacement(kernel::Later<server::IUserManager> users);

    std::optional<world::EnclosureOffer> FindEnclosureOffer(std::string_view enclosureType) const override;
    // 0 before a player record has arrived.
    std::int32_t PlayerLevel() const override;
    void StartEnclosurePlacement(const world::EnclosureOffer& offer) override;
    float CameraZoom() const override;
    world::Vector3 CameraFocusPoint() const override;
    std::optional<world::Vector3> ScenePosition(const world::GameEntity& entity) const override;

private:
    kernel::Later<server::IUserManager> _users;
};

// The pins that count as shown, per provider, without views, for a scene without the pin layer:
// nothing is drawn and no click arrives, but a module that asks whether its pin is shown gets a
// true answer. A config counts as shown from ShowPin to HidePin (by identity). A removed provider's pins are
// dropped; a hide-all message and a park switch hide them as the pin layer would.
class ShownPins : public world::IPinUIRenderManager {
public:
    explicit ShownPins(kernel::IMessageBus& bus);

    bool IsPinVisible(const world::PinConfig& config) const override;
    void ShowPin(world::PinConfig& config) override;
    void HidePin(world::PinConfig& config) override;
    // No views to re-place.
    void RefreshPinComponent(world::GameEntity& entity) override;

    std::size_t ShownCount() const;

private:
    std::map<const world::IPinProvider*, std::set<const world::PinConfig*>> _shown;
    kernel::MessageSubscriptionToken _removed;
    kernel::MessageSubscriptionToken _hideAll;
    kernel::MessageSubscriptionToken _switched;
};

} // namespace mirelon::park
