/*
 * Exercises how visitors buy at stores, from accrued value to the command sent to the server.
 * Simulation ticks raise a value per store type, the refresh turns whole units into tokens in a
 * pool, a visitor is assigned a token, and a payment spends one unit and fills the store's till.
 * Three fixtures build on each other: the manager with stores and visitors, then a visitor
 * carrying the purchase module, then the behaviour that sends it to a queue. Tests set rates and
 * values first, since a token has to be in the pool before it can be assigned.
 */
#include "features/buildings/money/StoreModule.h"
#include "features/visitors/VisitorPurchaseBehaviour.h"
#include "features/visitors/VisitorPurchases.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/agents/IAgentBehaviour.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/FactoryRig.h"
#include "park/paths/EntranceConnectionModule.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// A number no test has set reads as 0, so a purchase type without a rate accrues nothing. The map
// is public because the tests fill it after the manager has been constructed.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    // The result is a reference, so the string has to be a member; a local one would be gone when
    // the caller reads it.
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    std::string _empty;
};

// Records the mood changes a visitor is given. It is an entity module because the purchase module
// is not handed it directly and reaches it through the visitor's entity.
class Moods : public world::GameEntityModule, public IVisitorMood {
public:
    void ChangeMood(Mood mood) override { seen.push_back(mood); }
    std::vector<Mood> seen;
};

constexpr const char* DrinkRate = "purchase_type_drink_per_second_per_visitor";
constexpr const char* SnackRate = "purchase_type_snack_per_second_per_visitor";

// Holds the manager under test with its bus, batches and path network. GoogleTest builds a new
// fixture for each test, so values, tokens and sent commands do not carry over.
class VisitorPurchaseTest : public ::testing::Test {
protected:
    VisitorPurchaseTest() {
        // The services are provided before anything is initialized, so that a lookup made during
        // initialization already finds them.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        batches.Initialize();
        manager.Initialize();
        // Equal keys leave the pool in its order because the shuffle is a stable sort. Tests can
        // therefore rely on which token is assigned first; one test replaces the keys to see the
        // reordering.
        manager.SetShuffleKeys([] { return 0; });
        network.Init();
        const world::CellSet open(0, 0, 80, 80);
        // Makes the cells around the stores and visitors walkable. A queue spot far outside, such
        // as (200, 200), counts as off the paths.
        network.SetAccessibleCells(&open, movement::PathGroups::ParkPaths);
    }

