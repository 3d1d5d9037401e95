/*
 * Drives an EntranceConnectionModule through messages, state changes and ticks, and compares its
 * answer, its warning pin and the commands it sends. The fakes supply the inputs: the set of
 * connected cells, the pins on show, and two flags that the module reads through callbacks. A test
 * edits these, triggers a check by message or direct call, then reads Connected(), PinShown() and
 * Sent(). The fixture creates the module on first use, so a starting value in the record or an
 * extra module on the entity has to be set before that.
 */
#include "park/paths/EntranceConnectionModule.h"

#include "kernel/services/MessageBus.h"
#include "park/instances/IPathRouting.h"
#include "park/paths/IEntityHelpNotification.h"
#include "park/paths/PathMessages.h"
#include "park/records/VOParkObject.h"
#include "park/spawning/ParkMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

using world::Cell;

// Chunks are cells here: the entrance flood reached exactly the listed cells.
struct Paths : park::IPathRouting {
    bool IsCellBlocked(Cell, std::uint32_t) const override { return false; }
    void SetAccessibleCells(const std::vector<Cell>&, std::uint32_t) override {}
    void SetInaccessibleCells(const std::vector<Cell>&, std::uint32_t) override {}
    std::vector<Cell> FindPath(Cell, Cell, std::uint32_t) override { return {}; }
    // The answer comes from the set alone. A test that edits the set must still trigger a check
    // before the module can notice.
    bool IsCellConnectedWithEntrance(Cell cell) const override {
        return connected.contains({cell.X(), cell.Y()});
    }
    void RefreshEntranceConnections() override {}
    std::optional<Cell> GetRandomFreeCellAmong(std::uint32_t,
                                               std::span<const world::CellSet* const>) override {
        return std::nullopt;
    }
    std::set<std::pair<int, int>> connected;
};

struct Pins : world::IPinUIRenderManager {
    bool IsPinVisible(const world::PinConfig& config) const override { return shown.contains(&config); }
    void ShowPin(world::PinConfig& config) override { shown.insert(&config); }
    void HidePin(world::PinConfig& config) override { shown.erase(&config); }
    void RefreshPinComponent(world::GameEntity&) override {}
    // Keyed by the address of the config: showing a pin twice equals showing it once, and
    // PinShown() relies on Pin() returning a reference to the very object that was shown.
    std::set<const world::PinConfig*> shown;
};

struct OwnPark : world::IParkInstanceView {
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// Both parts are null. What counts for the tests is that the entity has a scene object at all,
// which SetEntityComponent(nullptr) takes away again.
struct View : world::IGameEntityView {
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};

struct Spot : world::IActionSpot {
    explicit Spot(Cell c) : cell(c) {}
    Cell GetCell() const override { return cell; }
    world::Vector3 Forward() const override { return {}; }
    Cell cell;
};

struct Jobs : world::GameEntityModule, world::IJobProvider {
    // The pointers lead into spots, so giving spots a new vector makes an older list stale. The
    // list is built anew on each call and matches the current spots.
    std::vector<world::IActionSpot*> ActionSpots() override {
        std::vector<world::IActionSpot*> list;
        for (Spot& spot : spots) {
            list.push_back(&spot);
        }
        return list;
    }
    std::vector<Spot> spots;
};

// Running from the start, so adding this module turns the store into a construction site until the
// test clears the flag.
struct Site : world::GameEntityModule, world::IConstructionStateModule {
    bool UnderConstruction() const override { return running; }
    float GetRemainingCompletionTimePercent() const override { return running ? 1.0f : 0.0f; }
    bool running = true;
};

// A 2 x 2 store at (10, 10) of the own park, on screen.
class EntranceConnectionTest : public ::testing::Test {
protected:
    EntranceConnectionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        record.InstanceId = kernel::MongoId("b-1");
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // At (10, 10) the 2 x 2 cells cover 10 and 11 on both axes. The neighbour cells used in
        // the tests, such as (12, 10) and (9, 11), follow from this.
        spatial->Init(10, 10, world::CellSet(0, 0, 2, 2));
        pinModule = std::make_shared<world::PinModule>(bus, park, pins);
        entity->AddModule(pinModule);
        entity->SetEntityComponent(&view);
    }
    // Builds the module on the first call and hands out the same one afterwards. What a test puts
    // into the record or onto the entity before that call is in place when the module is created.
    // The two lambdas read the fixture's flags each time they run, so a flag flipped later still
    // reaches the module.
    EntranceConnectionModule& Module() {
        if (!module) {
            module = std::make_shared<EntranceConnectionModule>(
                bus, &paths,
                EntranceConnectionFlags{[this] { return parkReady; }, [this] { return firstSimTick; }},
                record);
            entity->AddModule(module);
        }
        return *module;
    }
    // Goes through Module(), so asking for the pin also creates the module when there is none yet.
    bool PinShown() { return pins.shown.contains(&Module().Pin()); }
    // Joins the texts of the sent batches in sending order, so a test can count and index commands
    // however they were split into batches. Commands still waiting in a queue are not included.
    std::vector<std::string> Sent() const {
        std::vector<std::string> texts;
        for (const auto& batch : service.sent) {
            texts.insert(texts.end(), batch.texts.begin(), batch.texts.end());
        }
        return texts;
    }

