/*
 * Starts the server and the client three times over one temporary folder and checks what carries
 * over between the runs. The first run creates a player, and a protocol session logged in with
 * that client's identity then buys a tile and places it in the park. The second run uses the same
 * data folder and must find the same account and the tile; the third uses another folder and must
 * get a new account. Each start first tears down the previous pair, so what passes from run to run
 * lies in the state file and the data folders.
 */
#include "app/GameClient.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::app {
namespace {

using nlohmann::json;

// The placement sends this as the new object's forced_id, and the second run looks for it again as
// the InstanceId of a ground.
constexpr const char* Tile = "65b0000000000000000000a1";
// Sent as user_product_id by both the purchase and the placement, which is what ties the placed
// tile to the bought one.
constexpr const char* Stack = "65b0000000000000000000a2";

// Three runs of the whole client, each against a fresh server process's worth of objects over
// one state file: the server and the client both start anew each run, as `mirelon --local` does.
class ReturningPlayerTest : public ::testing::Test {
protected:
    ReturningPlayerTest() {
        std::filesystem::remove_all(root);
        kernel::ServiceLocator::ResetForTests();
    }
    // The client and the server go first, since their files lie under the root that is removed
    // last.
    ~ReturningPlayerTest() override {
        Stop();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(root);
    }

    // What one start yields. After a timeout ready can be false and park null, and identity stays
    // empty if the server saw no login, so the test checks these fields before it relies on them.
    struct Run {
        std::string identity; // the device identity the client logged in with
        std::shared_ptr<park::VOPark> park;
        bool ready = false;
    };

