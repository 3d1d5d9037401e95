#include "app/GameClient.h"
#include "content/resources/ResourceMessages.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/IParkWalker.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/managers/ParkManager.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/loop/FrameLoop.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/PendingModule.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client loads its own park from the local server; the data folder outlives the runs.
class ParkStartTest : public testing::ClientFixture {
protected:
    ParkStartTest() { pace = {.frame = 1.0f / 60.0f, .pause = std::chrono::microseconds(200)}; }

    // Can be called repeatedly in one test: each call ends the previous client and starts another
    // on the same data folder, which is how the cache test gets its second run. The switch counter
    // and lastPark keep their old values, so neither shows by itself that something happened in
    // the new run.
    void StartRun() {
        // The subscriptions go first, while the bus they belong to still exists. This also drops
        // the switch subscription, so its flag has to be reset with it or Switch would wait for a
        // count that nobody raises.
        tokens.clear();
        countingSwitches = false;
        // The old client is destroyed before the next one starts, so two clients never use the
        // data folder at the same time.
        client.reset();
        parkFrames.clear();
        completeFrames.clear();
        StartClient();
        kernel::IMessageBus& bus = Bus();
        tokens.push_back(bus.Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) {
            // Frame numbers are stored instead of a flag, so a test can check both how often a
            // message came and how many frames lay between two of them.
            parkFrames.push_back(client->Loop().FrameCount());
            lastPark = m.Park();
        }));
        tokens.push_back(bus.Subscribe<park::CompleteParkHandledMessage>(
            [this](const auto&) { completeFrames.push_back(client->Loop().FrameCount()); }));
    }

    park::IInstanceManager& Instances() {
        return *client->Root().Services().GetService<park::IInstanceManager>();
    }

    // Counts calls to the park service since the server's list was last cleared, across client
    // runs. A test that wants one run's calls clears the list before it.
    std::size_t Calls(const char* method) { return server.Rpc().Calls("park", method).size(); }

    // Switches to the neighbour's park or back home and waits for the switch.
    bool Switch(bool toNeighbour) {
        // Subscribes once per client run. A second subscription would count each switch twice, so
        // the counter would jump from 0 to 2 and the wait for before + 1 would miss it.
        if (!countingSwitches) {
            countingSwitches = true;
            tokens.push_back(Bus().Subscribe<park::ParkSwitchedMessage>([this](const auto&) { ++switched; }));
        }
        // Read before publishing, so a switch that completes during the publish call is still
        // counted as new.
        const int before = switched;
        if (toNeighbour) {
            Bus().Publish(server::SwitchToOtherUserParkMessage(sender, "5f1a2b3c4d5e6f7a8b9c0f01", 1));
        } else {
            Bus().Publish(content::SwitchToOwnParkMessage(sender, {}));
        }
        // The result is false when the switch is not reported within the wait, so callers assert
        // on it before they look at the instances.
        return StepUntil([&] { return switched == before + 1; });
    }

    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::uint64_t> parkFrames;
    std::vector<std::uint64_t> completeFrames;
    std::shared_ptr<park::VOPark> lastPark;
    kernel::MessageSender sender{this};
    int switched = 0;
    bool countingSwitches = false;
};

TEST_F(ParkStartTest, TheOwnParkIsFetchedOnceAndTheSecondRunUsesTheCachedPrototypes) {
    testing::LogCapture log;
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    // The first run has nothing cached and therefore sends an empty checksum. The second run below
    // has to send a real one.
    EXPECT_EQ(server.Rpc().Calls("park", "getGamePrototypes").at(0).params, nlohmann::json({""}));
    EXPECT_EQ(Calls("changeParkOfUser"), 1u);
    EXPECT_EQ(Calls("changeToUnlockedParkOfUser"), 0u) << "the player's parks were known when it was chosen";
    ASSERT_EQ(parkFrames.size(), 1u);
    // Completion is reported exactly one frame after the park message: a park received in frame
    // 100 is complete in frame 101.
    EXPECT_EQ(completeFrames.at(0), parkFrames.at(0) + 1);
    ASSERT_NE(lastPark, nullptr);
    EXPECT_EQ(lastPark->Buildings.size(), 45u) << "the fixture park";
    EXPECT_TRUE(Instances().Own().ParkManager().Initialization().IsInitialized());
    EXPECT_TRUE(log.Contains("[Park] spawned")) << "the log shows the object counts";

    // Clears the first run's calls, so the counts below belong to the second run alone.
    server.Rpc().ClearCalls();
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    const auto prototypes = server.Rpc().Calls("park", "getGamePrototypes");
    ASSERT_EQ(prototypes.size(), 1u);
    // The prototypes are still requested once, but now with the checksum of the cached copy, and
    // the log line below shows that the cache was used.
    const std::string checksum = prototypes[0].params.at(0);
    EXPECT_EQ(checksum.size(), 32u) << "the cached checksum";
    EXPECT_TRUE(log.Contains("[Cache]Reading game prototypes from cache."));
    // Only the prototypes come from the cache. The player's park is fetched again in the new run.
    EXPECT_EQ(Calls("changeParkOfUser"), 1u);
}