    // Members are destroyed in reverse order: the module, the pin module and the entity go before
    // the record, the fakes, the batch manager and the bus they refer to.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    Paths paths;
    Pins pins;
    OwnPark park;
    View view;
    VOBuilding record;
    std::shared_ptr<world::GameEntity> entity = world::GameEntity::Create();
    std::shared_ptr<world::PinModule> pinModule;
    std::shared_ptr<EntranceConnectionModule> module;
    bool parkReady = true;
    bool firstSimTick = true;
};

TEST_F(EntranceConnectionTest, ASideOfTheFootprintOnAConnectedPathConnectsACornerDoesNot) {
    struct Case {
        std::vector<std::pair<int, int>> connected;
        bool expected;
    };
    // With the footprint on 10 and 11, the cells (12, 10) and (11, 9) share an edge with it. (12,
    // 12) and (9, 9) touch it at a corner, and (10, 10) lies inside; none of these three connects
    // the store.
    const Case cases[] = {
        {{{12, 10}}, true},  {{{9, 11}}, true}, {{{11, 9}}, true},   {{{10, 12}}, true},
        {{{12, 12}}, false}, {{{9, 9}}, false}, {{{10, 10}}, false}, {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected.empty() ? "none"
                                         : std::to_string(c.connected[0].first) + "," +
                                               std::to_string(c.connected[0].second));
        paths.connected = {c.connected.begin(), c.connected.end()};
        // One module runs through all the cases, so the step from (10, 12) to (12, 12) also proves
        // that a connected store can become unconnected and show its pin again.
        Module().CheckEntranceConnection();
        EXPECT_EQ(Module().Connected(), c.expected);
        EXPECT_EQ(PinShown(), !c.expected);
    }
}

TEST_F(EntranceConnectionTest, WithAJobProviderOnlyItsActionSpotsCount) {
    auto jobs = std::make_shared<Jobs>();
    entity->AddModule(jobs);
    // In the test above this cell connects the store by its side. With a job provider on the
    // entity the sides no longer decide.
    paths.connected = {{12, 10}};
    Module().CheckEntranceConnection();
    EXPECT_FALSE(Module().Connected()) << "an empty spot list connects nothing";

    jobs->spots = {Spot(Cell::GetCell(20, 20))};
    Module().CheckEntranceConnection();
    EXPECT_FALSE(Module().Connected()) << "a path beside the store holding no spot";
    // Here the spot's own cell is the connected one, whereas the footprint test needs a cell next
    // to the store.
    paths.connected = {{20, 20}};
    Module().CheckEntranceConnection();
    EXPECT_TRUE(Module().Connected());
}

// No cell is connected throughout, so a real check would answer false. Connected() staying true
// shows that the record's answer was kept, first because of the construction site, then because
// the scene object is gone.
TEST_F(EntranceConnectionTest, AConstructionSiteAndAnObjectOffScreenKeepTheirAnswerUntilAsked) {
    auto site = std::make_shared<Site>();
    entity->AddModule(site);
    // Set before the first Module() call, so the module is created with this answer.
    record.IsConnectedToEntrance = true;
    Module().CheckEntranceConnection();
    EXPECT_TRUE(Module().Connected());
    EXPECT_FALSE(PinShown());

    site->running = false;
    entity->SetEntityComponent(nullptr);
    Module().CheckEntranceConnection();
    EXPECT_TRUE(Module().Connected()) << "no scene object yet";
    entity->SetEntityComponent(&view);
    // The tick makes up for the skipped check without another CheckEntranceConnection() call.
    Module().UpdateSimulation();
    EXPECT_FALSE(Module().Connected()) << "the game tick checks once the scene object exists";
    EXPECT_TRUE(PinShown());
}

