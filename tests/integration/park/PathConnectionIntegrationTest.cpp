#include "integration/transport/TransportFixture.h"
#include "park/paths/PathConnectionChangedCommand.h"
#include "park/records/VOParkObject.h"
#include "server/commands/BatchManager.h"
#include "server/commands/BatchService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "world/entities/GameEntity.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

constexpr const char* Shop = "b00000000000000000000001";

class LoginService : public server::BaseService {
public:
    explicit LoginService(server::IRemoteServices& remoting)
        : BaseService(remoting, "user"), loginAction(*this, "loginAction", {.ShowWaitingCursor = true}) {}
    server::CorvaneJsonCall<json> loginAction;
};

// A shop's entrance link sent by the client and kept by the local server.
class PathConnectionIntegrationTest : public testing::TransportFixture {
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
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();

        LoginService login(*remote);
        bool loggedIn = false;
        const json infos = {{"client_version", "1"}, {"language", "en"}, {"platform", "linux"},
                            {"hardware", "pc"},      {"client_os", "x"}, {"client_store", "none"}};
        login.loginAction.Call([&](const json&) { loggedIn = true; }, {}, std::string("acc-1"), infos);
        EXPECT_TRUE(StepUntil([&] { return loggedIn; }));
    }

    json ServerShop() {
        json shop;
        server.Rpc().WithState([&](localserver::ServerState& s) {
            shop = s.documents["accounts"]["acc-1"]["park"]["Buildings"][0];
        });
        return shop;
    }

    std::size_t FailedCommands() const {
        std::size_t failures = 0;
        for (const auto& line : gameLog_) {
            failures +=
                line.level == kernel::LogLevel::Error && line.message.find("failed") != std::string::npos;
        }
        return failures;
    }

    server::BatchService batchService{*remote};
    server::BatchManager batches{bus, &batchService};
};

TEST_F(PathConnectionIntegrationTest, TheServerKeepsTheLinkOfTheOwnShopAndRefusesAnUnknownObject) {
    VOBuilding shop;
    shop.InstanceId = kernel::MongoId(Shop);
    ASSERT_TRUE(std::make_shared<PathConnectionChangedCommand>(shop, true, world::GameEntity::Create())
                    ->Execute()
                    .Ok());
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("commands", "executeBatch").size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return !batches.BatchesPending(); }));
    EXPECT_EQ(ServerShop()["connected_to_entrance"], true);
    EXPECT_EQ(FailedCommands(), 0u);

    VOBuilding stranger;
    stranger.InstanceId = kernel::MongoId("b00000000000000000000009");
    ASSERT_TRUE(std::make_shared<PathConnectionChangedCommand>(stranger, true, world::GameEntity::Create())
                    ->Execute()
                    .Ok());
    ASSERT_TRUE(StepUntil([&] { return FailedCommands() == 1; }));
}

} // namespace
} // namespace mirelon::park
