/*
 * Runs the park's way from start-up to finished spawn against ParkRig, which stands in for server,
 * host and factories. Initialize sends the first requests, the tests answer them by method name,
 * and Step advances the frames in which the spawner works. Results are read from the requests
 * sent, the bus messages and the objects made. The order of replies, manifest signals and steps is
 * the subject of many tests, so moving one of those lines can change what is tested. The last test
 * covers the rewards in simulation answers, from offer to claim.
 */
#include "park/managers/ParkManager.h"

#include "kernel/messages/PopupMessages.h"
#include "park/ParkRig.h"
#include "park/managers/PrototypesCache.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/VOPark.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/ParkSpawner.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/RewardNotificationData.h"
#include "world/entities/IEntityManager.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mirelon::park {
namespace {

using testing::ParkRig;
using testing::Prototypes;
using testing::SmallPark;

// Returns int so that two counts can be added and compared with plain numbers without mixing
// signed and unsigned values.
int Count(const std::vector<std::string>& methods, const std::string& method) {
    return static_cast<int>(std::count(methods.begin(), methods.end(), method));
}

// The park is fetched once both the prototypes and the manifests are in, whichever comes last,
// and the change-park call is chosen only after the player's parks are known.
TEST(ParkFetchTest, ExactlyOneParkRequestWhateverArrivesLast) {
    enum class Order { ManifestsFirst, PrototypesFirst, AllParksLast };
    for (const Order order : {Order::ManifestsFirst, Order::PrototypesFirst, Order::AllParksLast}) {
        SCOPED_TRACE(static_cast<int>(order));
        ParkRig rig;
        // The host's flag is set before Initialize, so the managers find the manifests finished or
        // pending from the start.
        rig.host.manifestsFinished = order != Order::PrototypesFirst;
        rig.instances->Initialize();
        if (order != Order::PrototypesFirst) {
            rig.instances->OnManifestPhaseFinished(); // the last manifest, before any prototypes
        }
        if (order == Order::AllParksLast) {
            rig.remote.Reply("getGamePrototypes", Prototypes());
            EXPECT_EQ(Count(rig.remote.Methods(), "changeParkOfUser") +
                          Count(rig.remote.Methods(), "changeToUnlockedParkOfUser"),
                      0)
                << "the choice waits for the player's parks";
            EXPECT_TRUE(rig.instances->IsInitialized()) << "the refresh counts as started";
            rig.remote.Reply("getAllParksOfUser", {{"Parks", {SmallPark()}}});
        } else {
            // Here the player's parks are in before the prototypes, so the change-park call can be
            // chosen as soon as the prototypes arrive.
            rig.remote.Reply("getAllParksOfUser", {{"Parks", {SmallPark()}}});
            rig.remote.Reply("getGamePrototypes", Prototypes());
        }
        if (order == Order::PrototypesFirst) {
            // The server data is complete at this point, but the manifests are not, so nothing may
            // count as started yet.
            EXPECT_FALSE(rig.instances->IsInitialized());
            // The flag is raised before the end of the phase is announced, so code that asks the
            // host during the call sees the finished state.
            rig.host.manifestsFinished = true;
            rig.instances->OnManifestPhaseFinished();
        }
        const auto methods = rig.remote.Methods();
        // The player already holds a main park, so the plain change call is right and the
        // unlocking one must not be sent. Two of the former would mean that both arrivals had
        // triggered a fetch.
        EXPECT_EQ(Count(methods, "changeParkOfUser"), 1);
        EXPECT_EQ(Count(methods, "changeToUnlockedParkOfUser"), 0);
        EXPECT_EQ(rig.remote.Params("changeParkOfUser").at(0),
                  nlohmann::json({"", "park_main", "park_main"}));
    }
}

TEST(ParkFetchTest, AParkTheHolderLacksIsUnlockedAndASecondUnlockAnswerIsIgnored) {
    ParkRig rig;
    rig.instances->Initialize();
    // The empty list means the holder has no main park, which turns the choice to the unlocking
    // call.
    rig.remote.Reply("getAllParksOfUser", {{"Parks", nlohmann::json::array()}});
    rig.remote.Reply("getGamePrototypes", Prototypes());
    ASSERT_EQ(rig.remote.Params("changeToUnlockedParkOfUser").size(), 1u);
    EXPECT_EQ(rig.remote.Params("changeToUnlockedParkOfUser")[0],
              nlohmann::json({"", "park_main", "park_main"}))
        << "without a current park the current template id is park_main";

    int parks = 0;
    auto token = rig.bus.Subscribe<ParkMessage>([&](const ParkMessage&) { ++parks; });
    // A further refresh is asked for while the unlock request is still unanswered. It must not
    // lead to a second park later.
    rig.instances->Own().ParkManager().RefreshPark();
    rig.remote.Reply("changeToUnlockedParkOfUser",
                     {{"park_current", nullptr}, {"park_unlocked", SmallPark()}});
    // The same answer again. If it were processed, a second ParkMessage or a second record in the
    // holder would appear below.
    rig.remote.Reply("changeToUnlockedParkOfUser",
                     {{"park_current", nullptr}, {"park_unlocked", SmallPark()}});
    rig.Step(20);
    EXPECT_EQ(parks, 1);
    EXPECT_EQ(rig.park.VoParkHolder().AllParksData().size(), 1u);
    // The holder's current park and the manager's data have to be the same record and not two
    // equal copies, or changes to one would be missed by the other.
    EXPECT_EQ(rig.park.VoParkHolder().GetCurrentVoPark(), rig.instances->Own().ParkManager().ParkData());
}

TEST(PrototypesCacheTest, TheSecondRunSendsTheCachedChecksumAndUsesTheCachedPrototypes) {
    ParkRig rig;
    rig.instances->Initialize();
    EXPECT_EQ(rig.remote.Params("getGamePrototypes").at(0), nlohmann::json({""})) << "an empty cache";
    rig.remote.Reply("getGamePrototypes", Prototypes("sum-7"));

    // Cleared so that index 0 below is the first request of the second run and not the one from
    // the first.
    rig.remote.sent.clear();
    // Sets the managers up anew, so the checksum sent below can only come from what the first run
    // stored.
    rig.Build();
    std::shared_ptr<GetGamePrototypesResponse> received;
    auto token = rig.bus.Subscribe<AllGamePrototypesReceivedMessage>(
        [&](const AllGamePrototypesReceivedMessage& m) { received = m.Prototypes(); });
    rig.instances->Initialize();
    EXPECT_EQ(rig.remote.Params("getGamePrototypes").at(0), nlohmann::json({"sum-7"}));
    // The answer carries no lists, only the confirmation. The two parks received below must
    // therefore have been read from the cache.
    rig.remote.Reply("getGamePrototypes", {{"checksum_matches", true}, {"checksum", "sum-7"}});
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->Parks.size(), 2u) << "the cached lists, not the empty answer";
    EXPECT_EQ(received->Parks[1].Id(), "park_jurassic");
    EXPECT_TRUE(rig.instances->Own().ParkManager().PrototypesComplete());
}