TEST_F(EntranceConnectionTest, AChangedAnswerIsReportedAfterTheFirstSimulationTickWhileTheObjectStands) {
    Module().OnEntityStateChanged(world::GameEntityState::Undefined, world::GameEntityState::Default);
    firstSimTick = false;
    paths.connected = {{12, 10}};
    // The message changes the module's answer right away, but the report waits for
    // UpdateSimulation(), and there it waits until firstSimTick is true.
    bus.Publish(PathNetworkChangedMessage(entity));
    EXPECT_TRUE(Module().Connected());
    Module().UpdateSimulation();
    EXPECT_TRUE(Sent().empty()) << "no report before the first simulation tick";

    firstSimTick = true;
    Module().UpdateSimulation();
    EXPECT_TRUE(record.ConnectedToEntrance());
    EXPECT_TRUE(Module().IsConnected());
    EXPECT_EQ(Sent(),
              std::vector<std::string>{
                  R"({"command_name":"pathConnectionChanged","instance_id":"b-1","connected":true})"});

    service.Reply({true}, service.sent.back().batchId);

    // Cut off and linked again before the next tick: the stored answer holds, nothing is sent.
    paths.connected.clear();
    bus.Publish(PathNetworkChangedMessage(entity));
    EXPECT_TRUE(PinShown());
    paths.connected = {{12, 10}};
    bus.Publish(PathNetworkChangedMessage(entity));
    // The tick compares with the stored answer: true became false and then true again, which
    // equals the stored true, so the count stays at 1.
    Module().UpdateSimulation();
    EXPECT_EQ(Sent().size(), 1u);

    // Picked up: the pin hides and nothing is reported; put down cut off, it reports at once.
    paths.connected.clear();
    Module().OnEntityStateChanged(world::GameEntityState::Default, world::GameEntityState::Placing);
    EXPECT_FALSE(PinShown());
    Module().UpdateSimulation();
    EXPECT_EQ(Sent().size(), 1u);
    // Returning to Default reports without a tick in between. The ASSERT on the count guards the
    // Sent()[1] access after it.
    Module().OnEntityStateChanged(world::GameEntityState::Placing, world::GameEntityState::Default);
    EXPECT_TRUE(PinShown());
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], R"({"command_name":"pathConnectionChanged","instance_id":"b-1","connected":false})");
}

TEST_F(EntranceConnectionTest, TheCompleteParkChecksAndReports) {
    Module().OnEntityStateChanged(world::GameEntityState::Undefined, world::GameEntityState::Default);
    parkReady = false;
    paths.connected = {{12, 10}};
    bus.Publish(PathNetworkChangedMessage(entity));
    EXPECT_FALSE(Module().Connected()) << "the network's changes count once the park is ready";
    // This message leads to a check and a report even while parkReady is false, and the report
    // needs no UpdateSimulation() call.
    bus.Publish(CompleteParkHandledMessage(entity));
    EXPECT_TRUE(Module().Connected());
    EXPECT_EQ(Sent().size(), 1u);

    Module().Dispose();
    paths.connected.clear();
    // With the park ready and no cell connected, a module that still listened would check and turn
    // false.
    parkReady = true;
    bus.Publish(PathNetworkChangedMessage(entity));
    EXPECT_TRUE(Module().Connected()) << "disposed: no longer listening";
}

} // namespace
} // namespace mirelon::park

namespace mirelon::park {
namespace {

struct Tips : park::IEntityHelpNotification {
    void InitializeFromEntity(const world::GameEntityPtr& from, const std::string& tipId, bool animatePopup,
                              bool forceOpen) override {
        // The two flags become words in the text: an animated tip that is not forced open reads as
        // its id followed by "animated".
        opened.push_back(tipId + (animatePopup ? " animated" : "") + (forceOpen ? " forced" : ""));
        sender = from;
    }
    std::vector<std::string> opened;
    world::GameEntityPtr sender;
};

struct Sounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType type) override {
        played.push_back(name + (type == server::SoundType::SFX ? " sfx" : ""));
    }
    std::vector<std::string> played;
};

TEST_F(EntranceConnectionTest, AnExtendedEnclosureChecksAgainReportsAtTheNextTickAndItsWarningOpensTheTip) {
    Tips tips;
    Sounds sounds;
    locator.Provide<park::IEntityHelpNotification>(&tips);
    locator.Provide<server::ISoundManager>(&sounds);
    paths.connected = {{12, 10}};
    // Entering Default beside a connected path checks and reports within the same call. This gives
    // the one sent command that the later counts build on.
    Module().OnEntityStateChanged(world::GameEntityState::Undefined, world::GameEntityState::Default);
    ASSERT_TRUE(Module().Connected());
    ASSERT_EQ(Sent().size(), 1u);
    service.Reply({true}, service.sent.back().batchId);

    paths.connected.clear(); // the shrunk enclosure no longer reaches the path
    // The module goes by the second entity: this message has its own entity first and a stranger
    // second, and is ignored.
    bus.Publish(world::EnclosureExtendedMessage(entity, world::GameEntity::Create()));
    EXPECT_TRUE(Module().Connected()) << "another enclosure's extension asks nothing";
    bus.Publish(world::EnclosureExtendedMessage(entity, entity));
    EXPECT_FALSE(Module().Connected());
    EXPECT_TRUE(PinShown());
    EXPECT_EQ(Sent().size(), 1u) << "reported at the next tick";
    Module().UpdateSimulation();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], R"({"command_name":"pathConnectionChanged","instance_id":"b-1","connected":false})");

    // The click enters through the pin module with the config that the connection module owns, and
    // comes out as a tip and a sound in the fakes provided above.
    pinModule->PinClicked(Module().Pin());
    EXPECT_EQ(tips.opened, std::vector<std::string>{"tip_grounds animated"});
    EXPECT_EQ(tips.sender, entity) << "the enclosure raises the tip, to be moved once it closes";
    EXPECT_EQ(sounds.played, std::vector<std::string>{"back-button-03 sfx"});
    EXPECT_TRUE(PinShown()) << "the warning stays until a path connects the enclosure";
}

} // namespace
} // namespace mirelon::park
