/*
 * Runs object placement against fakes and checks its traces: the command text, the changed record,
 * the stack's counts, and the statistics, XP and warehouse calls. The fixture publishes its
 * services through a locator, Place builds an entity with a position and a provider, and
 * CommitEntityCreation then does the work under test. A committed command waits in the lazy batch
 * until TimedUpdate sends it. The upgrade stage tests at the end build their providers without the
 * fixture, since they commit nothing.
 */
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PlacementFakes.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

using namespace fakes;

// 2026-01-01T00:00:00Z.
constexpr std::int64_t NowSeconds = 1767225600;

// Member order matters here: batches is built from bus and the address of service, so both must be
// declared before it. GoogleTest makes a new fixture for each test, so counts, queues and recorded
// calls start empty.
class PlacementTest : public ::testing::Test {
protected:
    // The clock is frozen at NowSeconds with a zero offset, so times in commands and records can
    // be compared exactly. The id generator takes milliseconds, hence the factor of 1000.
    PlacementTest()
        : clock([] { return kernel::UtcTime(std::chrono::seconds(NowSeconds)); },
                [] { return kernel::TimeSpan{}; }),
          ids([] { return NowSeconds * 1000; }, "device-1") {
        // The locator is given plain addresses of fixture members, so they stay valid just as long
        // as the fixture. The seven services are in place before the batch manager is initialized
        // and before a test builds a provider.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<IPlacementXpGrant>(&xp);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        batches.Initialize();
    }

    // An entity at (cell, rotation, flip) carrying the provider.
    std::shared_ptr<Provider> Place(VOParkObjectTemplate& t, VOParkObject& d,
                                    const world::GameEntityType& kind, const std::string& create,
                                    Provider::Factory f, world::Cell cell, std::int32_t rotation = 0,
                                    bool flipped = false) {
        // The entity member holds only the latest placement: a second call replaces it. A test
        // that adds further modules must therefore do so after its own Place call and before the
        // next one.
        entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // The position is set before the provider joins the entity, and nothing is sent by it. The
        // commit later reads cell, rotation and flip from this module and writes them to the
        // record.
        spatial->MoveTo(cell);
        spatial->SetRotation(rotation);
        spatial->SetFlipped(flipped);
        // The provider works on the caller's record, not on a copy, which is why tests read the
        // results from their local variable. Template and record must outlive the provider.
        auto provider = std::make_shared<Provider>(t, d, kind, create, std::move(f));
        entity->AddModule(provider);
        return provider;
    }

    // No command gives an empty text rather than a null access, so a refused placement can be
    // checked by comparing with "".
    std::string Sent(const Provider& p) const { return p.lastCommand ? p.lastCommand->TransferText() : ""; }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    Statistics statistics;
    Warehouse warehouse;
    XpGrant xp;
    kernel::DateUtils clock;
    kernel::MongoIdGenerator ids;
    std::shared_ptr<world::GameEntity> entity;
    Enclosure enclosure{"encl-9"};
};