    // The record stays live after the store is built: sales write their money into it, and a test
    // can still change a flag such as the entrance connection. Template and record therefore have
    // to stay at the same address as long as the modules use them.
    struct Store {
        park::VOBuildingTemplate templ;
        park::VOBuilding record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        StoreModule* module = nullptr;
        std::vector<movement::QueueActionSpot*> spots;
    };
    // A store of the own park at the cell, connected and built unless told otherwise.
    Store& MakeStore(const std::string& id, std::vector<std::string> types, double money, std::int64_t cap,
                     world::Cell cell = world::Cell::GetCell(10, 10), bool upgrading = false) {
        // Each store is allocated on its own, so the returned reference stays valid when later
        // calls make the vector grow.
        auto& s = *stores.emplace_back(std::make_unique<Store>());
        s.templ.Id = "building_store";
        s.templ.BuildingType = park::BuildingType::STORE();
        // One sale adds 10 and the till stops at its cap. With a cap of 35 the money runs 10, 20,
        // 30, 35.
        s.templ.StoreInfoTemplate =
            park::StoreInfoTemplate{json{{"store_types", types}, {"money_cap", cap}, {"money_increase", 10}}};
        s.record.InstanceId = kernel::MongoId(id);
        s.record.StoreInfo = park::StoreInfo{money, cap};
        s.record.IsConnectedToEntrance = true;
        // A pending upgrade is enough to keep the store from being credited, even if it is
        // connected and has room.
        if (upgrading) {
            s.record.Upgrades.push_back(park::VOUpgrade{});
        }
        auto spatial = std::make_shared<world::SimpleSpatialModule>(s.entity.get());
        spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
        s.entity->SetSpatial(spatial);
        auto pin = std::make_shared<world::PinModule>(bus, parks, pins);
        s.entity->AddModule(pin);
        auto data = std::make_shared<park::BuildingDataProvider>(s.templ, s.record, nullptr,
                                                                 park::BuildingDataProvider::Services{});
        s.entity->AddModule(data);
        s.entity->AddModule(std::make_shared<park::EntranceConnectionModule>(
            bus, nullptr, park::EntranceConnectionFlags{}, s.record));
        auto store = std::make_shared<StoreModule>(*data, *pin, MoneyServices{});
        // A plain pointer for the tests to pay at; the entity owns the module, so it must not be
        // used once the entity is disposed.
        s.module = store.get();
        s.entity->AddModule(store);
        // The order of the MakeStore calls becomes the index order of the park. Offline crediting
        // and the search for a store both depend on it.
        parks.own->EntityManager().AddEntity(s.entity, false);
        return s;
    }
    // Gives the store a view with queue spots on the cells.
    void GiveSpots(Store& s, std::vector<world::Cell> cells) {
        // The spots are created as children of the object that carries the entity component, which
        // ties them to this store. Stores without this call can still be paid at directly, but
        // offer no place to queue.
        auto& root = graph.CreateObject("store");
        auto& view = root.AddComponent<world::GameEntityComponent>();
        view.SetGameEntity(s.entity);
        s.entity->SetEntityComponent(&view);
        for (const world::Cell cell : cells) {
            auto& spot = graph.CreateObject("spot", &root).AddComponent<movement::QueueActionSpot>();
            spot.Cell(cell);
            s.spots.push_back(&spot);
        }
    }
    // The fixture keeps a reference to the visitor, so one passed straight into a queue lives
    // until the test ends. Tokens refer to their holder only weakly and would not keep it alive.
    std::shared_ptr<world::GameEntity> Visitor(world::Cell cell = world::Cell::GetCell(12, 12)) {
        auto visitor = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SimpleSpatialModule>(visitor.get());
        spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
        visitor->SetSpatial(spatial);
        visitors.push_back(visitor);
        return visitor;
    }
    // The manager handles the message during Publish, so results can be checked right after the
    // call. The offline flag selects crediting the stores directly instead of only accruing value
    // for visitors to spend.
    void Tick(float absentSeconds, std::int32_t visitorCount, bool offline = false) {
        auto state = std::make_shared<world::ParkState>();
        world::ParkStateData data;
        data.AbsentSeconds = absentSeconds;
        data.VisitorCount = visitorCount;
        state->ParkStateData(data);
        state->WasOffline(offline);
        bus.Publish(park::SimTickMessage(sender, state));
    }
    // Setting the values does not touch the pool; only the refresh adds or drops tokens. A test
    // that calls just the first step can leave a token out with less than one unit behind it.
    void Values(std::vector<PurchaseData> values) {
        manager.PurchaseTypes(std::move(values));
        manager.RefreshPurchases();
    }
    // Counts held and free tokens alike, since an assigned token stays in the pool.
    std::size_t Tokens(StoreType type) const {
        const auto& pool = manager.Pool();
        return static_cast<std::size_t>(std::count_if(
            pool.begin(), pool.end(), [type](const auto& t) { return t->PurchaseType == type; }));
    }
    // Every entry sent so far, each batch answered so the next goes.
    json Sent() {
        batches.LazyBatch().Execute();
        // The size is read again on each round because an answer can release the next batch, which
        // is appended while the loop runs. The counter is a member, so a second call does not
        // answer a batch twice.
        for (; _answered < service.sent.size(); ++_answered) {
            // A batch needs one result per command in it, here all successful.
            service.Reply(std::vector<bool>(service.sent[_answered].texts.size(), true),
                          service.sent[_answered].batchId);
        }
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }

    testing::FakeServiceLocator locator;
    // Members are constructed in this order, so the bus comes before the batches, parks, pins and
    // manager that take it, the service before the batches, and the loop before the graph.
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordedStatistics stats;
    Constants constants;
    testing::TwoParks parks{bus};
    park::ShownPins pins{bus};
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    movement::PathNetwork network{[] { return std::optional<std::string>(); }, 3u};
    VisitorPurchaseManager manager{bus, kernel::Later<park::IInstanceManager>(parks),
                                   kernel::Later<kernel::IGameConstants>(constants)};
    std::vector<std::unique_ptr<Store>> stores;
    std::vector<std::shared_ptr<world::GameEntity>> visitors;

private:
    std::size_t _answered = 0;
};

