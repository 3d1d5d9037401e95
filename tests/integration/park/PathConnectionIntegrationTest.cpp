/*
 * Checks that a shop's entrance link, switched on by a client command, ends up in the local
 * server's park document. The fixture seeds a park with one shop and logs in; the test then
 * executes one command for that shop and one for an id that the park lacks. Execute returns Ok in
 * both cases, so the verdict has to be awaited by stepping the loop until the server has answered.
 */
#include "park/paths/PathConnectionChangedCommand.h"
#include "park/records/VOParkObject.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

constexpr const char* Shop = "b00000000000000000000001";

// A shop's entrance link sent by the client and kept by the local server.
class PathConnectionIntegrationTest : public testing::BatchFixture {
protected:
    PathConnectionIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["game_prototypes"] = {
                {"parks", {{{"_id", "park_test"}, {"extensions", json::array()}}}},
                {"buildings", {{{"_id", "building_shop"}}}}};
            state.documents["complete_park"] = {
                {"template_id", "park_test"},
                {"Buildings",
                 {{{"_id", Shop}, {"cell_x", 2}, {"cell_y", 2}, {"building_id", "building_shop"}}}}};
            state.documents["accounts"]["acc-1"] = {{"record", {{"warehouse", json::array()}}}};
        });

        LogIn();
    }
};

TEST_F(PathConnectionIntegrationTest, TheServerKeepsTheLinkOfTheOwnShopAndRefusesAnUnknownObject) {
    VOBuilding shop;
    shop.InstanceId = kernel::MongoId(Shop);
    ASSERT_TRUE(std::make_shared<PathConnectionChangedCommand>(shop, true, world::GameEntity::Create())
                    ->Execute()
                    .Ok());
    // The sent batch is awaited first and then the end of pending batches, so the account is read
    // after the answer and not just after the sending.
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("commands", "executeBatch").size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return !batches.BatchesPending(); }));
    EXPECT_EQ(ServerAccount()["park"]["Buildings"][0]["connected_to_entrance"], true);
    EXPECT_EQ(FailedCommands().size(), 0u);

    VOBuilding stranger;
    stranger.InstanceId = kernel::MongoId("b00000000000000000000009");
    // The id ends in 9 where the seeded shop's ends in 1, so no building matches. The refusal
    // arrives later as one failed command.
    ASSERT_TRUE(std::make_shared<PathConnectionChangedCommand>(stranger, true, world::GameEntity::Create())
                    ->Execute()
                    .Ok());
    ASSERT_TRUE(StepUntil([&] { return FailedCommands().size() == 1; }));
}

} // namespace
} // namespace mirelon::park
