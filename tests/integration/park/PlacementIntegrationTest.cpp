/*
 * Places path tiles through the client's create flow and checks which ones the local server
 * accepts and what it takes from the warehouse. The fixture seeds a park, the path's product and a
 * stack of three, and gives the client a fake warehouse with a matching stack. Place builds
 * template, record, entity and provider and commits at once, so three calls in a row form one
 * batch whose entries the server judges one by one. The client's stack and the server's stack
 * therefore differ at the end.
 */
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PlacementFakes.h"
#include "park/objects/CreateEntityCommands.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;
using namespace fakes;

// Path tiles placed by the client's create command and checked by the local server: a park open
// at x 0..19, y 0..19 and a warehouse stack of three tiles on both sides.
class PlacementIntegrationTest : public testing::BatchFixture {
protected:
    // The lambdas return constants, so neither the dates nor the ids read the real clock.
    PlacementIntegrationTest()
        : dates([] { return kernel::UtcTime(std::chrono::seconds(1800000000)); },
                [] { return kernel::TimeSpan{}; }),
          ids([] { return std::int64_t{1800000000000}; }, "device-1") {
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
            state.documents["complete_park"] = {{"template_id", "park_test"}};
            // Ties the stack to what it can build: stack w-path holds product_ground_path, whose
            // object_id is the prototype ground_path.
            state.documents["products"] = json::array(
                {{{"_id", "product_ground_path"}, {"construction_info", {{"object_id", "ground_path"}}}}});
            state.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"warehouse",
                   {{{"_id", "w-path"}, {"product_id", "product_ground_path"}, {"count", 3}}}}}}};
        });
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<kernel::DateUtils>(&dates);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        TickBatches();
        // Same id and same count of 3 as the server's stack, so both sides start level.
        warehouse.byProduct["product_ground_path"] = &stack;

        LogIn();
    }

    // One tile at the cell, of the template, committed from the stack as the placement mode does.
    std::shared_ptr<Provider> Place(const std::string& templateId, int x, int y) {
        // The vectors hold pointers so that the objects keep their addresses when a later call
        // makes a vector grow; the provider is built from references to them.
        auto& templ = templates.emplace_back(std::make_unique<VOGroundTemplate>());
        templ->Id = templateId;
        auto& record = records.emplace_back(std::make_unique<VOGround>());
        auto entity = entities.emplace_back(world::GameEntity::Create());
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->MoveTo(world::Cell::GetCell(x, y));
        auto provider = std::make_shared<Provider>(*templ, *record, world::GameEntityTypes::PATHS(),
                                                   "createGround", Make<CreateGroundCommand>());
        entity->AddModule(provider);
        // Comes last because the commit takes an item from the stack and issues createGround, so
        // the cell and the provider have to be set by then.
        provider->CommitEntityCreation(product, &stack);
        return provider;
    }

    kernel::DateUtils dates;
    kernel::MongoIdGenerator ids;
    Warehouse warehouse;
    Product product{"product_ground_path"};
    Stack stack{"w-path", 3, 0};
    std::vector<std::unique_ptr<VOGroundTemplate>> templates;
    std::vector<std::unique_ptr<VOGround>> records;
    std::vector<std::shared_ptr<world::GameEntity>> entities;
};

TEST_F(PlacementIntegrationTest, TheServerStoresAGoodPlacementAndRefusesATakenCellAndAnUnknownPrototype) {
    // The order matters: the second tile is refused because the first, earlier in the same batch,
    // has taken cell 5,5. The third stands on the free cell 6,6, so its unknown prototype is the
    // one thing wrong with it.
    auto good = Place("ground_path", 5, 5);
    auto onTakenCell = Place("ground_path", 5, 5);
    auto unknown = Place("ground_lava", 6, 6);
    ASSERT_TRUE(StepUntil([&] {
        // Having no batch pending could also be true before anything was sent, so a call must have
        // been seen as well.
        return !batches.BatchesPending() && !server.Rpc().Calls("commands", "executeBatch").empty();
    }));

    const auto calls = server.Rpc().Calls("commands", "executeBatch");
    ASSERT_EQ(calls.size(), 1u);
    // The first parameter is the list of commands, in the order of the Place calls; entry 0 is the
    // good one and carries the id the client made.
    ASSERT_EQ(calls[0].params[0].size(), 3u);
    EXPECT_EQ(calls[0].params[0][0]["forced_id"], good->Id());

    // The good one is in the server's park with the client's id; one item left its stack.
    const json account = ServerAccount();
    ASSERT_EQ(account["park"]["Grounds"].size(), 1u);
    EXPECT_EQ(account["park"]["Grounds"][0]["_id"], good->Id());
    // 3 - 1 = 2: the two refused placements cost the server's stack nothing.
    EXPECT_EQ(account["record"]["warehouse"][0]["count"], 2);

    // Each refusal reached the client as a failed entry, which it logs as an error.
    std::vector<std::string> failures;
    // The filter keeps the order of the log, so failures[0] belongs to the taken cell and
    // failures[1] to the unknown prototype.
    for (const auto& line : gameLog_) {
        if (line.level == kernel::LogLevel::Error &&
            line.message.find("Command 'createGround' failed") != std::string::npos) {
            failures.push_back(line.message);
        }
    }
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("cells taken by " + good->Id()), std::string::npos) << failures[0];
    // The escapes make the search text contain real backslashes before the quotes, since the log
    // line shows the message in its quoted JSON form.
    EXPECT_NE(failures[1].find("unknown prototype \\\"ground_lava\\\""), std::string::npos) << failures[1];
    // The client keeps its local placements: the server's answer is only logged.
    EXPECT_EQ(stack.count, 0);
}

} // namespace
} // namespace mirelon::park