TEST_F(VisitorPurchaseTest, OnlineTicksAccrueByTimeAndVisitorsUpToAQuarterOfTheVisitors) {
    struct Case {
        const char* name;
        float absent;
        std::int32_t visitors;
        float start;
        float drink;
        std::size_t tokens;
    };
    const Case cases[] = {
        // 0.0025 × 60 × 8 = 1.2 on top of 0.5, below the cap of 2.
        {"accrues", 60, 8, 0.5f, 1.7f, 1},
        {"a tick below 50 s changes nothing", 49.9f, 8, 0.5f, 0.5f, 0},
        // 0.0025 × 600 × 10 = 15, capped at ceil(2.5) = 3.
        {"capped at ceil(V / 4)", 600, 10, 0, 3.0f, 3},
    };
    constants.values[DrinkRate] = 0.0025f;
    for (const Case& c : cases) {
        // Names the case in a failure message, as all cases share the same assertions.
        SCOPED_TRACE(c.name);
        // Also clears what the previous case left: going from 1.7 to 0.5 leaves no whole unit, so
        // its token is dropped.
        Values({{StoreType::Drink, c.start}});
        // At 49.9 s the plain product would be 0.0025 × 49.9 × 8 = 0.998, giving 1.498 and a
        // token. The unchanged 0.5 shows that the short tick is skipped, not rounded.
        Tick(c.absent, c.visitors);
        EXPECT_NEAR(manager.GetPurchaseValue(StoreType::Drink), c.drink, 1e-4);
        // No refresh is called here, so the tick itself must have updated the pool. The count is
        // the value rounded down: 1.7 gives one token.
        EXPECT_EQ(Tokens(StoreType::Drink), c.tokens);
    }
}

TEST_F(VisitorPurchaseTest, OfflineTheStoresAreCreditedInReverseIndexOrderPassAfterPass) {
    // 0.001 × 7200 × 20 = 144 units of drink.
    constants.values[DrinkRate] = 0.001f;
    Store& first = MakeStore("b00000000000000000000001", {"drink"}, 0, 50);
    Store& upgrading =
        MakeStore("b00000000000000000000002", {"drink"}, 0, 500, world::Cell::GetCell(10, 10), true);
    Store& cutOff = MakeStore("b00000000000000000000003", {"drink"}, 0, 500);
    // The connection is read when the stores are credited, so clearing it after the store was
    // built still takes effect.
    cutOff.record.IsConnectedToEntrance = false;
    Store& snacks = MakeStore("b00000000000000000000004", {"snack"}, 0, 500);
    Store& last = MakeStore("b00000000000000000000005", {"drink", "snack"}, 0, 35);
    Values({{StoreType::Drink, 0}});

    // Pass 1 gives the last store 10 and then the first 10. After pass 4 they hold 35 and 40, and
    // in pass 5 only the first still has room.
    Tick(7200, 20, true);

    // Each sale is 10: the last store fills in 4 passes (35), the first in 5 (50); 9 units sold.
    EXPECT_EQ(last.record.StoreInfo->Money, 35);
    EXPECT_EQ(first.record.StoreInfo->Money, 50);
    // These three have room for 500 but get nothing, each for its own reason: a pending upgrade,
    // no connection to the entrance, and no drink on sale.
    EXPECT_EQ(upgrading.record.StoreInfo->Money, 0);
    EXPECT_EQ(cutOff.record.StoreInfo->Money, 0);
    EXPECT_EQ(snacks.record.StoreInfo->Money, 0);
    // 135 left, capped at ceil(20 / 4) = 5; nothing is sent for the offline sales.
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Drink), 5.0f);
    EXPECT_EQ(Sent().size(), 0u);
}

TEST_F(VisitorPurchaseTest, OfflineTheLaterStoreTakesTheOddUnit) {
    // A power of two is exact in a float, so the product is exactly 3 and no unit is lost to
    // rounding.
    constants.values[DrinkRate] = 1.0f / 64;
    Store& first = MakeStore("b00000000000000000000001", {"drink"}, 0, 500);
    Store& second = MakeStore("b00000000000000000000002", {"drink"}, 0, 500);
    // 64 s × 3 visitors / 64 = 3 units.
    Values({{StoreType::Drink, 0}});
    // The cap for 3 visitors is ceil(3 / 4) = 1, yet 3 units are sold: it limits only what remains
    // after the stores were credited. The second store sells, then the first, then the second
    // again.
    Tick(64, 3, true);
    EXPECT_EQ(second.record.StoreInfo->Money, 20);
    EXPECT_EQ(first.record.StoreInfo->Money, 10);
}

