/*
 * Exercises the visitor manager through bus messages and simulation ticks, with bodies and
 * constants replaced by recorders and plain values. Popularity levels set the cap, the first level
 * above zero places the opening crowd, and later ticks trim the excess or let queued ticket buyers
 * in. Bodies stores the callbacks of an entrance walk, so a test decides when a visitor reaches
 * the cashier or gives up. The manager must be initialised and told of a park before it reacts to
 * levels. Counted and listed visitors are kept apart: an entrance visitor is counted when the walk
 * begins and listed at the cashier.
 */
#include "features/visitors/VisitorManager.h"

#include "features/buildings/money/TicketOfficeModule.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/FactoryRig.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/popularity/IPopularityManager.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

class Constants : public kernel::IGameConstants {
public:
    // An unknown key gives 0, the same as a stored 0; HasConstant tells the two apart. Tests
    // change the values between ticks to see whether the manager reads them anew.
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    // GetString returns a reference, so the string it refers to has to live as long as the object.
    std::string _empty;
};

// Bodies without a park: every visitor is a bare entity, walks are recorded and run by the test.
class Bodies : public IVisitorBodies {
public:
    // One entrance walk as the manager asked for it. Neither callback runs by itself; a test calls
    // one of them to finish or abort the walk.
    struct Walk {
        std::shared_ptr<world::GameEntity> visitor;
        float price;
        std::function<void()> atCashier;
        std::function<void()> aborted;
    };
    std::shared_ptr<world::GameEntity> CreateVisitor(const std::string& modelId) override {
        models.push_back(modelId);
        auto visitor = world::GameEntity::Create();
        visitor->SetSpatial(std::make_shared<world::SimpleSpatialModule>(visitor.get()));
        made.push_back(visitor);
        return visitor;
    }
    void MoveToRandomPathCell(world::GameEntity&) override { ++placed; }
    bool HasEntranceSpot(TicketOfficeModule&) override { return spot; }
    void WalkToCashier(const std::shared_ptr<world::GameEntity>& visitor, TicketOfficeModule&, float price,
                       std::function<void()> atCashier, std::function<void()> aborted) override {
        walks.push_back(Walk{visitor, price, std::move(atCashier), std::move(aborted)});
    }
    // The return value tells the manager whether the visitor can walk out by itself. With
    // withAgents set to false it cannot, and the manager is expected to call Remove.
    bool LeavePark(const std::shared_ptr<world::GameEntity>& visitor) override {
        left.push_back(visitor);
        return withAgents;
    }
    void Remove(const std::shared_ptr<world::GameEntity>& visitor) override { removed.push_back(visitor); }

    std::vector<std::string> models;
    // Keeps an owning pointer to each created visitor, so an entity stays alive for comparison
    // after the manager has let go of it.
    std::vector<std::shared_ptr<world::GameEntity>> made;
    std::vector<Walk> walks;
    std::vector<std::shared_ptr<world::GameEntity>> left;
    std::vector<std::shared_ptr<world::GameEntity>> removed;
    int placed = 0;
    bool spot = true;
    bool withAgents = true;
};

class VisitorManagerTest : public ::testing::Test {
protected:
    VisitorManagerTest() {
        // The limit of 100 is far above the levels used here, so the popularity cap decides the
        // crowd unless a test lowers this value.
        constants.values[VisitorManager::MaxVisibleConstant] = 100;
        // Answering with the lower bound makes model choice and entrance delays the same on each
        // run.
        manager.SetRandom([](std::int32_t min, std::int32_t) { return min; });
        // Initialize has to come before the park message: a message published earlier would not
        // reach the manager, which would then ignore the levels that follow.
        manager.Initialize();
        bus.Publish(park::ParkMessage(sender, nullptr));
    }