// Compares the whole text instead of parsed JSON, so key order, a surplus key and a missing key
// count too. The object stands at (4, 7) turned by -90, and the command carries cell_x 4, cell_y 7
// and rotation 90.
TEST_F(PlacementTest, CreatePayloadOfEveryKindExactly) {
    Product product("77");
    Stack stack("stack-1", 3, 1);
    VOGroundTemplate groundT;
    groundT.Id = "g1";
    VOGround ground;
    VODecorationTemplate decoT;
    decoT.Id = "d1";
    VODecoration deco;
    VOEnclosureTemplate enclT;
    enclT.Id = "e1";
    VOEnclosure encl;
    VOBuildingTemplate buildT;
    buildT.Id = "b1";
    VOBuilding build;
    // One slot with a known id gives "employee_slot_ids" something to list; the expected text then
    // holds ["slot-a"].
    build.EmployeeSlots.push_back({});
    build.EmployeeSlots.back().Id = kernel::MongoId("slot-a");
    VOEnclosureObjectTemplate objT;
    objT.Id = "o1";
    VOEnclosureObject obj;

    struct Case {
        const char* name;
        // The table refers to the locals above, so the InstanceId set in the loop lands on the
        // same record the provider commits.
        VOParkObjectTemplate& t;
        VOParkObject& d;
        world::GameEntityType kind;
        const char* action;
        Provider::Factory factory;
        std::string kindKeys; // keys after "client_time"
        // Stands between "construction_id" and "user_product_id", so it can't be merged with
        // kindKeys, which follows "client_time".
        std::string enclosureKey;
    };
    // An enclosure object's command also needs the enclosure's entity, which the Make factories
    // have no way to pass. The lambda takes it from the fixture, and "encl-9" turns up as
    // "enclosure_instance_id".
    const Provider::Factory enclosureObject = [this](const IPlaceableProduct& p, Provider& d,
                                                     IWarehouseStack* s) {
        return std::make_shared<CreateEnclosureObjectCommand>(p, d, enclosure.entity, s);
    };
    std::vector<Case> cases{
        {"ground", groundT, ground, world::GameEntityTypes::PATHS(), "createGround",
         Make<CreateGroundCommand>(), "", ""},
        {"decoration", decoT, deco, world::GameEntityTypes::DECORATIONS(), "createDecoration",
         Make<CreateDecorationCommand>(), "", ""},
        {"enclosure", enclT, encl, world::GameEntityTypes::ENCLOSURES(), "createEnclosure",
         Make<CreateEnclosureCommand>(), "", ""},
        {"building", buildT, build, world::GameEntityTypes::BUILDINGS(), "createBuilding",
         Make<CreateBuildingCommand>(), R"(,"employee_slot_ids":["slot-a"],"client_duration":0)", ""},
        {"enclosure object", objT, obj, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
         enclosureObject, "", R"(,"enclosure_instance_id":"encl-9")"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An id set beforehand is kept and sent as "forced_id", which makes the text predictable.
        // With a null id the commit would generate one.
        c.d.InstanceId = kernel::MongoId(std::string("id-") + c.name);
        auto provider = Place(c.t, c.d, c.kind, c.action, c.factory, world::Cell::GetCell(4, 7), -90);
        // No construction module is attached to these entities, and the building sends
        // "client_duration" 0. A fresh building that has one sends 600, as a later test shows.
        provider->CommitEntityCreation(product, &stack);
        const std::string expected =
            std::string(R"({"command_name":")") + c.action + R"(","prototype_id":")" + c.t.Id +
            R"(","cell_x":4,"cell_y":7,"cell_z":0,"scale":1,"rotation":90,)" + R"("forced_id":"id-)" +
            c.name + R"(","construction_id":null)" + c.enclosureKey +
            R"(,"user_product_id":"stack-1","client_time":)" + std::to_string(NowSeconds) + c.kindKeys + "}";
        EXPECT_EQ(Sent(*provider), expected);
        // A commit takes one item and one XP count from the shared stack. Without the refill the
        // count would go 3, 2, 1, 0, and the fourth case, the building, would be refused for an
        // empty stack.
        stack.count = 3;
        stack.xpCount = 1;
    }
    // One command is queued for each commit, and they are still waiting because no TimedUpdate has
    // run.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), cases.size());
}

