#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/paths/PathTileType.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IEntityManager.h"

#include <functional>
#include <memory>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::world {
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
class IPathRouting;
} // namespace mirelon::park

namespace mirelon::park {

class IInstanceManager;
class IParkHost;
class VOGround;
class VOGroundTemplate;

// What a path tile's data provider works with. Without a host the end-of-frame follow-ups run at
// once.
struct PathTileServices {
    kernel::IMessageBus& MessageBus;
    IInstanceManager& Instances;
    IParkHost* Host = nullptr;
};

// The data provider of a path tile (4 x 4 cells on the 4 x 4 raster): its shape from the four
// neighbouring tiles, the neighbours' shapes and walkability kept current when a tile is laid,
// moved or removed, the entrance flags refreshed after every edit, and the edits committed.
//
// Follow-ups that must see every module of the edited tile act first run at the end of the frame;
// they keep the provider alive until then and work on whatever the entity index holds.
class PathDataProviderModule : public TypedParkObjectDataProvider<VOGroundTemplate, VOGround>,
                               public world::IEntityClickedModule,
                               public world::ISpatialStateListener,
                               public world::IGameEntityStateListener,
                               public world::IDisposable,
                               public std::enable_shared_from_this<PathDataProviderModule> {
public:
    // Takes the current instance's path network and entity index: a tile stays with the park it
    // was made in.
    PathDataProviderModule(VOGroundTemplate& templ, VOGround& data, PathTileServices services);
    ~PathDataProviderModule() override;

    PathTileType TileType() const { return _type; }
    // A tile of the fixed entrance road.
    bool IsStatic() const;

    PathTileType CalculatePathTileType(std::int32_t x, std::int32_t y) const;
    // Recomputes the own type and announces the tile for redrawing.
    void RefreshPathTileType();
    // The same for the tiles next to cell, right, down, left, up.
    void RefreshPathTileTypesAt(world::Cell cell) const;
    // The tiles next to this one open their cells again with their current shapes.
    void UnblockNeighbors() const;

    void CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack) override;
    void CommitUpdate(bool premiumMove) override;
    void CommitEntityRemoval() override;
    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                 IWarehouseStack* stack) override;
    std::shared_ptr<server::AbstractCommand>
    RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId) override;

    // Another tile of this ground, laid in steps of a tile; path tiles have no buy-limit raise.
    void OnBuy() override;

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return IsStatic(); }

    void OnSpatialMoved(world::Cell oldCell, world::Cell newCell,
                        std::span<const world::Cell> oldOccupiedCells) override;
    void OnSpatialFlipped(std::span<const world::Cell>) override {}
    void OnDeformed(std::span<const world::Cell>) override {}
    void OnSpatialRotated(float, float, std::int32_t) override {}
    // At the end of the frame the tile's scene object is raised while it is being placed.
    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void Dispose() override;

    // A tile being placed floats this far above the laid ones.
    static constexpr float PlacingHeight = 0.01f;

private:
    std::optional<world::Cell> OwnCell() const;
    bool HasPathAt(world::Cell cell) const;
    world::GameEntityPtr OtherTileOn(world::Cell cell) const;
    // Whether the park the tile was made in is still loaded (its index and network exist).
    bool ParkLoaded() const;
    void RefreshEntranceConnections();
    void AtEndOfFrame(std::function<void(PathDataProviderModule&)> step);
    void StartDelayedNeighbourUnblock();
    void StartDelayedEntranceRefresh();
    void OnParkSpawned();

    PathTileServices _services;
    world::IEntityManager* _entityManager = nullptr;
    park::IPathNetwork* _network = nullptr;
    park::IPathRouting* _routing = nullptr;
    PathTileType _type = PathTileType::Enclosed;
    kernel::MessageSubscriptionToken _parkSpawned;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