TEST_F(VisitorPurchaseTest, EachWholeUnitIsOneTokenAndAPaymentSendsTheValueBeforeItsUnit) {
    Store& store = MakeStore("b00000000000000000000001", {"drink"}, 0, 15);
    Values({{StoreType::Drink, 2.7f}});
    // 2.7 holds two whole units; the 0.7 stays in the value without a token.
    ASSERT_EQ(Tokens(StoreType::Drink), 2u);
    auto visitor = Visitor();
    ASSERT_NE(manager.AssignPurchase(*visitor), nullptr);

    // The command carries 2.7, and only then is the unit taken, leaving 1.7 for the next payment.
    manager.PerformPurchase(*visitor, *store.module);
    manager.RefreshPurchases();
    EXPECT_EQ(Tokens(StoreType::Drink), 1u);
    // Paying frees the visitor, so the same one can be assigned the remaining token.
    ASSERT_NE(manager.AssignPurchase(*visitor), nullptr);
    manager.PerformPurchase(*visitor, *store.module);

    const json sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["command_name"], "performPurchase");
    EXPECT_EQ(sent[0]["purchase_type"], "drink");
    EXPECT_NEAR(sent[0]["purchase_value"].get<double>(), 2.7, 1e-5);
    EXPECT_EQ(sent[0]["building_instance_id"], "b00000000000000000000001");
    // The second command would repeat 2.7 if the unit were not taken between the two payments.
    EXPECT_NEAR(sent[1]["purchase_value"].get<double>(), 1.7, 1e-5);
    // Two sales of 10 into a till of 15.
    EXPECT_EQ(store.record.StoreInfo->Money, 15);
    // The second sale adds only 5 to the till, but it still costs a full unit: 2.7 − 2 = 0.7.
    EXPECT_NEAR(manager.GetPurchaseValue(StoreType::Drink), 0.7f, 1e-5);
}

// The answer of a sale whose store was disposed meanwhile (a reload) is dropped with a line and
// opens no error popup.
TEST_F(VisitorPurchaseTest, AnAnswerAfterTheStoreWasDisposedIsDropped) {
    Store& store = MakeStore("b00000000000000000000001", {"drink"}, 0, 15);
    Values({{StoreType::Drink, 2.0f}});
    auto visitor = Visitor();
    ASSERT_NE(manager.AssignPurchase(*visitor), nullptr);
    manager.PerformPurchase(*visitor, *store.module);
    // Sends the batch without answering it, so the sale is still open when the store goes. The
    // Sent helper would answer it at once.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    store.entity->Dispose();
    // The pointer came from the entity that was just disposed, so it is cleared before anything
    // can use it.
    store.module = nullptr;

    // Capturing starts after the sale, so the log holds only what the answer causes.
    testing::LogCapture log;
    // A refusal is used because it is the answer that could raise an error for the player.
    service.Reply({false}, service.sent[0].batchId);
    EXPECT_TRUE(log.Contains("Dropped the answer of performPurchase at b00000000000000000000001"))
        << log.Text();
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << log.Text();
}

TEST_F(VisitorPurchaseTest, PaymentsThatCannotStandChangeNothing) {
    Store& snacks = MakeStore("b00000000000000000000001", {"snack"}, 0, 500);
    Store& drinks = MakeStore("b00000000000000000000002", {"drink"}, 0, 500);
    // 1.5 makes a single token, and the first visitor takes it, so the second has none to pay
    // with.
    Values({{StoreType::Drink, 1.5f}});
    auto holder = Visitor();
    auto empty = Visitor();
    const auto token = manager.AssignPurchase(*holder);
    ASSERT_NE(token, nullptr);

    manager.PerformPurchase(*empty, *drinks.module);  // holds no token
    manager.PerformPurchase(*holder, *snacks.module); // the store sells no drink
    // Without a refresh the holder keeps its token while the value no longer covers it. The
    // payment has to check the value itself and not rely on the token.
    manager.PurchaseTypes({{StoreType::Drink, 0.9f}});
    manager.PerformPurchase(*holder, *drinks.module); // below one unit

    EXPECT_EQ(Sent().size(), 0u);
    EXPECT_EQ(drinks.record.StoreInfo->Money, 0);
    EXPECT_EQ(snacks.record.StoreInfo->Money, 0);
    // A payment that does not go through leaves the token usable, so its holder can try again
    // later.
    EXPECT_FALSE(token->Dispose);
}