// A returning player who chose low graphics: every animal asks for its model and colour with
// "_low" at the end, and the shipped resources hold each of them.
TEST_F(ParkStartTest, LowGraphicsFindsEveryLowVariantTheAnimalsAskFor) {
    {
        // The setting is written in a block of its own, so the store is closed before the client
        // opens the same folder.
        platform::KeyValueStore store{platform::DataFolder(folder)};
        store.SetInt("Corvane.LowGraphicsActivated", 1);
        ASSERT_TRUE(store.SaveNow());
    }
    testing::LogCapture log;
    StartRun();
    std::vector<std::string> lowLoaded;
    std::vector<std::string> failed;
    // Subscribed after StartRun, because StartRun clears the tokens and creates the bus. No frame
    // is stepped by the test in between.
    tokens.push_back(Bus().Subscribe<content::ResourceMessage>([&](const content::ResourceMessage& m) {
        if (m.SpriteName().ends_with("_low")) {
            lowLoaded.push_back(m.SpriteName());
        }
    }));
    tokens.push_back(Bus().Subscribe<content::ResourceFailedMessage>(
        [&](const content::ResourceFailedMessage& m) { failed.push_back(m.Name() + ": " + m.Failure()); }));
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    // Confirms that the stored setting reached the client. Otherwise the wait below would run out
    // without showing why.
    ASSERT_TRUE(client->Root().LowGraphicsMode());
    const auto animals =
        Instances().Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS());
    ASSERT_FALSE(animals.empty());
    // Each animal's model and colour: at least one of each kind of the fixture park arrives.
    ASSERT_TRUE(StepUntil([&] {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Low variants of other objects do not count towards the two.
        return std::count_if(lowLoaded.begin(), lowLoaded.end(),
                             [](const std::string& name) { return name.rfind("animal_", 0) == 0; }) >= 2;
    })) << log.Text();
    // One more frame gives a failure that follows right behind the last awaited resource the
    // chance to be reported before the checks.
    client->Loop().Step(pace.frame);
    EXPECT_FALSE(log.Contains("Unknown resource")) << log.Text();
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(failed.empty()) << failed.front();
}

// The bundled fixtures are consistent like an authoritative server's data: every record names a
// template of the prototypes and a definition of the park manifest, and every animal variant is
// one of its own animal, so each record becomes an entity and nothing goes wrong on the way.
void ExpectEveryRecordSpawned(const park::IParkManager& manager, const park::VOPark& record) {
    // The spawn report is read from the concrete manager, so the interface has to be cast. A
    // failed assertion here leaves this helper but not the calling test.
    const auto* spawning = dynamic_cast<const park::ParkManager*>(&manager);
    ASSERT_NE(spawning, nullptr);
    const park::SpawnReport& report = spawning->LastSpawn();
    EXPECT_EQ(report.Skipped, 0) << "records without an entity";
    // The order must match the package order of the spawn report, because the loop uses one index
    // for the record counts, the spawned counts and the names. Swapping two entries would compare,
    // for example, animals with decorations.
    const std::array<std::size_t, park::SpawnReport::PackageCount> records{
        record.Grounds.size(),          record.Enclosures.size(),
        record.Buildings.size(),        record.EnclosureDecorations.size(),
        record.EnclosureObjects.size(), record.Animals.size(),
        record.Decorations.size()};
    for (std::size_t p = 0; p < records.size(); ++p) {
        // An empty package would pass the comparison below as 0 equals 0, so each one must hold at
        // least one record.
        EXPECT_GT(records[p], 0u) << park::SpawnReport::PackageNames[p];
        EXPECT_EQ(static_cast<std::size_t>(report.Spawned[p]), records[p])
            << park::SpawnReport::PackageNames[p];
    }
}