TEST(PrototypesCacheTest, AMatchWithoutAUsableEntryAsksOnceMoreWithoutChecksum) {
    ParkRig rig;
    rig.instances->Initialize();
    // The server confirms a checksum although nothing is cached, so there are no prototypes to
    // use. The way out is one repeated request without a checksum.
    rig.remote.Reply("getGamePrototypes", {{"checksum_matches", true}, {"checksum", "sum-1"}});
    ASSERT_EQ(rig.remote.Params("getGamePrototypes").size(), 2u);
    EXPECT_EQ(rig.remote.Params("getGamePrototypes")[1], nlohmann::json({""}));
    EXPECT_FALSE(rig.instances->Own().ParkManager().PrototypesComplete());

    // The repeated request is answered with a match as well. Asking again could go on forever, so
    // the count stays at 2 and the prototypes remain incomplete.
    rig.remote.Reply("getGamePrototypes", {{"checksum_matches", true}, {"checksum", "sum-1"}});
    EXPECT_EQ(rig.remote.Params("getGamePrototypes").size(), 2u) << "no endless loop";
    EXPECT_FALSE(rig.instances->Own().ParkManager().PrototypesComplete());
}

TEST(PrototypesCacheTest, AnUnreadableCacheFileIsDroppedAndTheFullPrototypesAskedFor) {
    ParkRig rig;
    { std::ofstream(rig.root / "parkobjects_prototypes") << "not a cache record"; }
    // The stream above is a temporary that is closed at the end of its statement, so the text is
    // on disk before the rig is built again.
    rig.Build();
    rig.instances->Initialize();
    EXPECT_EQ(rig.remote.Params("getGamePrototypes").at(0), nlohmann::json({""}));
    // The bad file goes away during Initialize, before any answer; the next full answer then
    // writes a new one.
    EXPECT_FALSE(std::filesystem::exists(rig.root / "parkobjects_prototypes"));
    rig.remote.Reply("getGamePrototypes", Prototypes("sum-2"));
    EXPECT_TRUE(std::filesystem::exists(rig.root / "parkobjects_prototypes"));
}