TEST_F(VisitorPurchaseTest, TheRefreshDropsSurplusTokensFirstInPoolOrderAndShufflesStably) {
    // The pool follows the order of this list: drink, drink, snack. The assignment takes the first
    // free token, which is why a drink is held below.
    Values({{StoreType::Drink, 2}, {StoreType::Snack, 1}});
    auto visitor = Visitor();
    const auto held = manager.AssignPurchase(*visitor);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->PurchaseType, StoreType::Drink);

    // The first drink token goes, with its holder, when the value drops below two units.
    std::vector<std::int32_t> keys{5, 1, 5};
    std::size_t next = 0;
    // The keys repeat once used up, so the four tokens of the coming refresh draw 5, 1, 5, 5.
    manager.SetShuffleKeys([&] { return keys[next++ % keys.size()]; });
    manager.PurchaseTypes({{StoreType::Drink, 1.5f}, {StoreType::Ice, 2}});
    manager.RefreshPurchases();

    EXPECT_TRUE(held->Dispose);
    // The visitor itself is still alive in the fixture; the reference has expired because the
    // refresh cleared it on the dropped token.
    EXPECT_TRUE(held->Visitor.expired());
    // Before the shuffle: drink, snack, ice, ice (the snack entry is no longer listed, so its
    // token stays). Keys 5, 1, 5, 5 sort it snack, drink, ice, ice.
    ASSERT_EQ(manager.Pool().size(), 4u);
    // The only key of 1 moves the snack to the front. The others tie at 5 and keep their order, so
    // the drink stays ahead of both ices.
    EXPECT_EQ(manager.Pool()[0]->PurchaseType, StoreType::Snack);
    EXPECT_EQ(manager.Pool()[1]->PurchaseType, StoreType::Drink);
    EXPECT_EQ(manager.Pool()[2]->PurchaseType, StoreType::Ice);
}

TEST_F(VisitorPurchaseTest, EachOwnParkBringsItsPurchaseValuesAndAForeignOneIsIgnored) {
    auto record = [](json types) {
        auto park = std::make_shared<park::VOPark>();
        park->PurchaseInfo(park::PurchaseInfo{std::move(types)});
        return park;
    };
    bus.Publish(park::ParkMessage(sender, record(json::array({{{"type", "drink"}, {"value", 2.5}},
                                                              {{"type", "food"}, {"value", 1}}}))));
    ASSERT_EQ(manager.PurchaseTypes().size(), 1u); // "food" is no store type
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Drink), 2.5f);

    // The values of a park replace the list as a whole. Drink is not in the new one and reads as
    // 0, not as its old 2.5.
    bus.Publish(park::ParkMessage(sender, record(json::array({{{"type", "souvenir"}, {"value", 4}}}))));
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Drink), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Souvenir), 4.0f);

    // From here on the park on show is not the player's own, and the manager has to leave its
    // values as they are.
    parks.showForeign = true;
    bus.Publish(park::ParkMessage(sender, record(json::array({{{"type", "ice"}, {"value", 9}}}))));
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Souvenir), 4.0f);
    // A foreign park's tick accrues nothing either.
    constants.values["purchase_type_souvenir_per_second_per_visitor"] = 1;
    // If this tick counted, 1 × 600 × 40 would be capped at ceil(40 / 4) = 10, so the value would
    // visibly move from 4 to 10.
    Tick(600, 40);
    EXPECT_FLOAT_EQ(manager.GetPurchaseValue(StoreType::Souvenir), 4.0f);
}

// --- the visitor's module ---

class VisitorPurchaseModuleTest : public VisitorPurchaseTest {
protected:
    // Pin and mood modules join the visitor before the purchase module, so they are there if it
    // looks for them on being added.
    VisitorPurchaseModuleTest() {
        visitor->AddModule(pin);
        visitor->AddModule(moods);
        visitor->AddModule(module);
    }
    std::shared_ptr<world::GameEntity> visitor = Visitor();
    // Has to be declared above the purchase module, whose initializer dereferences it.
    std::shared_ptr<world::PinModule> pin = std::make_shared<world::PinModule>(bus, parks, pins);
    std::shared_ptr<Moods> moods = std::make_shared<Moods>();
    std::shared_ptr<VisitorPurchaseModule> module =
        std::make_shared<VisitorPurchaseModule>(manager, *pin, VisitorPurchaseModule::Services{});
};

