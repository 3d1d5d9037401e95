/*
 * Checks how a character is put on a random path cell: the factory gathers the cells of path tiles
 * connected with the entrance, asks the park's network for a free one and moves the character
 * there. The fixture swaps the rig's own park for one whose network is scripted, then registers a
 * template and a definition and adds three tiles in that park. Each case sets the script, makes
 * the move and compares the character's cell with the expected one. Where no cell can be had, the
 * character must keep its starting cell.
 */
#include "park/factories/CharacterFactories.h"
#include "park/factories/FactoryManager.h"
#include "park/factories/FactoryRig.h"
#include "park/instances/IPathRouting.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/VOParkTemplate.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

using CellPair = std::pair<int, int>;

// A path network whose entrance connection and free cells the test sets; it picks the first free
// cell it is offered, so the result is deterministic.
class ScriptedRouting : public park::IPathNetwork, public park::IPathRouting {
public:
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
    // The group is ignored, so a cell in the blocked set is taken for whichever group asks.
    bool IsCellBlocked(world::Cell cell, std::uint32_t) const override {
        return blocked.count({cell.X(), cell.Y()}) > 0;
    }
    void SetAccessibleCells(const std::vector<world::Cell>&, std::uint32_t) override {}
    void SetInaccessibleCells(const std::vector<world::Cell>&, std::uint32_t) override {}
    std::vector<world::Cell> FindPath(world::Cell, world::Cell, std::uint32_t) override { return {}; }
    bool IsCellConnectedWithEntrance(world::Cell cell) const override {
        return connected.count({cell.X(), cell.Y()}) > 0;
    }
    void RefreshEntranceConnections() override {}
    std::optional<world::Cell> GetRandomFreeCellAmong(std::uint32_t group,
                                                      std::span<const world::CellSet* const> sets) override {
        // Recorded before the failure below, so the test can check the group even when the call
        // throws.
        askedGroup = group;
        if (fails) {
            throw std::runtime_error("grid released");
        }
        // Sets are walked in the order they are handed in. With 11,40 blocked and 12,40 free, the
        // first is passed over and 12,40 is returned.
        for (const world::CellSet* set : sets) {
            for (const world::Cell cell : *set) {
                if (!IsCellBlocked(cell, group)) {
                    return cell;
                }
            }
        }
        // Reached when there are no sets, when they are empty or when each cell in them is
        // blocked.
        return std::nullopt;
    }

    std::set<CellPair> connected;
    std::set<CellPair> blocked;
    bool fails = false;
    std::optional<std::uint32_t> askedGroup;
};

class CharacterPlacementTest : public ::testing::Test {
protected:
    CharacterPlacementTest() {
        locator.Provide<world::IParkInstanceView>(&rig.parks);
        auto network = std::make_unique<ScriptedRouting>();
        // The raw pointer is taken before the network moves into the instance. The instance owns
        // it from then on, so the pointer is good only while rig.parks.own holds this instance.
        routing = network.get();
        // The manager was built with the rig's parks before this body runs, so it reaches the new
        // instance through them. The swap has to come before the tiles are added, or they would
        // land in the old park.
        rig.parks.own = std::make_unique<Instance>(
            std::make_unique<world::EntityManager>(rig.bus, &rig.parks),
            std::make_unique<testing::IdleParkManager>(), std::move(network), true, InstanceType::Own);
        auto prototypes = std::make_shared<GetGamePrototypesResponse>();
        VOGroundTemplate sand;
        sand.Id = "ground_path_sand";
        prototypes->Grounds.push_back(sand);
        kernel::MessageSender sender{this};
        rig.bus.Publish(AllGamePrototypesReceivedMessage(sender, prototypes));
        // The tiles need both halves under one id: the template published above and this 1 x 1
        // definition.
        auto definition = testing::MakeDefinition("ground_path_sand", 1, 1);
        definition->Type = "ground";
        manager.ConditionallyAddGameObjectDefinition(definition);
        for (const CellPair& cell : {CellPair{10, 40}, CellPair{11, 40}, CellPair{12, 40}}) {
            // Each record sits in its own allocation, so its address stays the same while the
            // vector grows.
            auto& tile = tiles.emplace_back(std::make_unique<VOGround>());
            tile->GroundId = "ground_path_sand";
            tile->CellX = cell.first;
            tile->CellY = cell.second;
            manager.CreateEntityAndAdd(*tile);
        }
        character->SetSpatial(std::make_shared<world::SimpleSpatialModule>(character.get()));
        // A cell away from the three tiles, so staying put can't be mistaken for a move.
        character->Spatial()->MoveTo(world::Cell::GetCell(99, 99));
    }

    CellPair Where() const {
        return {character->Spatial()->GetCell().X(), character->Spatial()->GetCell().Y()};
    }

    testing::FakeServiceLocator locator;
    testing::FactoryRig rig;
    FactoryManager manager{rig.Services(), false};
    ScriptedRouting* routing = nullptr;
    std::vector<std::unique_ptr<VOGround>> tiles;
    std::shared_ptr<world::GameEntity> character = world::GameEntity::Create();
};

TEST_F(CharacterPlacementTest, ACharacterLandsOnAFreeCellOfATileConnectedWithTheEntrance) {
    struct Case {
        const char* name;
        std::set<CellPair> connected;
        std::set<CellPair> blocked;
        bool fails;
        CellPair expected;
    };
    // Tiles stand at 10, 11 and 12 on row 40. In the second case 10 and 11 are free and come
    // earlier, yet only 12 is connected, so 12,40 is the answer. In the last case the network
    // throws, and the factory has to swallow that, since nothing here catches it.
    const Case cases[] = {
        {"first connected free tile", {{11, 40}, {12, 40}}, {{11, 40}}, false, {12, 40}},
        {"tiles off the entrance are not used", {{12, 40}}, {}, false, {12, 40}},
        {"no tile connected: stays", {}, {}, false, {99, 99}},
        {"every connected cell taken: stays", {{10, 40}}, {{10, 40}}, false, {99, 99}},
        {"a failing network: stays", {{10, 40}}, {}, true, {99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The character is shared by the cases, so a move made by one must be undone before the
        // next.
        character->Spatial()->MoveTo(world::Cell::GetCell(99, 99));
        routing->connected = c.connected;
        routing->blocked = c.blocked;
        routing->fails = c.fails;
        manager.GetFactory<VisitorFactory>()->MoveCharacterToRandomPathCell(*character, 1);
        EXPECT_EQ(Where(), c.expected);
        EXPECT_EQ(routing->askedGroup, std::optional<std::uint32_t>(1));
    }
}

TEST_F(CharacterPlacementTest, ANetworkWithoutRoutingLeavesTheCharacterWhereItIs) {
    rig.parks.showForeign = true; // the foreign instance's network has no routing
    // Goes through another character factory than the test above, and must neither throw nor move
    // the character.
    manager.GetFactory<AdvisorFactory>()->MoveCharacterToRandomPathCell(*character, 1);
    EXPECT_EQ(Where(), (CellPair{99, 99}));
}

} // namespace
} // namespace mirelon::park