TEST(ParkLoadTest, LoadOfAnInitialisedManagerRebindsAndCallsBackAtOnce) {
    ParkRig rig;
    rig.StartUp();
    rig.remote.Reply("changeParkOfUser", {{"park", SmallPark()}, {"new_park", SmallPark()}});
    rig.Step(20);
    // Both numbers are taken after the park has loaded, so any increase below would come from Load
    // alone.
    const std::size_t requests = rig.remote.sent.size();
    const int inits = rig.networks.inits;
    bool called = false;
    rig.instances->Own().ParkManager().Load([&] { called = true; });
    // No Step lies between the call and this check, so the callback has to run inside Load and not
    // in a later frame.
    EXPECT_TRUE(called);
    EXPECT_EQ(rig.remote.sent.size(), requests) << "nothing fetched";
    EXPECT_EQ(rig.networks.inits, inits) << "the path network is not initialised again";
}

// The spawn: the seven packages in order, the two messages a frame apart with the callback
// between them.
TEST(ParkSpawnTest, PackagesInOrderAndTheTwoMessagesOneFrameApart) {
    ParkRig rig;
    // Both subscribers and the load callback write to one journal, which makes their relative
    // order visible. The frame numbers are kept apart, since the journal cannot show that two
    // entries fell into different frames.
    std::vector<std::string> journal;
    std::uint64_t parkFrame = 0;
    std::uint64_t completeFrame = 0;
    auto parkToken = rig.bus.Subscribe<ParkMessage>([&](const ParkMessage& m) {
        journal.push_back("park " + std::to_string(m.Park()->Buildings.size()));
        parkFrame = rig.host.loop.FrameCount();
    });
    auto completeToken =
        rig.bus.Subscribe<CompleteParkHandledMessage>([&](const CompleteParkHandledMessage&) {
            journal.push_back("complete");
            completeFrame = rig.host.loop.FrameCount();
        });
    rig.StartUp();
    nlohmann::json park = SmallPark();
    // The animal names its enclosure by instance id, and the enclosure below has that same id. The
    // records are added in the order animal, enclosure, so the order in which they are made cannot
    // come from here.
    park["Animals"] = {{{"_id", "000000000000000000000004"},
                        {"animal_id", "a1"},
                        {"enclosure_instance_id", "000000000000000000000005"}}};
    park["Enclosures"] = {
        {{"_id", "000000000000000000000005"}, {"enclosure_id", "e1"}, {"cells", "636460e0e00000"}}};
    // Registered before the replies, so the callback is waiting when the load finishes.
    rig.instances->Own().ParkManager().GetAllParkData([&] { journal.push_back("callback"); });
    rig.remote.Reply("getAllParksOfUser", {{"Parks", {SmallPark()}}});
    rig.instances->Own().ParkManager().RefreshPark();
    rig.remote.Reply("changeParkOfUser", {{"park", park}, {"new_park", park}});
    rig.Step(30);

    // Packages without records add nothing, so five names stand for the seven packages. An
    // enclosure comes before its animals.
    EXPECT_EQ(rig.factory.made, (std::vector<std::string>{"g1", "e1", "b1", "a1", "d1"}))
        << "grounds, enclosures, buildings, ..., animals, decorations";
    EXPECT_EQ(journal, (std::vector<std::string>{"park 1", "callback", "complete"}));
    EXPECT_EQ(completeFrame, parkFrame + 1);
    EXPECT_EQ(rig.instances->Own().EntityManager().GetEntities().size(), 5u);
    EXPECT_EQ(rig.networks.inits, 1) << "bound once";
}