TEST_F(ParkStartTest, TheOwnParksRecordsBecomeEntitiesWithTheManifestsDefinitions) {
    testing::LogCapture log;
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    ASSERT_NE(lastPark, nullptr);
    ExpectEveryRecordSpawned(Instances().Own().ParkManager(), *lastPark);
    // Log capture began before the client started, so messages written while the park was spawning
    // are included in this check.
    EXPECT_FALSE(log.Contains("RenderState")) << "an animal's variant is not one of its own";

    const world::IEntityManager& entities = Instances().Own().EntityManager();
    const auto buildings = entities.GetEntitiesOfType(world::GameEntityTypes::BUILDINGS());
    EXPECT_EQ(buildings.size(), lastPark->Buildings.size());
    const auto animals = entities.GetEntitiesOfType(world::GameEntityTypes::ANIMALS());
    EXPECT_EQ(animals.size(), lastPark->Animals.size());
    for (const auto& animal : animals) {
        const auto* definition = animal->GetModule<world::GameObjectDefinition>();
        ASSERT_NE(definition, nullptr);
        // The prefab name is derived from the definition's id with a fixed prefix, which shows
        // that the renderer and the definition module describe the same animal.
        EXPECT_EQ(animal->Renderer()->PrefabName(), "animal." + definition->Id);
        EXPECT_EQ(animal->Spatial()->OccupiedCells().Count(), 1) << definition->Id;
    }
    // A lower bound, because the instance also holds entities of other kinds, such as enclosures,
    // decorations and agents.
    EXPECT_GE(entities.GetEntities().size(), buildings.size() + animals.size());
}

// A reload with de-initialisation drops the factories with their definitions; the park spawned
// after it must still have its entities.
TEST_F(ParkStartTest, AReloadSpawnsTheParkWithItsEntitiesAgain) {
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    const auto before =
        Instances().Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS()).size();
    // With no buildings before the reload, the comparison at the end would hold even if nothing
    // was spawned again.
    ASSERT_GT(before, 0u);

    // The client and its subscriptions survive a reload, so the old entry has to go first.
    // Otherwise the wait below would end at once on the first load's completion.
    completeFrames.clear();
    client->Root().ReloadGame(true);
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    EXPECT_EQ(Instances().Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS()).size(),
              before);
}

// The entities of an instance that stand for the park's records.
std::vector<world::GameEntityPtr> ParkObjects(park::Instance& instance) {
    std::vector<world::GameEntityPtr> objects;
    for (const world::GameEntityPtr& entity : instance.EntityManager().GetEntities()) {
        // The data provider module marks an entity as made from a park record. Agents do not carry
        // it and are left out, so the list stays the same while they come and go.
        if (entity != nullptr && entity->GetModule<park::ParkObjectDataProvider>() != nullptr) {
            objects.push_back(entity);
        }
    }
    return objects;
}

TEST_F(ParkStartTest, VisitingAPlayerAndReturningKeepsTheOwnParkAndDropsTheForeignOne) {
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    // The address is kept to show later that the return reuses this instance and does not build an
    // equal one.
    park::Instance* own = &Instances().Own();
    // The park's own objects; visitors and other agents come and go while the game runs.
    const auto ownObjects = ParkObjects(*own);

    ASSERT_TRUE(Switch(true));
    ASSERT_NE(Instances().Friend(), nullptr);
    EXPECT_FALSE(Instances().IsOwn());
    EXPECT_EQ(server.Rpc().Calls("park", "getCompleteParkOfUser").at(0).params,
              nlohmann::json({"5f1a2b3c4d5e6f7a8b9c0f01"}));
    // The park message handler also runs for a visited park, so lastPark has changed from the own
    // park with 45 buildings to the neighbour's with 6.
    EXPECT_EQ(lastPark->Buildings.size(), 6u) << "the neighbour's park";
    EXPECT_FALSE(Instances().Friend()->EntityManager().GetEntities().empty()) << "spawned as well";
    ExpectEveryRecordSpawned(Instances().Friend()->ParkManager(), *lastPark);
    EXPECT_FALSE(Instances().Switching());

    ASSERT_TRUE(Switch(false));
    EXPECT_TRUE(Instances().IsOwn());
    EXPECT_EQ(&Instances().Own(), own) << "a return keeps the own instance";
    // The vectors are compared element by element, so the same entities must come back in the same
    // order. Newly spawned copies of the same records would not be equal.
    EXPECT_EQ(ParkObjects(*own), ownObjects) << "with the same park objects";
    EXPECT_EQ(Instances().Friend(), nullptr);
    // The calls were not cleared during this test, so the single call is the one from the start.
    EXPECT_EQ(Calls("changeParkOfUser"), 1u) << "the own park is not fetched again";
}

