/*
 * Shared set-up for path tile tests: parks with real path networks and entity managers, a message
 * bus, a fake batch service and a frame loop stepped by hand. Tests usually spawn tiles, announce
 * the park with ParkSpawned so that the tiles work out their shapes and arms, then change
 * something and read back shapes and cell masks. Work that tiles put off runs in EndFrame, so a
 * check before that call sees the immediate effects alone. Messages about the network and updated
 * entities are recorded on the rig.
 */
#pragma once

#include "kernel/services/MessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/blockers/PathUnblockerModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/managers/ParkSeams.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/paths/PathMessages.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "world/entities/EntityManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::testing {

// One park whose grid is a real path network; a second one can be made current to stand for a
// visited park.
class PathParks : public park::IInstanceManager {
public:
    // Both parks hand this object to their entity managers while own and visited are still being
    // built, so those constructors must not ask for the current park.
    explicit PathParks(kernel::IMessageBus& bus) : own(Make(bus, true)), visited(Make(bus, false)) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return visited.get(); }
    // Flipping showVisited is the whole switch between the parks: no message goes out, and Own
    // keeps returning the same park.
    park::Instance& Current() const override { return showVisited ? *visited : *own; }
    bool IsOwn() const override { return !showVisited; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &Current().EntityManager(); }

    movement::PathNetwork& Network(bool ownPark = true) const {
        // The cast holds because Make gives each instance a movement::PathNetwork.
        return static_cast<movement::PathNetwork&>((ownPark ? own : visited)->PathNetwork());
    }

    std::unique_ptr<park::Instance> own;
    std::unique_ptr<park::Instance> visited;
    bool showVisited = false;

private:
    std::unique_ptr<park::Instance> Make(kernel::IMessageBus& bus, bool isOwn) {
        // Initialised here, while the concrete type is at hand and before the instance takes
        // ownership.
        auto network =
            std::make_unique<movement::PathNetwork>([] { return std::optional<std::string>(); }, 7u);
        network->Init();
        return std::make_unique<park::Instance>(
            std::make_unique<world::EntityManager>(bus, this), std::make_unique<IdleParkManager>(),
            std::move(network), isOwn, isOwn ? park::InstanceType::Own : park::InstanceType::Friend);
    }
};

// A park host with nothing to load. Routines started through it run on its own loop, so they
// advance when a test steps that loop.
class FrameHost : public park::IParkHost {
public:
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    bool ManifestLoadingFinished() const override { return true; }
    void LoadScene(const std::string&) override {}
    void ReleaseUnusedAssets() override {}
    double RealTimeSinceStartup() const override { return 0.0; }
    std::uint64_t FrameCount() const override { return loop.FrameCount(); }

    // Must stay above routines, which is constructed from it and destroyed before it.
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
};