TEST(ParkSpawnTest, ARecordTheFactoriesCannotMakeIsSkippedAfterABoundedNumberOfFrames) {
    ParkRig rig;
    // The two failures are handled differently: a refused record may still work later and is tried
    // again over several frames, while an unknown template cannot appear by waiting and is given
    // up at once.
    rig.factory.refuse = {"b1", "d2"};
    rig.factory.unknown = {"d1"};
    int completes = 0;
    auto token = rig.bus.Subscribe<CompleteParkHandledMessage>([&](const auto&) { ++completes; });
    nlohmann::json park = SmallPark();
    park["decoration"].push_back({{"_id", "000000000000000000000009"}, {"decoration_id", "d2"}});
    rig.StartUp();
    rig.remote.Reply("changeParkOfUser", {{"park", park}, {"new_park", park}});
    // The record b1 uses up all its attempts, one frame each; the 30 extra frames leave room for
    // the remaining packages and the closing messages.
    rig.Step(ParkSpawner::MaxCreateAttempts + 30);
    EXPECT_EQ(completes, 1) << "the load completes";
    EXPECT_EQ(rig.factory.made, (std::vector<std::string>{"g1"}));
    // g1 once, b1 until its frames are out, d1 (a template the factories lack) once, and d2 once:
    // after one record waited in vain the rest are not waited for.
    EXPECT_EQ(rig.factory.calls, 3 + ParkSpawner::MaxCreateAttempts);
    // Instance hands out the manager through its interface, so the cast is needed to reach
    // LastSpawn on the concrete class.
    auto* own = dynamic_cast<ParkManager*>(&rig.instances->Own().ParkManager());
    ASSERT_NE(own, nullptr);
    // Those skipped are b1, d1 and d2. Each counts once, no matter how many attempts it took.
    EXPECT_EQ(own->LastSpawn().Skipped, 3);
}

// A new park comes without paths: the client lays the entrance tiles, which have no id yet, and
// spawns them; a ground the server sends without an id is still refused.
TEST(ParkSpawnTest, TheEntranceTilesOfANewParkSpawnWithoutIdsButAServerGroundWithoutOneDoesNot) {
    ParkRig rig;
    // Starts with no parks for the player, which leads to the unlocking call answered below.
    rig.StartUp(nlohmann::json::array());
    nlohmann::json park = SmallPark();
    // The one ground has everything but an "_id". Buildings and decorations are emptied so that
    // whatever the factory makes must be an entrance tile.
    park["Grounds"] = {{{"cell_x", 8}, {"cell_y", 8}, {"ground_id", "g_without_id"}}};
    park["Buildings"] = nlohmann::json::array();
    park["decoration"] = nlohmann::json::array();
    rig.remote.Reply("changeToUnlockedParkOfUser", {{"park_current", nullptr}, {"park_unlocked", park}});
    rig.Step(30);

    // All fifteen objects are the client's own path tiles; the server's ground would show up as a
    // sixteenth with another name.
    EXPECT_EQ(rig.factory.made, std::vector<std::string>(15, "ground_path_sand"));
    auto* own = dynamic_cast<ParkManager*>(&rig.instances->Own().ParkManager());
    ASSERT_NE(own, nullptr);
    const std::vector<std::string>& refusals = own->LastSpawn().Refusals;
    ASSERT_EQ(refusals.size(), 1u) << "the server's ground without an id";
    EXPECT_NE(refusals[0].find("g_without_id"), std::string::npos) << refusals[0];
}

TEST(ParkSpawnTest, TheSpawnWaitsForTheManifests) {
    ParkRig rig;
    int parks = 0;
    auto token = rig.bus.Subscribe<ParkMessage>([&](const auto&) { ++parks; });
    rig.StartUp();
    rig.remote.Reply("changeParkOfUser", {{"park", SmallPark()}, {"new_park", SmallPark()}});
    // The manifests become pending after the park has been fetched, so this tests the gate of the
    // spawn itself and not the one before the fetch.
    rig.host.manifestsFinished = false;
    rig.Step(20);
    EXPECT_EQ(parks, 0);
    EXPECT_TRUE(rig.factory.made.empty());
    rig.host.manifestsFinished = true;
    // Nothing is sent again: once the flag is back, the waiting park spawns from the answer
    // already received.
    rig.Step(20);
    EXPECT_EQ(parks, 1);
}