    void Level(std::int32_t visitors, bool own = true) {
        park::VOPopularityLevel level;
        // The manager takes the level number itself as its visitor cap, so Level(12) leads to a
        // maximum of 12.
        level.CurrentLevel = visitors;
        bus.Publish(park::PopularityChangedMessage(sender, level, own));
    }
    TicketOfficeModule& Office(const std::string& id) {
        // Buildings are held by pointer so that their addresses stay the same when the vector
        // grows. References to the template and record are passed on below, and the office
        // returned earlier must stay valid when a second one is added.
        auto& b = *offices.emplace_back(std::make_unique<Building>());
        b.templ.Id = "building_ticket_office";
        b.templ.BuildingType = park::BuildingType::TICKETOFFICE();
        b.record.InstanceId = kernel::MongoId(id);
        b.record.TicketOfficeInfo = park::TicketOfficeInfo{0, 1000};
        auto pin = std::make_shared<world::PinModule>(bus, parks, pins);
        b.entity->AddModule(pin);
        auto data = std::make_shared<park::BuildingDataProvider>(b.templ, b.record, nullptr,
                                                                 park::BuildingDataProvider::Services{});
        b.entity->AddModule(data);
        // The office takes the data provider and the pin by reference, so both are made first; the
        // entity then owns the three modules together.
        auto office = std::make_shared<TicketOfficeModule>(*data, *pin, MoneyServices{});
        b.entity->AddModule(office);
        return *office;
    }
    // Ticks until the queue is empty; answers the ticks (from 1) at which a visitor came in.
    std::vector<int> TicksOfEntries(int ticks) {
        std::vector<int> at;
        for (int tick = 1; tick <= ticks; ++tick) {
            // An entry is recognised by a new walk in the recorder. A tick is noted once, however
            // many walks it added, and the given number of ticks is run in full.
            const std::size_t before = bodies.walks.size();
            manager.UpdateSimulation();
            if (bodies.walks.size() > before) {
                at.push_back(tick);
            }
        }
        return at;
    }

    struct Building {
        park::VOBuildingTemplate templ;
        park::VOBuilding record;
        world::GameEntityPtr entity = world::GameEntity::Create();
    };

    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Constants constants;
    Bodies bodies;
    testing::TwoParks parks{bus};
    park::ShownPins pins{bus};
    // The constants, bodies and parks handed over here are declared above the manager, so they
    // exist before it and are destroyed after it.
    VisitorManager manager{bus,
                           kernel::Later<park::IPopularityManager>(),
                           kernel::Later<park::IInstanceManager>(parks),
                           kernel::Later<kernel::IGameConstants>(constants),
                           nullptr,
                           kernel::Later<IVisitorBodies>(bodies)};
    std::vector<std::unique_ptr<Building>> offices;
};

TEST_F(VisitorManagerTest, TheFirstVisitorsAreTheCapOrWhatTheGameShowsAndComeWithTheFirstLevelAboveZero) {
    int announced = 0;
    auto token = bus.Subscribe<park::VisitorCountChangedMessage>(
        [&](const park::VisitorCountChangedMessage&) { ++announced; });
    // The limit is lowered to 6 before the first level arrives, so Level(10) places min(10, 6) = 6
    // visitors while the cap itself stays 10.
    constants.values[VisitorManager::MaxVisibleConstant] = 6;

    Level(0);
    EXPECT_FALSE(manager.InitialVisitorsSpawned()) << "level 0 places nobody";
    EXPECT_EQ(announced, 0);

    Level(10);
    EXPECT_TRUE(manager.InitialVisitorsSpawned());
    EXPECT_EQ(manager.CurrentVisitorCount(), 6);
    EXPECT_EQ(manager.VisitorEntities().size(), 6u);
    EXPECT_EQ(bodies.placed, 6);
    EXPECT_EQ(announced, 1);

    // The opening crowd is placed once. Raising the cap from 10 to 12 sends an announcement but
    // creates no bodies; newcomers would have to use the entrance.
    Level(12);
    EXPECT_EQ(manager.CurrentVisitorCount(), 6) << "later levels only announce";
    EXPECT_EQ(manager.CurrentMaxVisitorCount(), 12);
    EXPECT_EQ(announced, 2);

    Level(30, false);
    EXPECT_EQ(manager.CurrentMaxVisitorCount(), 12) << "a foreign park's level is not ours";
}

TEST_F(VisitorManagerTest, WithoutTheVisibleMaximumNobodyIsPlacedAndNothingBeforeTheParkIsReady) {
    VisitorManager fresh{bus,
                         kernel::Later<park::IPopularityManager>(),
                         kernel::Later<park::IInstanceManager>(parks),
                         kernel::Later<kernel::IGameConstants>(constants),
                         nullptr,
                         kernel::Later<IVisitorBodies>(bodies)};
    fresh.Initialize();
    // This manager has not received a park message, although the fixture's own manager on the same
    // bus has, so the level passes it by.
    Level(5);
    EXPECT_EQ(fresh.CurrentMaxVisitorCount(), 0) << "no park yet";
    // With the constant gone its number reads as 0, and min(5, 0) places nobody. The spawn still
    // counts as done, so a crowd of zero is not tried again as the first one.
    constants.values.clear();
    bus.Publish(park::ParkMessage(sender, nullptr));
    Level(5);
    EXPECT_EQ(fresh.CurrentVisitorCount(), 0);
    EXPECT_TRUE(fresh.InitialVisitorsSpawned());
}