// Path tiles made as the ground factory makes them (unblocker, then data provider), on a real
// path network, with a frame loop whose end of frame runs the tiles' follow-ups.
struct PathRig {
    PathRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        // Both subscriptions capture this, so the rig has to stay where it was constructed.
        changed = bus.Subscribe<park::PathNetworkChangedMessage>(
            [this](const park::PathNetworkChangedMessage&) { ++networkChanges; });
        updated =
            bus.Subscribe<world::EntitiesUpdatedMessage>([this](const world::EntitiesUpdatedMessage& m) {
                for (const auto& entity : m.Entities()) {
                    // Kept as raw pointers for comparing identity; they do not keep the entities
                    // alive.
                    updates.push_back(entity.get());
                }
            });
    }

    // Returns the own park's network even while the visited one is shown, whereas Index and Make
    // follow the current park. After a switch, Mask therefore still reads the own park.
    movement::PathNetwork& Network() const { return parks.Network(); }
    world::IEntityManager& Index() const { return parks.Current().EntityManager(); }

    // A tile entity at (x, y) in the current park, not yet in its index.
    std::shared_ptr<world::GameEntity> Make(std::int32_t x, std::int32_t y,
                                            park::VOGroundTemplate* templ = nullptr) {
        auto entity = world::GameEntity::Create();
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer("Path");
        entity->SetRenderer(render);
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // A tile is 4 x 4 cells, so direct neighbours lie exactly 4 apart in x or y.
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, 4, 4));
        // Each record is allocated on its own, so the reference given to the data provider stays
        // valid when the vector grows.
        records.push_back(std::make_unique<park::VOGround>());
        // Row 32 still counts as entrance road, so on the 4-cell grid 36 is the first park row.
        // This is the group for the place where the tile is made; a tile made at y 60 and laid at
        // y 28 is expected to open for the entrance group.
        entity->AddModule(std::make_shared<movement::PathUnblockerModule>(
            &static_cast<movement::PathNetwork&>(parks.Current().PathNetwork()),
            y > 32 ? movement::PathGroups::ParkPaths : movement::PathGroups::EntrancePaths));
        entity->AddModule(std::make_shared<park::PathDataProviderModule>(
            templ != nullptr ? *templ : ground, *records.back(), park::PathTileServices{bus, parks, &host}));
        return entity;
    }

    // A tile of a loaded park: indexed and in state Default, as spawning leaves it.
    std::shared_ptr<world::GameEntity> Spawn(std::int32_t x, std::int32_t y,
                                             park::VOGroundTemplate* templ = nullptr) {
        auto entity = Make(x, y, templ);
        Index().AddEntity(entity, false);
        entity->SetCurrentState(world::GameEntityState::Default);
        return entity;
    }

    // Every tile of the park acts on the park having been spawned.
    void ParkSpawned() { bus.Publish(park::ParkMessage(sender, nullptr)); }

    // The placement moves a tile: the spatial module, then the index.
    void MoveTo(const std::shared_ptr<world::GameEntity>& entity, std::int32_t x, std::int32_t y) {
        // Read before the move, because MoveTo overwrites it and the message needs both the old
        // and the new cell.
        const world::Cell old = entity->Spatial()->GetCell();
        entity->Spatial()->MoveTo(world::Cell::GetCell(x, y));
        bus.Publish(world::EntityMovedMessage(sender, entity, old, world::Cell::GetCell(x, y)));
    }

    // One step of the loop, including its end of frame, where reshaped neighbours and their arms
    // are brought up to date.
    void EndFrame() { host.loop.Step(1.0f / 30.0f); }

    // The entity must carry the data provider module, as those from Make do; the pointer is
    // dereferenced unchecked.
    static park::PathDataProviderModule& Tile(const world::GameEntity& entity) {
        return *entity.GetModule<park::PathDataProviderModule>();
    }

    // Every group bit the cell carries.
    std::uint32_t Mask(std::int32_t x, std::int32_t y) const {
        // Bits are tested one by one, so a cell open for several groups gives their sum and a
        // fully closed one gives 0.
        std::uint32_t mask = 0;
        for (std::uint32_t bit = 1; bit <= movement::Bits(movement::PathGroups::All); bit <<= 1) {
            if (!Network().IsCellBlocked(world::Cell::GetCell(x, y),
                                         static_cast<movement::PathGroups>(bit))) {
                mask |= bit;
            }
        }
        return mask;
    }

    FakeServiceLocator locator;
    // Comes before batches and parks, which take it in their initialisers, and outlives the two
    // subscription tokens below.
    kernel::MessageBus bus;
    FakeBatchService service;
    server::BatchManager batches{bus, &service};
    FrameHost host;
    PathParks parks{bus};
    park::VOGroundTemplate ground;
    std::vector<std::unique_ptr<park::VOGround>> records;
    kernel::MessageSender sender{this};
    kernel::MessageSubscriptionToken changed;
    kernel::MessageSubscriptionToken updated;
    int networkChanges = 0;
    // Grows over the whole test, so clear it before the step whose updates matter.
    std::vector<const world::GameEntity*> updates;
};

} // namespace mirelon::testing