// The stack starts with two items, one of which still earns XP. The first commit uses that one up
// (count 2 to 1, xpCount 1 to 0), so the second commit from the same stack is treated as a
// put-back item.
TEST_F(PlacementTest, FirstPlacementCountsStatisticsAndXpThenTakesTheItem) {
    Product product("77");
    Stack stack("stack-1", 2, 1);
    warehouse.byProduct["77"] = &stack;
    VOEnclosureObjectTemplate t;
    t.Id = "o1";
    t.Type = EnclosureObjectTypes::Toy;
    t.AllowedEnclosureType = "Forest";
    VOEnclosureObject record;
    auto provider = Place(
        t, record, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
        [this](const IPlaceableProduct& p, Provider& d, IWarehouseStack* s) {
            return std::make_shared<CreateEnclosureObjectCommand>(p, d, enclosure.entity, s);
        },
        world::Cell::GetCell(2, 3));

    provider->CommitEntityCreation(product, &stack);
    // The order is part of the check: object type, enclosure type, the two combined, the whole
    // kind, then the template id. Toy is written in lower case, while "Forest" keeps its spelling
    // from the template.
    EXPECT_EQ(statistics.order,
              (std::vector<std::string>{"enclosure_object_toy_built", "enclosure_object_Forest_built",
                                        "enclosure_object_Forest_toy_built", "enclosure_object_built",
                                        "o1_built"}));
    // The recorded grant ends in the cell of the placement, so this also shows that the XP appears
    // where the object stands.
    EXPECT_EQ(xp.grants, std::vector<std::string>{"15@2,3"});
    EXPECT_EQ(warehouse.removals, std::vector<std::string>{"stack-1"});
    EXPECT_EQ(stack.count, 1);
    EXPECT_EQ(stack.xpCount, 0);
    EXPECT_EQ(record.EnclosureObjectId, "o1");
    EXPECT_EQ(record.EnclosureInstanceId, "encl-9");
    // A fresh record gets a well-formed client-made id, and sends it as "forced_id".
    ASSERT_FALSE(record.InstanceId.IsNull());
    // Checks the form only, 24 lower-case hex digits, and then that record and command carry the
    // same id. If they differed, later messages about the object would name an id the server was
    // never given.
    const std::string id = record.InstanceId.ToString();
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(json::parse(Sent(*provider))["forced_id"], id);

    // The same kind placed again from a stack of put-back items: no statistics, no XP, one item out.
    VOEnclosureObject again;
    auto second = Place(
        t, again, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
        [this](const IPlaceableProduct& p, Provider& d, IWarehouseStack* s) {
            return std::make_shared<CreateEnclosureObjectCommand>(p, d, enclosure.entity, s);
        },
        world::Cell::GetCell(5, 5));
    // Only the statistics are cleared. The XP grants and removals keep the first commit's entries,
    // so one grant and two removals in total mean that the second commit added no grant and one
    // removal.
    statistics.order.clear();
    second->CommitEntityCreation(product, &stack);
    EXPECT_TRUE(statistics.order.empty());
    EXPECT_EQ(xp.grants.size(), 1u);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(warehouse.removals.size(), 2u);
}

