/*
 * Runs land purchases and template lookups against the local server, with the client's managers
 * wired together by hand rather than through a whole client. The fixture gives server and wallet
 * the same balance, then loads the park template and the player's park and hands both to the
 * extension manager. The purchase tests then change one side's balance, or neither, and compare
 * the client's view with the server's account. The last test reads terrain, team and popularity
 * templates through the same connection.
 */
#include "park/land/ExtensionManager.h"
#include "park/land/ExtensionPurchase.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkService.h"
#include "park/managers/PopularityService.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/wallet/PaymentManager.h"
#include "support/TransportFixture.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

// A fake user manager with a real user service over the given remoting, so its user requests are
// recorded by the local server, where the tests look for getUser.
class Players : public testing::FakeUserManager {
public:
    explicit Players(server::IRemoteServices& remoting) : service(remoting, nullptr) {}
    server::UserService& GetUserService() override { return service; }
    server::UserService service;
};

// The own park and its template, read from the local server with the client's park calls.
class LandIntegrationTest : public testing::BatchFixture {
protected:
    LandIntegrationTest() {
        // The account is written before LogIn, so the server already holds the 2500 when the first
        // purchase arrives.
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"_id", "u1"},
                  {"current_level", 4},
                  {"balance", {{"balance_default", 2500}, {"balance_premium", 0}}}}}};
        });
        // The three services are registered before the Initialize calls below, so lookups through
        // the locator find them.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IUserManager>(&players);
        locator.Provide<IExtensionManager>(&extensions);
        TickBatches();
        wallet.Initialize();
        extensions.Initialize();

        LogIn();
        // The wallet is filled by hand with the same 2500 as the server's account. Both sides
        // start equal, and a test that wants them to differ changes just one.
        wallet.OnUserDataReceived(server::Balance(2500, 0, 0, 0, 0, 0));

        bool loaded = false;
        parks.GetGamePrototypes("",
                                [&](const GetGamePrototypesResponse& prototypes) {
                                    for (const VOParkTemplate& t : prototypes.Parks) {
                                        if (t.Id() == "park_main") {
                                            // Copied out of the response into the fixture, because
                                            // SetPark is given its address after this callback has
                                            // ended.
                                            main = t;
                                        }
                                    }
                                    // The parks are requested from inside the prototypes' answer,
                                    // so the loaded flag means that both answers are in.
                                    parks.GetAllParksOfUser("u1",
                                                            [&](const GetAllParksOfUserResponse& all) {
                                                                park = all.Parks.at(0);
                                                                loaded = true;
                                                            },
                                                            {});
                                },
                                {});
        EXPECT_TRUE(StepUntil([&] { return loaded; }));
        extensions.SetPark(park, &main);
    }

    // Needs the template that the constructor passed to SetPark, because the result of the lookup
    // is dereferenced directly.
    const IParkExtension& South() const { return *extensions.GetExtension(kernel::MongoId("ext_south")); }
    // Asks for the extension's own cell rather than its id, so it tests what the player would find
    // on the map.
    bool SouthOpen() const { return extensions.IsPositionUnlocked(South().CellX(), South().CellY()); }

    // These members are built in this order before the constructor body runs. The base fixture's
    // bus and remote exist by then, which lets the initialisers use them.
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Players players{*remote};
    ParkService parks{*remote};
    ExtensionManager extensions{bus};
    VOParkTemplate main;
    std::shared_ptr<VOPark> park;
};

TEST_F(LandIntegrationTest, AnExtensionBoughtAtTheServersPriceOpensOnBothSides) {
    ASSERT_FALSE(SouthOpen());
    ASSERT_TRUE(ConfirmBuyExtension(extensions, South()));
    ASSERT_TRUE(StepUntilBatchesAnswered());
    EXPECT_TRUE(SouthOpen());
    // The price is 800: 2500 - 800 = 1700. The same figure is expected from the server's account
    // below, so neither side may charge twice or skip the charge.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1700);
    const nlohmann::json account = ServerAccount();
    EXPECT_EQ(account["record"]["balance"]["balance_default"], 1700);
    const nlohmann::json& owned = account["park"]["unlocked_extensions"];
    EXPECT_NE(std::find(owned.begin(), owned.end(), "ext_south"), owned.end());
    // A refused purchase makes the client ask for the user again, as the next test shows. No such
    // call here means the purchase went through without that correction.
    EXPECT_TRUE(server.Rpc().Calls("user", "getUser").empty());
}

