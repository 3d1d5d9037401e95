/*
 * Answers what the placement rules, animal placement and pin-aware modules ask of the park. The
 * two placement classes keep no state but their late-bound services, fetch them anew on each call
 * and fall back to a fixed answer when one is missing. ShownPins does keep state: a map from
 * provider to shown configs, changed by direct calls and by bus messages alike.
 */
#include "park/factories/FactoryEnvironment.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/managers/ParkSeams.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/objects/ProductSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/ConstructionInfo.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "world/entities/GameEntity.h"
#include "world/seams/PinConfig.h"
#include "world/seams/PinMessages.h"

#include <stdexcept>

namespace mirelon::park {

namespace {
// The path groups of park paths (1) and path borders (2).
constexpr std::uint32_t PathAndBorderGroups = 1 | 2;
} // namespace

ParkPlacementEnvironment::ParkPlacementEnvironment(kernel::Later<IInstanceManager> instances,
                                                   kernel::Later<IExtensionManager> extensions,
                                                   kernel::Later<ITerrainManager> terrain,
                                                   kernel::Later<IWarehouseReturns> products)
    : _instances(instances), _extensions(extensions), _terrain(terrain), _products(products) {}

// Null stands for two cases: the instance service is not registered, or Own() threw
// std::logic_error. Other exceptions pass through, and callers must test the result.
world::IEntityManager* ParkPlacementEnvironment::OwnEntityManager() const {
    IInstanceManager* instances = _instances.Get();
    if (instances == nullptr) {
        return nullptr;
    }
    try {
        return &instances->Own().EntityManager();
    } catch (const std::logic_error&) {
        return nullptr; // no instances (after DeInitialize)
    }
}

bool ParkPlacementEnvironment::IsPositionUnlocked(std::int32_t x, std::int32_t y) const {
    IExtensionManager* extensions = _extensions.Get();
    return extensions != nullptr && extensions->IsPositionUnlocked(x, y);
}

bool ParkPlacementEnvironment::IsCellWater(std::int32_t x, std::int32_t y) const {
    ITerrainManager* terrain = _terrain.Get();
    return terrain != nullptr && terrain->IsCellWater(x, y);
}

// Every missing link gives nullopt: no catalogue, no data provider on the entity, no product for
// the template, or a product without construction data. Nullopt therefore means "unknown", which
// differs from flags that are both false.
std::optional<world::TerrainFlags>
ParkPlacementEnvironment::ProductTerrainFlags(const world::GameEntity& entity) const {
    const IWarehouseReturns* products = _products.Get();
    const auto* provider = entity.GetModule<ParkObjectDataProvider>();
    if (products == nullptr || provider == nullptr) {
        return std::nullopt;
    }
    // The objects this rule checks (buildings, decorations, enclosures) have no variants.
    const auto* product = dynamic_cast<const IConstructionProduct*>(
        products->GetProductByObjectTemplateId(provider->TemplateId(), {}));
    // The cast above yields null both for a failed lookup and for a product of another kind, so
    // one test covers both.
    const std::optional<ConstructionInfo> construction =
        product != nullptr ? product->Construction() : std::nullopt;
    if (!construction) {
        return std::nullopt;
    }
    return world::TerrainFlags{construction->WaterPlaceable, construction->GroundPlaceable};
}

bool ParkPlacementEnvironment::IsPathCellFree(world::Cell cell) const {
    IInstanceManager* instances = _instances.Get();
    // The entity manager is tested first because Current() returns a reference and cannot report
    // that there is no park. Unlike OwnEntityManager, this asks the current instance, not the
    // player's own.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return false;
    }
    // A path network that does not implement IPathRouting makes the cast null, and the cell then
    // counts as not free.
    const auto* routing = dynamic_cast<const park::IPathRouting*>(&instances->Current().PathNetwork());
    return routing != nullptr && !routing->IsCellBlocked(cell, PathAndBorderGroups);
}

ParkAnimalPlacement::ParkAnimalPlacement(kernel::Later<server::IUserManager> users) : _users(users) {}

std::optional<world::EnclosureOffer> ParkAnimalPlacement::FindEnclosureOffer(std::string_view) const {
    return std::nullopt;
}

// A missing user manager also gives 0, so callers cannot tell it from a missing user.
std::int32_t ParkAnimalPlacement::PlayerLevel() const {
    server::IUserManager* users = _users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

void ParkAnimalPlacement::StartEnclosurePlacement(const world::EnclosureOffer& offer) {
    platform::EngineLog::Info("[Placement] no placement mode yet: enclosure " + offer.EnclosureTemplateId +
                              " is not placed");
}

float ParkAnimalPlacement::CameraZoom() const {
    return 1.0f;
}

world::Vector3 ParkAnimalPlacement::CameraFocusPoint() const {
    return {};
}

std::optional<world::Vector3> ParkAnimalPlacement::ScenePosition(const world::GameEntity&) const {
    return std::nullopt;
}

// The handlers capture this, so the object must stay at one address while subscribed; the tokens
// are held as members for that reason.
ShownPins::ShownPins(kernel::IMessageBus& bus) {
    _removed = bus.Subscribe<world::PinProviderRemovedMessage>(
        [this](const world::PinProviderRemovedMessage& m) { _shown.erase(m.Provider()); });
    _hideAll = bus.Subscribe<world::HideAllPinsMessage>([this](const world::HideAllPinsMessage& m) {
        // A null provider in the message means every provider; otherwise just the pins of the
        // named one go.
        if (m.Provider() == nullptr) {
            _shown.clear();
        } else {
            _shown.erase(m.Provider());
        }
    });
    _switched = bus.Subscribe<ParkSwitchedMessage>([this](const ParkSwitchedMessage&) { _shown.clear(); });
}

// Adds up the set sizes: one provider with 2 configs and another with 1 give 3.
std::size_t ShownPins::ShownCount() const {
    std::size_t count = 0;
    for (const auto& [provider, configs] : _shown) {
        count += configs.size();
    }
    return count;
}

// Uses find rather than operator[], so that asking never adds an empty entry. The key is read from
// the config at call time, so PinProvider must not change between ShowPin and HidePin, or the
// lookup goes to another provider's set.
bool ShownPins::IsPinVisible(const world::PinConfig& config) const {
    const auto found = _shown.find(config.PinProvider);
    return found != _shown.end() && found->second.count(&config) > 0;
}

// Showing the same config twice leaves one entry, so a single HidePin undoes both. The stored
// pointers are not owned and are only compared, never dereferenced.
void ShownPins::ShowPin(world::PinConfig& config) {
    _shown[config.PinProvider].insert(&config);
}

void ShownPins::HidePin(world::PinConfig& config) {
    const auto found = _shown.find(config.PinProvider);
    if (found == _shown.end()) {
        return;
    }
    found->second.erase(&config);
    // Dropping the emptied set keeps the rule that a provider has a key only while it has a shown
    // pin.
    if (found->second.empty()) {
        _shown.erase(found);
    }
}

void ShownPins::RefreshPinComponent(world::GameEntity&) {}

} // namespace mirelon::park