// The support rewards of the simulation answers: each unfetched one is offered once per run, none
// while a reward popup is open, and a reward is claimed once when its popup closes.
TEST(SupportRewardOfferTest, EachUnfetchedRewardIsOfferedOnceAndClaimedWhenItsPopupCloses) {
    ParkRig rig;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    // The batch manager is made available before the first simulation answer, since claims travel
    // through it.
    rig.locator.Provide<server::IBatchManager>(&batches);
    batches.Initialize();
    std::vector<std::shared_ptr<server::RewardNotificationData>> offers;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& message) {
        EXPECT_EQ(message.Type(), "RewardNotification");
        EXPECT_EQ(message.Delay(), 1.0f);
        EXPECT_TRUE(message.DoublicatsOfTypeAllowed());
        offers.push_back(std::dynamic_pointer_cast<server::RewardNotificationData>(message.Data()));
    });
    auto sender = std::make_shared<int>(0);
    // Publishes a simulation answer. No value stands for an answer without a reward list, which
    // must be as harmless as one with nothing new in it.
    const auto answer = [&](std::optional<std::vector<nlohmann::json>> rewards) {
        auto simulation = std::make_shared<ParkSimulationResponse>();
        simulation->Rewards(std::move(rewards));
        rig.bus.Publish(ParkBackendSimulationMessage(sender, simulation, std::make_shared<ParkState>()));
    };
    const auto reward = [](const char* id, bool fetched) {
        return nlohmann::json{{"_id", id}, {"actions", nlohmann::json::array()}, {"fetched", fetched}};
    };

    // Four entries, two offers: sr0 is fetched already and the plain string is no reward record.
    // The bad entry is passed over without losing the good ones.
    answer(std::vector<nlohmann::json>{reward("sr1", false), reward("sr2", false), reward("sr0", true),
                                       nlohmann::json("not a reward")});
    ASSERT_EQ(offers.size(), 2u) << "the two unfetched rewards; the fetched and the unreadable are not";
    ASSERT_NE(offers[0], nullptr);
    EXPECT_EQ(offers[0]->Title, "button_redeem_rewards");
    // The server keeps listing rewards until they are claimed, so the same ids come back here and
    // must not open new popups.
    answer(std::vector<nlohmann::json>{reward("sr1", false), reward("sr2", false)});
    answer(std::nullopt);
    EXPECT_EQ(offers.size(), 2u) << "offered once per run";

    rig.popups.openType = "RewardNotification";
    // A reward held back by an open popup must not be remembered as offered, or it would be lost
    // for this run. The same sr3 is offered below once another type of popup is open.
    answer(std::vector<nlohmann::json>{reward("sr3", false)});
    EXPECT_EQ(offers.size(), 2u) << "not while a reward popup is open";
    rig.popups.openType = "StandardNotification";
    answer(std::vector<nlohmann::json>{reward("sr3", false)});
    EXPECT_EQ(offers.size(), 3u);

    // Closed twice on purpose; only the first close may queue a claim.
    offers[0]->OnClose();
    offers[0]->OnClose();
    // Claims are queued in the batch and reach the service only when it is executed, so this has
    // to come before the counting.
    batches.LazyBatch().Execute();
    int claims = 0;
    for (const auto& sent : service.sent) {
        for (const auto& payload : sent.payloads) {
            // Reads with a default, so payloads of other commands or without a name are skipped
            // instead of raising an error. Only sr1 may appear, because the popups of the other
            // rewards were never closed.
            if (payload.value("command_name", "") == "fetchSupportReward") {
                ++claims;
                EXPECT_EQ(payload.value("support_reward_id", ""), "sr1");
            }
        }
    }
    EXPECT_EQ(claims, 1) << "one claim however often the popup reports its close";
}

} // namespace
} // namespace mirelon::park