// "template id: module" for every stand-in module of the instance's entities; the factories put
// one in a slot whose subsystem registered no maker.
std::vector<std::string> StandIns(park::Instance& instance) {
    std::vector<std::string> found;
    for (const world::GameEntityPtr& entity : instance.EntityManager().GetEntities()) {
        if (entity == nullptr) {
            continue;
        }
        const auto* provider = entity->GetModule<park::ParkObjectDataProvider>();
        for (const auto& module : entity->Modules()) {
            if (const auto* pending = dynamic_cast<const world::IPendingModule*>(module.get())) {
                found.push_back((provider != nullptr ? provider->Template().Id : "agent") + ": " +
                                pending->Name());
            }
        }
    }
    return found;
}

TEST_F(ParkStartTest, EveryModuleSlotOfTheOwnAndAVisitedParkHasItsRealModule) {
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    park::Instance& own = Instances().Own();
    const auto kinds = {world::GameEntityTypes::BUILDINGS(), world::GameEntityTypes::DECORATIONS(),
                        world::GameEntityTypes::ENCLOSURES(), world::GameEntityTypes::ANIMALS()};
    for (const world::GameEntityType& kind : kinds) {
        EXPECT_FALSE(own.EntityManager().GetEntitiesOfType(kind).empty()) << kind.ToString();
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // modules concerned.
    EXPECT_EQ(StandIns(own), std::vector<std::string>{});

    ASSERT_TRUE(Switch(true));
    ASSERT_NE(Instances().Friend(), nullptr);
    EXPECT_EQ(StandIns(*Instances().Friend()), std::vector<std::string>{});
}

// The shown foreign park's animals walk on the application's updater; a client ended there tears
// them down while that updater must still exist (a fault here crashes or trips the sanitizer).
TEST_F(ParkStartTest, AClientEndedWhileVisitingTearsDownTheVisitedParksWalkers) {
    // The visit's mini game that spawns strolling figures of its own.
    const std::filesystem::path over = folder.string() + "-over";
    std::filesystem::create_directories(over);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LayOver reads the folder.
    std::ofstream(over / "constants.json") << R"({"dev_friend_visit_mini_games": "catch_dinos"})";
    // Laid over the server's state before the client starts, so the changed constant is in place
    // from its first request.
    server.Rpc().WithState([&](localserver::ServerState& state) { state.LayOver(over); });
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    ASSERT_TRUE(Switch(true));
    ASSERT_NE(Instances().Friend(), nullptr);
    std::size_t walkers = 0;
    for (const world::GameEntityPtr& animal :
         Instances().Friend()->EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
        // Counts the animals that have a walker module. Without at least one, the teardown below
        // would not exercise the case this test is for.
        walkers += animal != nullptr && animal->GetModule<park::IParkWalker>() != nullptr ? 1 : 0;
    }
    ASSERT_GT(walkers, 0u) << "the visited park has animals on the updater";
    // 30 frames of 1/60 s let the visited park run for half a second of game time, so its walkers
    // have been updated before the client ends.
    for (int frame = 0; frame < 30; ++frame) {
        client->Loop().Step(pace.frame);
    }
    ASSERT_FALSE(Instances().IsOwn()) << "still visiting when the client ends";

    tokens.clear();
    // This is the step under test. No expectation follows it, because a wrong order of destruction
    // shows itself as a crash or a sanitizer report.
    client.reset();
    std::filesystem::remove_all(over);
}

TEST_F(ParkStartTest, AVisitWhoseParkCannotBeFetchedReturnsToTheOwnPark) {
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return !completeFrames.empty(); }));
    // This id differs from the neighbour's in its last digits, and the server has no park to
    // return for it. The message is published directly because Switch would wait for the message
    // of a completed switch.
    Bus().Publish(server::SwitchToOtherUserParkMessage(sender, "5f1a2b3c4d5e6f7a8b9c0fff", 1));
    // Both conditions are needed: before the visit has begun, Switching is false as well, and the
    // recorded call shows that the fetch was really tried.
    ASSERT_TRUE(StepUntil([&] { return Calls("getCompleteParkOfUser") == 1 && !Instances().Switching(); }));
    EXPECT_TRUE(Instances().IsOwn());
    EXPECT_EQ(Instances().Friend(), nullptr);
}

} // namespace
} // namespace mirelon::app