TEST_F(LandIntegrationTest, APurchaseTheServerRefusesLeavesTheAreaLocked) {
    // The client's wallet is stale: the server holds less than the price.
    server.Rpc().WithState([](localserver::ServerState& s) {
        s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_default"] = 100;
    });
    // Taken after the balance was lowered to 100, so the comparisons at the end detect changes
    // made by the purchase and not by the setup.
    const nlohmann::json before = ServerAccount();
    // Confirming succeeds because the client still believes in 2500, which covers the price of
    // 800. The refusal can come only from the server.
    ASSERT_TRUE(ConfirmBuyExtension(extensions, South()));
    // The getUser call is the visible sign that the client has handled the refusal. Checking the
    // area earlier could pass before the answer arrived.
    ASSERT_TRUE(StepUntil([&] { return !server.Rpc().Calls("user", "getUser").empty(); }));
    EXPECT_FALSE(SouthOpen());
    EXPECT_EQ(std::count(park->UnlockedExtensions().begin(), park->UnlockedExtensions().end(), "ext_south"),
              0);
    // The extension must also stay on offer in the client's record, so that it can still be bought
    // later.
    EXPECT_EQ(park->AvailableExtensions, std::vector<std::string>{"ext_south"});
    EXPECT_EQ(ServerAccount()["park"], before["park"]);
    EXPECT_EQ(ServerAccount()["record"]["balance"], before["record"]["balance"]);
}

TEST_F(LandIntegrationTest, APurchaseTheWalletRefusesSendsNothing) {
    // One coin short of the price of 800. The server still holds 2500 and would accept, so a
    // refusal here is the client's own.
    wallet.OnUserDataReceived(server::Balance(799, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ConfirmBuyExtension(extensions, South()));
    EXPECT_FALSE(SouthOpen());
    // 200 frames of 0.016 s give 3.2 s of game time in which a queued batch could go out. Without
    // them the empty call list would prove nothing.
    for (int i = 0; i < 200; ++i) {
        loop.Step(0.016f);
    }
    EXPECT_TRUE(server.Rpc().Calls("commands", "executeBatch").empty());
}

TEST_F(LandIntegrationTest, TheTemplateCallsReadTheServersTables) {
    TerrainManager terrain{bus, parks, kernel::Later<IExtensionManager>(extensions)};
    terrain.Initialize();
    // The templates stay null until the server has answered, so the lookups below have to wait for
    // them.
    ASSERT_TRUE(StepUntil([&] { return terrain.GetTemplates() != nullptr; }));
    EXPECT_EQ(terrain.GetTemplates()->size(), 3u);
    EXPECT_TRUE(terrain.GetTemplate("terrain_water")->IsWater());

    // The fixture park's ponds: map rectangles (80, 80) 6×4 and (40, 78) 3×3, 20 cells off the grid.
    terrain.SetPark(park, &main);
    EXPECT_EQ(terrain.GetBaseTerrain()->Id().ToString(), "terrain_grass");
    EXPECT_FALSE(terrain.IsCellWater(0, 0));
    // With the offset, (80, 80) becomes (60, 60), and the 6×4 pond covers x 60 to 65 and y 60 to
    // 63. Cell (65, 63) is its last corner and (66, 63) is one column past it. The second pond
    // starts at (40 - 20, 78 - 20) = (20, 58).
    EXPECT_TRUE(terrain.IsCellWater(60, 60));
    EXPECT_TRUE(terrain.IsCellWater(65, 63));
    EXPECT_FALSE(terrain.IsCellWater(66, 63));
    EXPECT_TRUE(terrain.IsCellWater(20, 58));
    EXPECT_FALSE(std::any_of(gameLog_.begin(), gameLog_.end(), [](const kernel::LogEventArgs& line) {
        return line.message.find("skipped") != std::string::npos;
    }));

    std::vector<VOEmployeeTeamTemplate> teams;
    // The handler is attached before the request is made, so the answer cannot come in unheard.
    // The token stays in a local until the end of the test.
    auto teamsToken = parks.getEmployeeTeams.OnComplete([&](const auto& answer) { teams = answer; });
    parks.GetEmployeeTeams();
    PopularityService popularity{*remote};
    std::vector<VOPopularityLevelTemplate> levels;
    auto levelsToken =
        popularity.getPopularityTemplates.OnComplete([&](const auto& answer) { levels = answer; });
    popularity.GetPopularityTemplates();
    // Two independent requests are waiting, so the condition asks for both lists and does not
    // depend on which answer comes first.
    ASSERT_TRUE(StepUntil([&] { return !teams.empty() && !levels.empty(); }));
    EXPECT_EQ(teams[0].Employees, (std::vector<std::string>{"employee_gardener", "employee_gardener"}));
    EXPECT_EQ(teams[1].Price.Currency(), server::Currency::Premium);
    EXPECT_EQ(levels.back().NeededPopularity, 150);
}

} // namespace
} // namespace mirelon::park