    Run Start(const std::filesystem::path& dataFolder) {
        Stop();
        localserver::LocalServerOptions options;
        options.statePath = (root / "localserver.db").string();
        server = std::make_unique<localserver::LocalServer>(options);
        localserver::RegisterGameHandlers(server->Rpc());
        server->Start();
        client = std::make_unique<GameClient>(GameClientSetup{server->Url(), dataFolder.string(), {}, {}});
        Run run;
        // The handler writes into the local run by reference. The token is declared after run, so
        // it is destroyed before it.
        auto token =
            client->Root().Services().GetService<kernel::IMessageBus>()->Subscribe<park::ParkMessage>(
                [&](const park::ParkMessage& m) { run.park = m.Park(); });
        // The deadline is wall-clock time, while each pass advances the client by 1/30 s and
        // sleeps 1 ms, so client time can run ahead of real time. Both conditions are needed,
        // because the cores can be ready before the park has come. A timeout does not fail here;
        // the caller sees it in the result.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((!client->AllCoresInitialized() || run.park == nullptr) &&
               std::chrono::steady_clock::now() < end) {
            client->Loop().Step(1.0f / 30.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.ready = client->AllCoresInitialized();
        // The server object is new in each run, so the first recorded login is this run's own.
        const auto logins = server->Rpc().Calls("user", "loginAction");
        if (!logins.empty()) {
            run.identity = logins.front().params[0].get<std::string>();
        }
        return run;
    }
    // The client is destroyed before the server it talks to. With nothing running, as before the
    // first start, this does nothing.
    void Stop() {
        client.reset();
        if (server) {
            server->Stop();
            server.reset();
        }
    }

    // Needs a running server. The ids are the keys of a JSON object, which come out sorted, so two
    // results can be compared directly.
    std::vector<std::string> Accounts() {
        std::vector<std::string> ids;
        server->Rpc().ReadState([&](const localserver::ServerState& s) {
            for (const auto& [id, account] : s.documents["accounts"].items()) {
                ids.push_back(id);
            }
        });
        return ids;
    }

    // The process id keeps test processes that run at the same time out of each other's files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mirelon-returning-" + std::to_string(::getpid()));
    std::unique_ptr<localserver::LocalServer> server;
    std::unique_ptr<GameClient> client;
};

TEST_F(ReturningPlayerTest, TheSameDataFolderIsTheSamePlayerWithTheParkAsLeftAndAnotherIsANewOne) {
    const Run first = Start(root / "device-1");
    ASSERT_TRUE(first.ready);
    ASSERT_FALSE(first.identity.empty());
    const std::vector<std::string> player = Accounts();
    // The state file began empty of players, so the one id found here is the one the second run
    // must log in with.
    ASSERT_EQ(player.size(), 1u);

    // The player buys a path tile and places it on a free cell, over the protocol with the
    // client's identity.
    server->Rpc().WithState([](localserver::ServerState& s) {
        // Replaces the whole product list, so the purchase below depends on this entry alone: one
        // tile at 10 in the Default currency.
        s.documents["products"] = json::array({{{"_id", "product_ground_path_sand"},
                                                {"min_level", 1},
                                                {"construction_info", {{"object_id", "ground_path_sand"}}},
                                                {"shop_info",
                                                 {{"price", {{"price", 10}, {"Currency", "Default"}}},
                                                  {"buy_limit_start", 5},
                                                  {"buy_limit_max", 5},
                                                  {"shop_categories", {"decoration"}}}}}});
    });
    // Stays null until a cell is found, and so doubles as the stop flag of both loops. The scan
    // goes row by row from y = 0: if (0,0) is taken and (1,0) is open and free, the command gets
    // cell_x 1 and cell_y 0.
    json place;
    server->Rpc().WithState([&](localserver::ServerState& s) {
        for (auto& [id, account] : s.documents["accounts"].items()) {
            localserver::ParkStore park(s, account);
            const auto& kind = *localserver::KindByCreateCommand("createGround");
            for (int y = 0; y < 512 && place.is_null(); ++y) {
                for (int x = 0; x < 512 && place.is_null(); ++x) {
                    const auto cells = park.Footprint("ground_path_sand", {x, y}, 0);
                    const bool open = std::all_of(cells.begin(), cells.end(),
                                                  [&](const auto& cell) { return park.IsUnlocked(cell); });
                    if (open && !park.Occupant(kind.layer, cells)) {
                        place = {{"command_name", "createGround"},
                                 {"prototype_id", "ground_path_sand"},
                                 {"cell_x", x},
                                 {"cell_y", y},
                                 {"cell_z", 0},
                                 {"scale", 1},
                                 {"rotation", 0},
                                 {"forced_id", Tile},
                                 {"construction_id", nullptr},
                                 {"user_product_id", Stack},
                                 {"client_time", 1800000000}};
                    }
                }
            }
        }
    });
    ASSERT_FALSE(place.is_null());
    localserver::RpcSession session(server->Rpc());
    ASSERT_EQ(session.LogIn(first.identity)["result"]["Auth"], 1);
    // The purchase comes before the placement, which names the stack bought here. The price paid
    // matches the product entry above.
    const json bought = session.Run({{"command_name", "buyItem"},
                                     {"price_payed", 10},
                                     {"id", "product_ground_path_sand"},
                                     {"amount", 1},
                                     {"shop_type", "product"},
                                     {"user_product_id", Stack}});
    ASSERT_TRUE(bought["success"]) << bought.dump();
    const json placed = session.Run(place);
    ASSERT_TRUE(placed["success"]) << placed.dump();

    const Run second = Start(root / "device-1");
    EXPECT_TRUE(second.ready) << "the returning player's start reaches all cores initialized";
    // The client logs in again with the account id the first login gave it.
    EXPECT_EQ(second.identity, player[0]);
    EXPECT_EQ(Accounts(), player);
    ASSERT_NE(second.park, nullptr);
    const auto& grounds = second.park->Grounds;
    // Looks the tile up by its forced id and not by its position, so the two cell checks below are
    // a test of their own.
    const auto tile = std::find_if(grounds.begin(), grounds.end(),
                                   [](const park::VOGround& g) { return g.InstanceId.ToString() == Tile; });
    ASSERT_NE(tile, grounds.end()) << "the placed tile is in the park the client loaded";
    EXPECT_EQ(tile->CellX, place["cell_x"].get<int>());
    EXPECT_EQ(tile->CellY, place["cell_y"].get<int>());

    // This folder holds no stored login, so the client sends a 128-character identity instead of
    // an account id, and the account count goes from 1 to 2.
    const Run third = Start(root / "device-2");
    EXPECT_TRUE(third.ready);
    EXPECT_EQ(third.identity.size(), 128u) << "a device without an account: " << third.identity;
    EXPECT_EQ(Accounts().size(), 2u) << "another data folder is a new player";
}

} // namespace
} // namespace mirelon::app