// The passed stack is used when there is one, otherwise the warehouse is asked by product. The
// empty stack still has an xpCount of 1, so it is the item count of 0 that leads to the refusal.
TEST_F(PlacementTest, MissingOrEmptyStackRefusesWithNothingSentOrChanged) {
    Product product("77");
    VODecorationTemplate t;
    t.Id = "d1";
    Stack empty("stack-0", 0, 1);
    struct Case {
        const char* name;
        Stack* registered; // what the warehouse lookup finds
        Stack* passed;
    };
    const std::vector<Case> cases{{"no stack anywhere", nullptr, nullptr},
                                  {"empty stack passed", nullptr, &empty},
                                  {"empty stack found", &empty, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the refusal line found below can't be left over from the
        // case before.
        testing::LogCapture log;
        warehouse.byProduct.clear();
        if (c.registered != nullptr) {
            warehouse.byProduct["77"] = c.registered;
        }
        VODecoration record;
        auto provider = Place(t, record, world::GameEntityTypes::DECORATIONS(), "createDecoration",
                              Make<CreateDecorationCommand>(), world::Cell::GetCell(1, 1));
        provider->CommitEntityCreation(product, c.passed);
        EXPECT_EQ(Sent(*provider), "");
        // A refusal must leave the record as it was: no id generated and no template id written.
        // Otherwise an object that was never placed would look like a placed one.
        EXPECT_TRUE(record.InstanceId.IsNull());
        EXPECT_EQ(record.decoration_id, "");
        EXPECT_TRUE(warehouse.removals.empty());
        EXPECT_TRUE(statistics.order.empty());
        EXPECT_EQ(empty.count, 0);
        EXPECT_TRUE(log.Contains("Placement of d1 refused"));
    }
    // The three cases share one batch manager, so a single count at the end covers them together.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
}

// With no stack passed, the lookup by product id "77" finds the stack. The command then names the
// stack's own id, "stack-5", and not the product's.
TEST_F(PlacementTest, StackFoundByProductWhenNonePassedAndBatchCarriesTheEntry) {
    Product product("77");
    Stack stack("stack-5", 1, 0);
    warehouse.byProduct["77"] = &stack;
    VOGroundTemplate t;
    t.Id = "g1";
    VOGround record;
    auto provider = Place(t, record, world::GameEntityTypes::PATHS(), "createGround",
                          Make<CreateGroundCommand>(), world::Cell::GetCell(0, 0));
    provider->CommitEntityCreation(product, nullptr);
    EXPECT_EQ(stack.count, 0);
    EXPECT_TRUE(statistics.order.empty()) << "a put-back item counts nothing";
    // The queued command leaves only when the batch is sent; 60 seconds in one step is enough for
    // that here.
    batches.TimedUpdate(60.0f, false);
    // These must be ASSERTs: the lines below index the first batch and its first payload, which
    // would be out of range on an empty list.
    ASSERT_EQ(service.sent.size(), 1u);
    ASSERT_EQ(service.sent[0].payloads.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads[0]["command_name"], "createGround");
    EXPECT_EQ(service.sent[0].payloads[0]["user_product_id"], "stack-5");
}

// A placement's answer that comes after its object was disposed (a reload) is dropped with a line
// and opens no error popup.
TEST_F(PlacementTest, AnAnswerAfterTheObjectWasDisposedIsDropped) {
    Product product("77");
    Stack stack("stack-5", 1, 0);
    warehouse.byProduct["77"] = &stack;
    VOGroundTemplate t;
    t.Id = "g1";
    VOGround record;
    auto provider = Place(t, record, world::GameEntityTypes::PATHS(), "createGround",
                          Make<CreateGroundCommand>(), world::Cell::GetCell(0, 0));
    provider->CommitEntityCreation(product, nullptr);
    batches.TimedUpdate(60.0f, false);
    ASSERT_EQ(service.sent.size(), 1u);
    // The batch has to be sent first, so that there is an answer to wait for. Then the entity is
    // disposed and the test gives up its own reference, which would otherwise keep the provider
    // alive.
    entity->Dispose();
    provider.reset();

    // Capturing starts only after the disposal, so the error count of 0 speaks of the answer
    // alone.
    testing::LogCapture log;
    service.Reply({false}, service.sent[0].batchId);
    EXPECT_TRUE(log.Contains("Dropped the answer of 'createGround'")) << log.Text();
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << log.Text();
}

TEST_F(PlacementTest, CompletedBuildingFromWarehouseSkipsConstructionAndRestoresUpgrades) {
    Product product("77");
    Stack stack("stack-1", 1, 0);
    // The stack remembers the state of a building that was put back: completed, at stage 1, with
    // "up1" finished and "up2" still open. The commit has to carry all of this over to the new
    // record.
    stack.info = WarehouseProductInfo{};
    stack.info->Completed = true;
    stack.info->UpgradeStage = 1;
    stack.info->Upgrades = std::vector<VOUpgrade>{VOUpgrade{"up1", std::nullopt, true, std::nullopt},
                                                  VOUpgrade{"up2", std::nullopt, false, std::nullopt}};
    VOBuildingTemplate t;
    t.Id = "b1";
    t.BuildingType = BuildingType::STORE();
    t.Upgrades = {VOUpgradeTemplate{}, VOUpgradeTemplate{}};
    t.Upgrades[0].Id = "up1";
    t.Upgrades[0].Stage = 1;
    t.Upgrades[1].Id = "up2";
    t.Upgrades[1].Stage = 2;
    t.Upgrades[1].UpgradeDuration = 3600;
    VOBuilding record;
    // A completion time 50 seconds ahead is planted so that the test can see the commit clear it.
    // If it stayed, a finished building would look as if it were still being built.
    record.Completion = kernel::EpochTime(kernel::UtcTime(std::chrono::seconds(NowSeconds + 50)));
    auto provider = Place(t, record, world::GameEntityTypes::BUILDINGS(), "createBuilding",
                          Make<CreateBuildingCommand>(), world::Cell::GetCell(3, 3));
    auto construction = std::make_shared<Construction>();
    entity->AddModule(construction);

    provider->CommitEntityCreation(product, &stack);
    const json sent = json::parse(Sent(*provider));
    // The command tells the server that the building is finished, and the construction module
    // isn't started although the entity has one.
    EXPECT_EQ(sent["finished"], true);
    EXPECT_EQ(sent["client_duration"], 0);
    EXPECT_EQ(construction->starts, 0);
    EXPECT_FALSE(record.Completion.has_value());
    EXPECT_EQ(record.BuildingId, "b1");
    EXPECT_EQ(record.UpgradeStage, 1);
    ASSERT_EQ(provider->CurrentUpgrades().size(), 2u);
    // The running upgrade is the unfinished one. It came without a completion time, so it starts
    // anew: the clock's now plus the UpgradeDuration of its template, NowSeconds + 3600.
    const VOUpgrade* running = provider->GetCurrentUpgrade();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->UpgradeId, "up2");
    ASSERT_TRUE(running->CompletionTime.has_value());
    EXPECT_EQ(running->CompletionTime->DateTime(), kernel::UtcTime(std::chrono::seconds(NowSeconds + 3600)));

    // A new building starts its construction and sends its duration.
    Stack fresh("stack-2", 1, 1);
    VOBuilding second;
    auto secondProvider = Place(t, second, world::GameEntityTypes::BUILDINGS(), "createBuilding",
                                Make<CreateBuildingCommand>(), world::Cell::GetCell(9, 9));
    auto secondConstruction = std::make_shared<Construction>();
    entity->AddModule(secondConstruction);
    secondProvider->CommitEntityCreation(product, &fresh);
    const json fresh_sent = json::parse(Sent(*secondProvider));
    // The key is left out altogether for a new building, not sent as false.
    EXPECT_FALSE(fresh_sent.contains("finished"));
    EXPECT_EQ(fresh_sent["client_duration"], 600);
    EXPECT_EQ(secondConstruction->starts, 1);
    // No clearing is needed before this check: the first building came from a stack with xpCount 0
    // and counted nothing, so the three keys belong to the second.
    EXPECT_EQ(statistics.order,
              (std::vector<std::string>{"building_type_store_built", "building_built", "b1_built"}));
}