TEST_F(VisitorPurchaseModuleTest, AHappyVisitorTakesAPurchaseAtItsNextTickAndGivesItBackWhenDisposed) {
    Values({{StoreType::Drink, 1}});
    module->MoodChanged(Mood::ANGRY);
    // A token is free at this point, so only the mood keeps the visitor from taking it.
    module->UpdateSimulation();
    EXPECT_EQ(module->GetCurrentPurchase(), nullptr);

    module->MoodChanged(Mood::HAPPY);
    // The mood change alone assigns nothing; the purchase is taken in the next simulation update.
    EXPECT_EQ(module->GetCurrentPurchase(), nullptr);
    module->UpdateSimulation();
    const auto held = module->GetCurrentPurchase();
    ASSERT_NE(held, nullptr);

    module->Dispose();
    EXPECT_EQ(module->GetCurrentPurchase(), nullptr);
    EXPECT_TRUE(held->Visitor.expired());
    // The token is given back, not used up: it loses its holder but stays in the pool for another
    // visitor.
    EXPECT_FALSE(held->Dispose);
    EXPECT_EQ(manager.Pool().size(), 1u);
}

TEST_F(VisitorPurchaseModuleTest, AnEndedPurchaseShowsItsPinAndAnExpiredOneAngers) {
    struct Case {
        const char* name;
        bool pay;
        std::size_t angry;
    };
    const Case cases[] = {{"paid", true, 0}, {"expired", false, 1}};
    Store& store = MakeStore("b00000000000000000000001", {"drink"}, 0, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one visitor, so recorded moods and shown pins are cleared to keep the
        // first from affecting the second.
        moods->seen.clear();
        pin->HideAllPins();
        Values({{StoreType::Drink, 1.2f}});
        module->MoodChanged(Mood::HAPPY);
        module->UpdateSimulation();
        ASSERT_NE(module->GetCurrentPurchase(), nullptr);
        if (c.pay) {
            // The payment goes through the manager and not the module, yet the module's current
            // purchase has to end as well.
            manager.PerformPurchase(*visitor, *store.module);
        } else {
            module->ExpirePurchase();
        }
        EXPECT_EQ(module->GetCurrentPurchase(), nullptr);
        // The purchase ends at once, while its pin is checked only after a further update of the
        // module.
        module->UpdateSimulation();
        world::PinConfig& shown = c.pay ? module->PurchasedPin() : module->PurchaseExpiredPin();
        world::PinConfig& other = c.pay ? module->PurchaseExpiredPin() : module->PurchasedPin();
        EXPECT_TRUE(pins.IsPinVisible(shown));
        EXPECT_FALSE(pins.IsPinVisible(other));
        EXPECT_EQ(shown.IconName, "icon_store_type_drink");
        EXPECT_EQ(moods->seen.size(), c.angry);
        // The type outlives the purchase, so it can still be read when there is no current one.
        EXPECT_EQ(module->LastStoreType(), StoreType::Drink);
    }
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Comparing the whole object also shows that an expiry names neither a store nor a value,
    // unlike a payment.
    EXPECT_EQ(sent[1], json({{"command_name", "purchaseExpired"}, {"purchase_type", "drink"}}));
}

// --- going to a store ---

class VisitorPurchaseBehaviourTest : public VisitorPurchaseModuleTest {
protected:
    // Searches the entity manager of the own park, the one MakeStore adds its stores to.
    VisitorPurchaseBehaviour behaviour{network, *module, parks.own->EntityManager(), {}};
    // Passes the type directly, so a search can be tested without the visitor holding a purchase.
    std::shared_ptr<movement::IBehaviourJob> Find() {
        return behaviour.FindStoreInArea(*visitor, visitor->Spatial()->GetCell(), StoreType::Drink);
    }
};