TEST_F(VisitorManagerTest, ModelsAreCountedWomanBeforeMan) {
    std::int32_t next = 0;
    // The draws run 0, 1, 2, 3 and start over, so eight visitors get each of the four models
    // twice.
    manager.SetRandom([&](std::int32_t, std::int32_t) { return next++ % 4; });
    Level(8);
    EXPECT_EQ((std::vector<std::string>(bodies.models.begin(), bodies.models.begin() + 4)),
              (std::vector<std::string>{"visitor_man", "visitor_woman", "visitor_girl", "visitor_boy"}));
    // The text "visitor_woman" also contains "man", so a count that looked for "man" first would
    // report 4 men and no women. Girls and boys together make up the 4 children.
    EXPECT_EQ(manager.MenCount(), 2);
    EXPECT_EQ(manager.WomenCount(), 2);
    EXPECT_EQ(manager.ChildCount(), 4);
    EXPECT_EQ(manager.ElderCount(), 0);
}

TEST_F(VisitorManagerTest, TrimmingSendsAwayHalfTheExcessPerTickReadingTheCountAfresh) {
    Level(9);
    ASSERT_EQ(manager.CurrentVisitorCount(), 9);
    Level(5);
    std::vector<std::size_t> perTick;
    for (int tick = 0; tick < 4; ++tick) {
        const std::size_t before = bodies.left.size();
        manager.UpdateSimulation();
        perTick.push_back(bodies.left.size() - before);
    }
    // The excess falls from 4 to 2 to 1 to 0. Two leave, then one, and the last single excess
    // visitor still leaves although half of 1 is below 1, so the count settles on 5 and does not
    // stick at 6.
    EXPECT_EQ(perTick, (std::vector<std::size_t>{2, 1, 1, 0}));
    EXPECT_EQ(manager.CurrentVisitorCount(), 5);
    EXPECT_EQ(manager.VisitorEntities().size(), 5u);
}

TEST_F(VisitorManagerTest, MoreListedVisitorsThanTheGameShowsAreTrimmedTowardItsValue) {
    Level(10);
    // The popularity cap stays at 10, so the trimming that follows comes from the visible limit
    // alone. It also shows that the limit is read again at each tick and not fixed when the crowd
    // was placed.
    constants.values[VisitorManager::MaxVisibleConstant] = 8.7f; // truncated to 8
    manager.UpdateSimulation();
    EXPECT_EQ(manager.CurrentVisitorCount(), 9) << "excess 2 loses one";
    manager.UpdateSimulation();
    EXPECT_EQ(manager.CurrentVisitorCount(), 8);
    manager.UpdateSimulation();
    EXPECT_EQ(manager.CurrentVisitorCount(), 8) << "8 listed, 8.7 shown: nobody else leaves";
}

TEST_F(VisitorManagerTest, AVisitorWithoutAgentIsUncountedAndTakenOutOfThePark) {
    Level(3);
    bodies.withAgents = false;
    Level(2);
    manager.UpdateSimulation();
    EXPECT_EQ(manager.CurrentVisitorCount(), 2);
    ASSERT_EQ(bodies.removed.size(), 1u);
    // The manager must take out the same visitor it had asked to leave, not another one from its
    // list.
    EXPECT_EQ(bodies.removed[0], bodies.left[0]);
}