TEST_F(PlacementTest, CommitWritesRotationAndFlipAndNeedsAnOwner) {
    Product product("77");
    Stack stack("stack-1", 1, 0);
    VOGroundTemplate t;
    t.Id = "g1";
    VOGround record;
    // An id that is already there must survive the commit. The command below sends "kept" as
    // "forced_id" instead of a generated one.
    record.InstanceId = kernel::MongoId("kept");
    auto provider = Place(t, record, world::GameEntityTypes::PATHS(), "createGround",
                          Make<CreateGroundCommand>(), world::Cell::GetCell(6, 2), 270, true);
    provider->CommitEntityCreation(product, &stack);
    EXPECT_EQ(record.CellX, 6);
    EXPECT_EQ(record.CellY, 2);
    EXPECT_EQ(record.Rotation, 270);
    EXPECT_TRUE(record.Flipped);
    EXPECT_EQ(json::parse(Sent(*provider))["forced_id"], "kept");

    VOGround loose;
    loose.CellX = 11;
    // This provider is never added to an entity, so it has no owner and no position to read.
    // Neither commit may make a command or touch the record, whose cell of 11 would show a write.
    Provider orphan(t, loose, world::GameEntityTypes::PATHS(), "createGround", Make<CreateGroundCommand>());
    orphan.CommitEntityCreation(product, &stack);
    orphan.CommitUpdate(false);
    EXPECT_EQ(orphan.lastCommand, nullptr);
    EXPECT_EQ(loose.CellX, 11);
    // The one queued command is that of the first provider.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
}