TEST_F(VisitorPurchaseBehaviourTest, TheFirstStoreInReachWithAUsableSpotIsTakenEvenWithALongerQueue) {
    Store& wrongType = MakeStore("b00000000000000000000001", {"snack"}, 0, 500, world::Cell::GetCell(13, 12));
    Store& full = MakeStore("b00000000000000000000002", {"drink"}, 500, 500, world::Cell::GetCell(13, 12));
    // 32 cells from the visitor at (12, 12), which is out of reach.
    Store& far = MakeStore("b00000000000000000000003", {"drink"}, 0, 500, world::Cell::GetCell(12, 44));
    // Shares its cell with the next store, so the two differ only in whether the queue spot can be
    // reached.
    Store& noSpot = MakeStore("b00000000000000000000004", {"drink"}, 0, 500, world::Cell::GetCell(22, 12));
    Store& near = MakeStore("b00000000000000000000005", {"drink"}, 0, 500, world::Cell::GetCell(22, 12));
    Store& other = MakeStore("b00000000000000000000006", {"drink"}, 0, 500, world::Cell::GetCell(32, 12));
    for (Store* s : {&wrongType, &full, &far, &near, &other}) {
        // The spot of the far store lands on (12, 11), right beside the visitor. That the store is
        // still passed over shows that reach is measured to the store and not to its spot.
        GiveSpots(*s, {world::Cell::GetCell(s->entity->Spatial()->GetCell().X(), 11)});
    }
    GiveSpots(noSpot, {world::Cell::GetCell(200, 200)}); // off the paths
    // Two waiting visitors make this line longer than the empty one at the next store, so a search
    // for the shortest queue would choose differently.
    near.spots[0]->Enqueue(Visitor(world::Cell::GetCell(22, 11)));
    near.spots[0]->Enqueue(Visitor(world::Cell::GetCell(22, 10)));

    ASSERT_NE(Find(), nullptr);
    EXPECT_TRUE(near.spots[0]->Occupied());
    // The empty spots of the other stores show by elimination where the visitor went.
    EXPECT_FALSE(other.spots[0]->Occupied());
    EXPECT_FALSE(far.spots[0]->Occupied());
    EXPECT_FALSE(full.spots[0]->Occupied());
    EXPECT_FALSE(wrongType.spots[0]->Occupied());
}

TEST_F(VisitorPurchaseBehaviourTest, AWalkThatEndsBeforeTheHeadLeavesTheLine) {
    Store& store = MakeStore("b00000000000000000000001", {"drink"}, 0, 500, world::Cell::GetCell(20, 12));
    GiveSpots(store, {world::Cell::GetCell(20, 11)});
    const auto job = Find();
    ASSERT_NE(job, nullptr);
    // The place in line is taken as soon as the store is found, before the visitor has walked
    // there.
    ASSERT_TRUE(store.spots[0]->IsEnqueued(visitor));
    // Ending the job early has to give that place up, or the line would keep waiting for a visitor
    // who is not coming.
    job->DoneForced(true);
    EXPECT_FALSE(store.spots[0]->IsEnqueued(visitor));
}

TEST_F(VisitorPurchaseBehaviourTest, AFullQueueAtTheFirstStoreEndsTheSearchAndTheTurnExpiresThePurchase) {
    Store& near = MakeStore("b00000000000000000000001", {"drink"}, 0, 500, world::Cell::GetCell(20, 12));
    Store& other = MakeStore("b00000000000000000000002", {"drink"}, 0, 500, world::Cell::GetCell(30, 12));
    GiveSpots(near, {world::Cell::GetCell(20, 11)});
    GiveSpots(other, {world::Cell::GetCell(30, 11)});
    // Filling up to the constant keeps the queue full even if the maximum length changes.
    for (int i = 0; i < movement::QueueActionSpot::DefaultMaxQueueLength; ++i) {
        near.spots[0]->Enqueue(Visitor(world::Cell::GetCell(20, 10 - i)));
    }
    // The second store is free and sells drinks, but a full queue at the first one ends the search
    // instead of moving on.
    EXPECT_EQ(Find(), nullptr);
    EXPECT_FALSE(other.spots[0]->Occupied());

    Values({{StoreType::Drink, 1}});
    module->MoodChanged(Mood::HAPPY);
    module->UpdateSimulation();
    ASSERT_NE(module->GetCurrentPurchase(), nullptr);
    movement::JobQueue jobs;
    // The turn looks for a store, fails in the same way and gives the purchase up, so it is gone
    // without the visitor having queued.
    behaviour.FillQueue(jobs, visitor.get(), 0.1f, nullptr);
    ASSERT_EQ(jobs.size(), 0u); // without a controller there is no stroll either
    EXPECT_EQ(module->GetCurrentPurchase(), nullptr);
    // The one command is the expiry; no payment was made.
    EXPECT_EQ(Sent().size(), 1u);
}

} // namespace
} // namespace mirelon::features
