/*
 * Checks that an enclosure's unblocker opens its ground for the Enclosure group and redoes it when
 * the enclosure is extended. The module gets its cells from a fake container, so a test first
 * changes container->cells and then publishes the extension message on the bus. Objects inside
 * close their own cells on top of the ground, which means they have to close them again after the
 * ground has been redone. Results are read back from the real path network as whole group masks.
 */
#include "kernel/services/MessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/blockers/EnclosurePathUnblockerModule.h"
#include "movement/blockers/PathBlockerModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {
namespace {

// Bit values as Mask returns them. Comparing for equality with one of them means the cell is open
// for that group and closed for the others.
constexpr std::uint32_t Enclosure = 8;
constexpr std::uint32_t Objects = 16;

// The container's walkable cells are whatever the test sets.
class Container : public world::IEnclosureContainerModule, public IEnclosurePathCells {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return cells; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contained; }
    // Appends without looking for duplicates, and since unregistering does nothing, an entity
    // stays listed for as long as the container lives.
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { contained.push_back(entity); }
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    world::CellSet GetValidEnclosurePathCells() const override { return cells; }

    world::CellSet cells;
    world::EntitySequence contained;
};

// Counts the state changes an animal goes through.
class Animal : public world::GameEntityModule,
               public world::IAnimalDataProvider,
               public world::IGameEntityStateListener {
public:
    std::string AllowedEnclosureType() const override { return ""; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AnimalTemplateId() const override { return "dino"; }
    void RefreshAnimations() override {}
    // Counts any notification, whichever states are passed, so a count of 0 proves that nobody
    // touched the state.
    void OnEntityStateChanged(world::GameEntityState, world::GameEntityState) override { ++changes; }
    int changes = 0;
};

class EnclosureUnblockerTest : public ::testing::Test {
protected:
    EnclosureUnblockerTest() {
        network.Init();
        container->cells = world::CellSet(50, 50, 6, 6);
        enclosure->AddModule(container);
        enclosure->AddModule(std::make_shared<EnclosurePathUnblockerModule>(&network, bus));
    }

    // Builds a one-cell entity at (x, y) and registers it with the container. Its state is left to
    // the caller, because blocker modules are added first and then react to the change to Default.
    std::shared_ptr<world::GameEntity> Contained(std::int32_t x, std::int32_t y) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, 1, 1));
        container->RegisterContainedEntity(entity);
        return entity;
    }

    // Tries the single bits 1, 2, 4 and so on up to PathGroups::All and keeps those the cell is
    // not blocked for. A plain floor cell gives 8; 0 means closed for every group.
    std::uint32_t Mask(std::int32_t x, std::int32_t y) const {
        std::uint32_t mask = 0;
        for (std::uint32_t bit = 1; bit <= Bits(PathGroups::All); bit <<= 1) {
            if (!network.IsCellBlocked(world::Cell::GetCell(x, y), static_cast<PathGroups>(bit))) {
                mask |= bit;
            }
        }
        return mask;
    }

    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    // Declared before the container and the enclosure, so it is destroyed after them; the modules
    // of the enclosure and of its contained entities hold a raw pointer to it.
    PathNetwork network{[] { return std::optional<std::string>(); }, 5u};
    std::shared_ptr<Container> container = std::make_shared<Container>();
    std::shared_ptr<world::GameEntity> enclosure = world::GameEntity::Create();
};

TEST_F(EnclosureUnblockerTest, AnExtensionReopensTheGroundAndTheObjectsCloseTheirCellsAgain) {
    // The ground (50..55 in both directions) has to open before the feeder is put down, since the
    // feeder replaces the floor's group on its cells.
    enclosure->SetCurrentState(world::GameEntityState::Default);
    const auto feeder = Contained(52, 52);
    feeder->AddModule(std::make_shared<EnclosureObjectPathBlockerModule>(&network));
    feeder->SetCurrentState(world::GameEntityState::Default);
    // The test never sets a state on this entity, so a counted change could only come from the
    // extension.
    const auto dino = Contained(54, 54);
    auto animal = std::make_shared<Animal>();
    dino->AddModule(animal);
    ASSERT_EQ(Mask(50, 50), Enclosure);
    ASSERT_EQ(Mask(52, 52), Objects);

    // The new ground is x 52..59, y 50..55: columns 50 and 51 drop out and 56..59 are added.
    // Nothing in the network moves until the message for this very enclosure arrives.
    container->cells = world::CellSet(52, 50, 8, 6);
    bus.Publish(world::EnclosureExtendedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(Mask(50, 50), Enclosure) << "another enclosure's extension changes nothing";

    bus.Publish(world::EnclosureExtendedMessage(sender, enclosure));
    EXPECT_EQ(Mask(50, 50), 0u) << "the old ground closes";
    EXPECT_EQ(Mask(59, 55), Enclosure) << "the new ground opens";
    EXPECT_EQ(Mask(52, 52), Objects) << "the feeder closed its cells again";
    // A corner of the one-cell ring around the feeder at (52, 52), which covers 51..53 in both
    // directions.
    EXPECT_EQ(Mask(53, 53), Objects);
    EXPECT_EQ(animal->changes, 0) << "animals are left alone";

    // Moved away, the feeder gives back the new ground, not cells of the old one.
    feeder->SetCurrentState(world::GameEntityState::Placing);
    // The ring is now 56..58 x 52..54. Of the old ring, (52, 52) lies in the new ground and
    // becomes floor, while (51, 52) lies outside it and must stay closed.
    feeder->Spatial()->MoveTo(world::Cell::GetCell(57, 53));
    feeder->SetCurrentState(world::GameEntityState::Default);
    EXPECT_EQ(Mask(52, 52), Enclosure);
    EXPECT_EQ(Mask(51, 52), 0u) << "outside the extended enclosure";

    enclosure->Dispose();
    EXPECT_EQ(Mask(59, 55), 0u);
    // This was a ring cell before the feeder moved away; it became floor again and so has to close
    // together with the rest of the ground.
    EXPECT_EQ(Mask(53, 51), 0u);
}

} // namespace
} // namespace mirelon::movement