TEST_F(VisitorManagerTest, QueuedVisitorsAfterAnEmptySpellEnterAtTicksOneThreeAndFive) {
    constants.values[VisitorManager::MaxVisibleConstant] = 1; // one visitor placed, room for more
    Level(10);
    TicketOfficeModule& office = Office("b00000000000000000000001");
    // These idle ticks use up the delay, so the first queued visitor enters on the very next tick.
    // After that the lowest delay lets one in on every second tick: 1, 3 and 5.
    for (int i = 0; i < 5; ++i) {
        manager.UpdateSimulation(); // the delay keeps counting down with nobody queued
    }
    for (int i = 0; i < 3; ++i) {
        manager.EnqueueEntranceVisitor(40, office);
    }
    EXPECT_EQ(TicksOfEntries(6), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(manager.EntranceQueueLength(), 0u);
    // One placed visitor plus three who have started walking gives 4 counted, while the list still
    // holds the placed one alone.
    EXPECT_EQ(manager.CurrentVisitorCount(), 4);
    EXPECT_EQ(manager.VisitorEntities().size(), 1u) << "entrance visitors are listed at the cashier";

    // Reaching the cashier adds this visitor to the list, which grows from 1 to 2. The other two
    // walks stay pending and unlisted.
    bodies.walks[0].atCashier();
    EXPECT_EQ(manager.VisitorEntities().size(), 2u);
    EXPECT_EQ(bodies.walks[0].price, 40);
}

TEST_F(VisitorManagerTest, EntriesThatBringNoVisitorGiveTheirPriceBackToAnOfficeStillThere) {
    Level(1);
    TicketOfficeModule& office = Office("b00000000000000000000001");
    TicketOfficeModule& gone = Office("b00000000000000000000002");
    office.MoneyInQueue(150);
    gone.MoneyInQueue(30);
    struct Case {
        const char* name;
        bool spot;
        bool foreign;
        float price;
    };
    // Each case blocks the entry for a different reason. The office starts with 150 in its queue,
    // drops to 100 after the first refund and to 60 after the second.
    const Case cases[] = {{"no queue spot", false, false, 50}, {"a foreign park shown", true, true, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bodies.spot = c.spot;
        parks.showForeign = c.foreign;
        // Read again for each case, because the refund of the case before has already lowered the
        // amount.
        const double before = office.MoneyInQueue();
        manager.EnqueueEntranceVisitor(c.price, office);
        // Entries lie two ticks apart at the shortest delay, so two ticks are enough for the
        // single queued visitor to be dealt with.
        manager.UpdateSimulation();
        manager.UpdateSimulation();
        EXPECT_EQ(manager.EntranceQueueLength(), 0u);
        EXPECT_TRUE(bodies.walks.empty());
        EXPECT_DOUBLE_EQ(office.MoneyInQueue(), before - c.price);
    }
    // Both switches go back first, so the disposed office is the one remaining reason for the
    // entry to fail.
    parks.showForeign = false;
    bodies.spot = true;
    manager.EnqueueEntranceVisitor(30, gone);
    // The office goes while its visitor is still waiting, so the manager has to notice at entry
    // time that the queued office no longer exists.
    gone.Owner()->Dispose();
    manager.UpdateSimulation();
    manager.UpdateSimulation();
    EXPECT_TRUE(bodies.walks.empty()) << "an office that went gets nobody";
    EXPECT_EQ(manager.CurrentVisitorCount(), 1);
}

TEST_F(VisitorManagerTest, AnAbortedEntranceWalkUncountsItsVisitorAndTakesItOut) {
    constants.values[VisitorManager::MaxVisibleConstant] = 1;
    Level(10);
    TicketOfficeModule& office = Office("b00000000000000000000001");
    manager.EnqueueEntranceVisitor(40, office);
    manager.UpdateSimulation();
    manager.UpdateSimulation();
    ASSERT_EQ(bodies.walks.size(), 1u);
    // The visitor is counted as soon as the walk starts, 1 + 1 = 2, which is why an aborted walk
    // has to take one off again.
    EXPECT_EQ(manager.CurrentVisitorCount(), 2);
    bodies.walks[0].aborted();
    EXPECT_EQ(manager.CurrentVisitorCount(), 1);
    ASSERT_EQ(bodies.removed.size(), 1u);
    EXPECT_EQ(bodies.removed[0], bodies.walks[0].visitor);
}

TEST_F(VisitorManagerTest, ComingBackFromAFriendKeepsTheVisitorsAndAnotherOwnParkStartsAfresh) {
    Level(4);
    TicketOfficeModule& office = Office("b00000000000000000000001");
    // No tick runs after this, so the entry stays queued and shows whether a park switch keeps or
    // clears the queue.
    manager.EnqueueEntranceVisitor(40, office);
    park::Instance* own = parks.own.get();
    park::Instance* friendPark = parks.foreign.get();

    // The first park is the one left and the second the one entered; the flag says whether the
    // entered park is the player's own. Coming from a foreign park into the own one keeps the
    // crowd, the list and the queue.
    bus.Publish(park::ParkSwitchedMessage(sender, friendPark, own, true));
    EXPECT_EQ(manager.CurrentVisitorCount(), 4);
    EXPECT_EQ(manager.VisitorEntities().size(), 4u);
    EXPECT_EQ(manager.EntranceQueueLength(), 1u);

    bus.Publish(park::ParkSwitchedMessage(sender, own, friendPark, false));
    EXPECT_EQ(manager.CurrentVisitorCount(), 4) << "into a foreign park: nothing changes";

    const std::size_t made = bodies.made.size();
    // Own to own stands for a move between two parks of the player. Unlike the return from a
    // friend, this clears the cap, the count, the list and the queue.
    bus.Publish(park::ParkSwitchedMessage(sender, own, own, true));
    EXPECT_EQ(manager.CurrentMaxVisitorCount(), 0) << "the cap is worked out afresh (no popularity here)";
    EXPECT_EQ(manager.CurrentVisitorCount(), 0);
    EXPECT_TRUE(manager.VisitorEntities().empty()) << "the old park's visitors go with the count";
    EXPECT_EQ(manager.EntranceQueueLength(), 0u);
    // With a cap of 0 no new crowd may be placed, so the number of bodies made must be the same as
    // before the switch.
    EXPECT_EQ(bodies.made.size(), made);
}

} // namespace
} // namespace mirelon::features
