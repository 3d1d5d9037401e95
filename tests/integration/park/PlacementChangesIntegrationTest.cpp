/*
 * Moves a path tile out of the park, then removes it, and checks what the local server makes of
 * both commands. The fixture sets the tile up twice under one id: as a ground document on the
 * server and as a client entity with renderer, spatial module and data provider. The commands are
 * built from that provider, and the removed item goes to a fake warehouse whose stack id and
 * product must then turn up in the server's record. The move is awaited before the removal starts,
 * so the two travel in separate batches.
 */
#include "park/PlacementFakes.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

constexpr const char* Tile = "a00000000000000000000001";
constexpr const char* NewStack = "0123456789abcdef01234567";

// Every removed item goes into one new stack under a client-made id.
class Returns : public IWarehouseReturns {
public:
    // Both arguments are ignored: whatever the template id, the answer is the one path product,
    // which is enough for a fixture with a single ground template.
    const server::IProduct* GetProductByObjectTemplateId(const std::string&,
                                                         const std::optional<std::string>&) const override {
        return &product;
    }
    // The product id is not looked at, and the returned pointer refers to a member, so it holds as
    // long as this object lives.
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId&, std::int32_t amount, bool,
                                                   const WarehouseProductInfo*) override {
        stack.count += amount;
        return &stack;
    }
    fakes::Product product{"product_ground_path"};
    fakes::Stack stack{NewStack, 0, 0};
};

// A path tile moved and taken up by the client's commands, checked by the local server.
class PlacementChangesIntegrationTest : public testing::BatchFixture {
protected:
    PlacementChangesIntegrationTest() {
        // The open part starts at 0 and is 20 wide and 20 high, so it covers cells 0 to 19 both
        // ways. The tile at 2,2 lies inside, and the warehouse starts empty so that a returned
        // item is easy to tell.
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["game_prototypes"] = {{"parks",
                                                   {{{"_id", "park_test"},
                                                     {"extensions",
                                                      {{{"_id", "ext_a"},
                                                        {"cell_x", 0},
                                                        {"cell_y", 0},
                                                        {"width", 20},
                                                        {"height", 20},
                                                        {"initially_unlocked", true}}}}}}},
                                                  {"grounds", {{{"_id", "ground_path"}}}}};
            state.documents["complete_park"] = {
                {"template_id", "park_test"},
                {"Grounds", {{{"_id", Tile}, {"cell_x", 2}, {"cell_y", 2}, {"ground_id", "ground_path"}}}}};
            state.documents["accounts"]["acc-1"] = {{"record", {{"warehouse", json::array()}}}};
        });
        locator.Provide<IWarehouseReturns>(&returns);
        TickBatches();

        LogIn();

        templ.Id = "ground_path";
        // The same id as the ground document on the server, so that the commands name a tile the
        // server knows.
        record.InstanceId = kernel::MongoId(Tile);
        entity = world::GameEntity::Create();
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer("Path");
        entity->SetRenderer(render);
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // Starts at 2,2 like the server's document, so both sides agree before the move.
        spatial->Init(2.0f, 2.0f, world::CellSet(0, 0, 1, 1));
        provider = std::make_shared<ParkObjectDataProvider>(templ, record, world::GameEntityTypes::PATHS(),
                                                            ParkObjectDataProvider::Actions{});
        entity->AddModule(provider);
        // The entity is handed over last, once its renderer, spatial module and provider are in
        // place.
        manager.AddEntity(entity, false);
    }

    Returns returns;
    world::SilentEntityManager manager{bus};
    VOGroundTemplate templ;
    VOGround record;
    world::GameEntityPtr entity;
    std::shared_ptr<ParkObjectDataProvider> provider;
};

TEST_F(PlacementChangesIntegrationTest, AMoveOutOfTheParkIsRefusedAndARemovalReachesTheServersWarehouse) {
    // Column 25 lies beyond the last open column, 0 + 20 - 1 = 19, while row 2 is fine, so the
    // column alone makes the move wrong. MoveTo changes the spatial module; UpdatePosition then
    // brings the new cell into the provider from which the command is built.
    entity->Spatial()->MoveTo(world::Cell::GetCell(25, 2));
    ASSERT_TRUE(provider->UpdatePosition());
    ASSERT_TRUE(std::make_shared<UpdateEntityCommand>("updateGround", *provider)->Execute().Ok());
    ASSERT_TRUE(StepUntil([&] { return !FailedCommands().empty(); }));
    EXPECT_NE(FailedCommands()[0].find("not in an unlocked part of the park"), std::string::npos)
        << FailedCommands()[0];

    ASSERT_TRUE(std::make_shared<RemoveGroundCommand>("removeGround", *provider)->Execute().Ok());
    // Two calls, because the refused move was already sent as the first batch.
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("commands", "executeBatch").size() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return !batches.BatchesPending(); }));
    const json account = ServerAccount();
    EXPECT_TRUE(account["park"]["Grounds"].empty()) << account["park"].dump();
    // The warehouse was seeded empty, so its one entry can come from nothing but the removal.
    ASSERT_EQ(account["record"]["warehouse"].size(), 1u);
    EXPECT_EQ(account["record"]["warehouse"][0]["_id"], NewStack);
    EXPECT_EQ(account["record"]["warehouse"][0]["product_id"], "product_ground_path");
    // Still the one failure from the move: the removal added none.
    EXPECT_EQ(FailedCommands().size(), 1u);
}

} // namespace
} // namespace mirelon::park