// Of the template's two kinds only the subtype gets a statistics key: Tree gives
// "decoration_tree_built", while PLANT gives none. The water time is set from the clock,
// NowSeconds plus the water_duration of 120.
TEST_F(PlacementTest, DecorationRecordAndStatistics) {
    Product product("77");
    Stack stack("stack-1", 1, 1);
    VODecorationTemplate t;
    t.Id = "d1";
    t.subtype = DecorationSubType::Tree;
    t.type = world::DecorationType::PLANT();
    t.water_duration = 120;
    VODecoration record;
    auto provider = Place(t, record, world::GameEntityTypes::DECORATIONS(), "createDecoration",
                          Make<CreateDecorationCommand>(), world::Cell::GetCell(1, 1));
    provider->CommitEntityCreation(product, &stack);
    EXPECT_EQ(statistics.order,
              (std::vector<std::string>{"decoration_tree_built", "decoration_built", "d1_built"}));
    EXPECT_EQ(record.decoration_id, "d1");
    ASSERT_TRUE(record.WaterTime.has_value());
    EXPECT_EQ(record.WaterTime->DateTime(), kernel::UtcTime(std::chrono::seconds(NowSeconds + 120)));
}

// --- upgrade stages ---

class Bonus : public IUpgradeBonusHandler {
public:
    // Handlers share one list by reference, so it shows the order of calls across them. The list
    // must outlive the handlers.
    Bonus(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
    void ApplyBonus(const VOUpgradeBonusTemplate& bonus) override {
        // The cast keeps the text short: an amount of 10 is written as "a:10" and not with
        // decimals.
        calls.push_back(name + ":" + std::to_string(static_cast<int>(bonus.Amount)));
    }
    std::string name;
    std::vector<std::string>& calls;
};

// Fills just the fields that linking and the level gate read; the rest keep their defaults.
VOUpgradeTemplate Stage(std::string id, std::int32_t stage, std::int32_t minLevel) {
    VOUpgradeTemplate t;
    t.Id = std::move(id);
    t.Stage = stage;
    t.MinLevel = minLevel;
    return t;
}

// Follows the choice of the next stage through its cases: no upgrade yet, one running, one
// finished, and a template without stages. The factory may be null because nothing is committed.
TEST(UpgradeStagesTest, LinkingNextStageAndLevelGate) {
    VOBuildingTemplate t;
    t.Upgrades = {Stage("s1", 1, 5), Stage("s2", 2, 9)};
    VOBuilding record;
    Provider provider(t, record, world::GameEntityTypes::BUILDINGS(), "createBuilding", nullptr);
    EXPECT_TRUE(provider.CurrentUpgrades().empty());
    ASSERT_NE(provider.GetNextPossibleUpgrade(), nullptr);
    EXPECT_EQ(provider.GetNextPossibleUpgrade()->Id, "s1");
    // The gate includes its own level: stage 1 asks for 5, so 4 is refused and 5 passes.
    EXPECT_FALSE(provider.NextUpgradeAllowed(4));
    EXPECT_TRUE(provider.NextUpgradeAllowed(5));

    // Own list: the record's field stays empty.
    provider.OverrideUpgrades({VOUpgrade{"s1", std::nullopt, false, std::nullopt},
                               VOUpgrade{"gone", std::nullopt, false, std::nullopt}});
    EXPECT_TRUE(record.Upgrades.empty());
    ASSERT_EQ(provider.CurrentUpgrades().size(), 2u);
    // An upgrade is linked to the template stage with the same id: "s1" finds stage 1, while
    // "gone" has no match and keeps an empty Template.
    ASSERT_TRUE(provider.CurrentUpgrades()[0].Template.has_value());
    EXPECT_EQ(provider.CurrentUpgrades()[0].Template->Stage, 1);
    EXPECT_FALSE(provider.CurrentUpgrades()[1].Template.has_value()) << "an unknown stage links to nothing";
    // A running upgrade blocks the next stage.
    EXPECT_EQ(provider.GetNextPossibleUpgrade(), nullptr);
    // Even level 99 doesn't help while an upgrade is unfinished, so the block isn't a matter of
    // the level.
    EXPECT_FALSE(provider.NextUpgradeAllowed(99));

    // A record with a list: the provider works on the record's own list.
    VOBuilding withList;
    withList.UpgradeStage = 1;
    withList.Upgrades = {VOUpgrade{"s1", std::nullopt, true, std::nullopt}};
    Provider linked(t, withList, world::GameEntityTypes::BUILDINGS(), "createBuilding", nullptr);
    // Building the provider is enough to link the record's own entries. With stage 1 reached and
    // "s1" finished, the next one is "s2".
    ASSERT_TRUE(withList.Upgrades[0].Template.has_value());
    EXPECT_EQ(linked.GetNextPossibleUpgrade()->Id, "s2");

    VOBuildingTemplate bare;
    Provider none(bare, record, world::GameEntityTypes::BUILDINGS(), "createBuilding", nullptr);
    EXPECT_EQ(none.GetNextPossibleUpgrade(), nullptr);
    EXPECT_FALSE(none.NextUpgradeAllowed(99));
}

// Checks how bonuses reach the other modules of the entity. Two bonuses and two handlers make four
// calls: the first bonus goes to both handlers in the order they were added, then the second.
TEST(UpgradeStagesTest, BonusMatrixAndStageWithoutBonuses) {
    VOBuildingTemplate t;
    t.Upgrades = {Stage("s1", 1, 0), Stage("s2", 2, 0)};
    t.Upgrades[0].UpgradeBoni = {VOUpgradeBonusTemplate{UpgradeBonusType::Money_Cap, 10},
                                 VOUpgradeBonusTemplate{UpgradeBonusType::Money_Cap, 20}};
    VOBuilding record;
    record.Upgrades = {VOUpgrade{"s1", std::nullopt, true, std::nullopt},
                       VOUpgrade{"s2", std::nullopt, true, std::nullopt}};
    auto entity = world::GameEntity::Create();
    auto provider =
        std::make_shared<Provider>(t, record, world::GameEntityTypes::BUILDINGS(), "createBuilding", nullptr);
    std::vector<std::string> calls;
    // Provider and handlers must sit on the same entity, since that is where the provider finds
    // them.
    entity->AddModule(provider);
    entity->AddModule(std::make_shared<Bonus>("a", calls));
    entity->AddModule(std::make_shared<Bonus>("b", calls));

    provider->ApplyUpgradeBoni(provider->CurrentUpgrades()[0]);
    EXPECT_EQ(record.UpgradeStage, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:10", "b:10", "a:20", "b:20"}));

    testing::LogCapture log;
    calls.clear();
    provider->ApplyUpgradeBoni(provider->CurrentUpgrades()[1]);
    // The stage moves on to 2 even though "s2" has no bonuses. The lack of them costs one warning
    // and calls no handler.
    EXPECT_EQ(record.UpgradeStage, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains("No UpgradeBoni for Upgrade: s2"));
}

} // namespace
} // namespace mirelon::park
