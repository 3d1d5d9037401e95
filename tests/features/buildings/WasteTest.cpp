/*
 * Checks how waste in a park builds up, is scattered over the paths as items, is reserved by
 * visitors and is collected by taps, drags and employees. The waste manager is the centre: it
 * holds a fractional pending amount and an index from cells to dropped items, and dropping an item
 * turns one pending unit into an entity. Simulation ticks and park messages reach it over the bus,
 * random cells come from a scripted path network, and collections leave through the batch manager
 * into a fake service. Scattering, visitor requests and collecting all work on the same pending
 * amount and index, so most tests set the pending amount explicitly first.
 */
#include "features/buildings/waste/CollectWastePin.h"
#include "features/buildings/waste/WasteManager.h"
#include "features/buildings/waste/WasteModule.h"
#include "features/visitors/VisitorWaste.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/instances/Instance.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/json/Reader.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "support/RecordedStatistics.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;
using world::Cell;

class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        // An unknown key yields 0 instead of failing, so a constant a test forgets to set reads as
        // zero.
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    std::string _empty;
};

// A path network whose random draws the test scripts; an empty script answers no cell.
class ScriptedPaths : public park::IPathNetwork, public park::IPathRouting {
public:
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
    bool IsCellBlocked(Cell, std::uint32_t) const override { return false; }
    void SetAccessibleCells(const std::vector<Cell>&, std::uint32_t) override {}
    void SetInaccessibleCells(const std::vector<Cell>&, std::uint32_t) override {}
    std::vector<Cell> FindPath(Cell, Cell, std::uint32_t) override { return {}; }
    bool IsCellConnectedWithEntrance(Cell) const override { return true; }
    void RefreshEntranceConnections() override {}
    std::optional<Cell> GetRandomFreeCellAmong(std::uint32_t group,
                                               std::span<const world::CellSet* const>) override {
        // The requested group is recorded even when there is no cell to give, so the list counts
        // attempts as well as successes. Cells are handed out strictly in script order, with no
        // check of whether they already hold waste.
        groups.push_back(group);
        if (draws.empty()) {
            return std::nullopt;
        }
        const Cell next = draws.front();
        draws.pop_front();
        return next;
    }
    std::deque<Cell> draws;
    std::vector<std::uint32_t> groups;
};

class OwnAndForeign : public park::IInstanceManager {
public:
    explicit OwnAndForeign(kernel::IMessageBus& bus) {
        auto paths = std::make_unique<ScriptedPaths>();
        // The raw pointer must be taken before the network is moved into the instance below;
        // afterwards the local owner is empty.
        network = paths.get();
        own = std::make_unique<park::Instance>(std::make_unique<world::EntityManager>(bus, this),
                                               std::make_unique<testing::IdleParkManager>(), std::move(paths),
                                               true, park::InstanceType::Own);
    }
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { return *own; }
    // Only this answer follows the flag. The current instance and its entity manager remain the
    // own park's, so a test can turn the park foreign while its items stay where they are.
    bool IsOwn() const override { return !foreign; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &own->EntityManager(); }

    std::unique_ptr<park::Instance> own;
    ScriptedPaths* network = nullptr;
    bool foreign = false;
};

class Premium : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(park::PremiumBalanceBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountXpBonus>
    GetActiveXpBonus(park::PremiumXpBonusType type) const override {
        // A bonus exists only when a test sets a percentage, and only for collecting waste; every
        // other bonus type gets none.
        return xpPercent && type == park::PremiumXpBonusType::CollectWaste
                   ? std::optional(park::PremiumAccountXpBonus{*xpPercent})
                   : std::nullopt;
    }
    std::optional<std::int32_t> xpPercent;
};

// The own park with a scripted path network, its waste manager initialised, the batch and the
// statistics.
class WasteTest : public ::testing::Test {
protected:
    WasteTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<park::IPremiumAccountBonusManager>(&premium);
        locator.Provide<world::IParkInstanceView>(&parks);
        batches.Initialize();
        // Both values have fractions on purpose: the limit of 10.9 works as 10 items and the
        // experience of 2.8 as 2. They are set before the manager is initialised.
        constants.values = {{"spawned_waste_limit", 10.9f}, {"xp_per_collected_waste", 2.8f}};
        manager.Initialize();
    }

    // Sets the manager's state as a first tick would leave it.
    void Initialised(float pending) {
        // The tick comes first, with nothing pending. Were the amount set earlier, this first tick
        // would scatter it over the paths instead of leaving it pending.
        SimTick(false, 0, 0, 0);
        manager.PendingWaste(pending);
    }
    void SimTick(bool offline, std::int32_t perVisitor, std::int32_t visitors, float toSpawn) {
        auto state = std::make_shared<world::ParkState>();
        world::ParkStateData data;
        data.WasteIncreasePerVisitor = perVisitor;
        data.VisitorCount = visitors;
        data.WasteToSpawn = toSpawn;
        state->ParkStateData(data);
        state->WasOffline(offline);
        // Goes over the bus, so it reaches every subscribed manager and also covers the
        // subscription itself.
        bus.Publish(park::SimTickMessage(sender, state));
    }
    // Fills cells (100, 0), (101, 0) ... with one item each.
    void Occupy(int cells) {
        for (int i = 0; i < cells; ++i) {
            // Each drop uses up one pending unit, so one is added beforehand and the pending
            // amount ends where it started.
            manager.PendingWaste(manager.PendingWaste() + 1);
            manager.DropWaste(Cell::GetCell(100 + i, 0));
        }
    }
    // Counts every entity in the own park. Waste items are the only ones these tests create, so
    // this is the number of items, not of occupied cells.
    std::size_t ItemsInPark() { return parks.own->EntityManager().GetEntities().size(); }
    // Every entry sent so far, the lazy batch flushed and every batch answered, so the next goes.
    json Sent() {
        std::size_t before = 0;
        do {
            // The answered counter is a member, so a second call does not reply again to batches
            // already settled.
            for (; answered < service.sent.size(); ++answered) {
                service.Reply(std::vector<bool>(service.sent[answered].texts.size(), true),
                              service.sent[answered].batchId);
            }
            before = service.sent.size();
            // Flushing may send a new batch, which then needs its own answer; the loop ends once a
            // round sends nothing more.
            batches.LazyBatch().Execute();
        } while (service.sent.size() != before);
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordedStatistics stats;
    Constants constants;
    Premium premium;
    OwnAndForeign parks{bus};
    // Index of the first batch that has not had a reply yet.
    std::size_t answered = 0;
    // Declared last because it refers to the bus, the parks and the constants above. The job
    // registry and the pin manager are left empty, as these tests do not need them.
    WasteManager manager{
        bus, kernel::Later<park::IInstanceManager>(parks), kernel::Later<kernel::IGameConstants>(constants),
        kernel::Later<movement::IJobProviderRegistry>(), kernel::Later<world::IPinUIRenderManager>()};
};

TEST_F(WasteTest, ScatteringDropsWholeUnitsOnDrawnPathCellsUntilPendingOrTheLimitRunsOut) {
    struct Case {
        const char* name;
        int occupied;
        float pending;
        std::vector<Cell> draws;
        std::size_t items;
        float pendingAfter;
    };
    // In the first case 8 of 10 places are taken, so two of the 3.9 units drop, 1.9 remain and the
    // third drawn cell is never used. In the third case the script runs dry after one item, which
    // leaves 4 of 5 pending.
    const Case cases[] = {
        {"3.9 pending, 8 of 10 cells hold waste: 2 items, then the limit",
         8,
         3.9f,
         {Cell::GetCell(1, 1), Cell::GetCell(2, 2), Cell::GetCell(3, 3)},
         10,
         1.9f},
        {"0.7 pending is no whole unit", 0, 0.7f, {Cell::GetCell(1, 1)}, 0, 0.7f},
        {"no free cell stops it", 0, 5.0f, {Cell::GetCell(1, 1)}, 1, 4.0f},
        {"a path at (0, 0) is a cell like any other", 0, 1.0f, {Cell::GetCell(0, 0)}, 1, 0.0f},
        {"a drawn cell that holds waste gets a second item",
         0,
         2.0f,
         {Cell::GetCell(4, 4), Cell::GetCell(4, 4)},
         2,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The items are copied into a separate list first, because collecting one changes the
        // index that this loop would otherwise be walking.
        for (world::GameEntity* item : [&] {
                 std::vector<world::GameEntity*> all;
                 for (const auto& [cell, items] : manager.GetSpawnedWaste()) {
                     for (const auto& entity : items) {
                         all.push_back(entity.get());
                     }
                 }
                 return all;
             }()) {
            manager.CollectWaste(*item);
        }
        // Pending waste is set to zero here and to the case's value only after the cells are
        // filled, so neither the previous case nor the filling affects the result.
        manager.PendingWaste(0);
        Occupy(c.occupied);
        manager.PendingWaste(c.pending);
        parks.network->draws.assign(c.draws.begin(), c.draws.end());
        const std::size_t before = ItemsInPark();
        manager.DistributeRemainingWasteToPaths();
        // The count before already includes the occupied cells, so they are added back to get the
        // total: in the first case 10 − 8 + 8 = 10.
        EXPECT_EQ(ItemsInPark() - before + static_cast<std::size_t>(c.occupied), c.items);
        EXPECT_NEAR(manager.PendingWaste(), c.pendingAfter, 1e-5f);
    }
    EXPECT_EQ(manager.GetSpawnedWasteCount(), 1) << "the last case's two items share one cell";
    EXPECT_EQ(manager.WasteModules().size(), 2u);
    EXPECT_EQ(parks.network->groups.front(), 1u) << "drawn among the park paths";
}

TEST_F(WasteTest, ConsecutiveItemsFaceDifferentWaysFromTheUnitsStillPending) {
    // Only whole units turn the item: 5.5 pending gives 5 × 90 = 450, and the drop leaves 4.5, so
    // the next gets 4 × 90 = 360. Neighbours dropped in a row therefore differ by a quarter turn.
    manager.PendingWaste(5.5f);
    const auto first = manager.DropWaste(Cell::GetCell(1, 1));
    const auto second = manager.DropWaste(Cell::GetCell(2, 1));
    EXPECT_EQ(first->Spatial()->Rotation(), 450) << "90 × 5, not reduced";
    EXPECT_EQ(second->Spatial()->Rotation(), 360);
    EXPECT_NE(first->GetModule<WasteModule>(), nullptr);
    EXPECT_TRUE(first->Spatial()->Occupies(Cell::GetCell(1, 1)));
}

TEST_F(WasteTest, TicksAccrueWithTheVisitorsUpToTheLimitAndOnlyTheFirstOrAnAbsenceScatters) {
    struct Case {
        const char* name;
        float pending;
        std::int32_t perVisitor;
        std::int32_t visitors;
        float after;
    };
    // The product of visitors and waste per visitor is capped at the visitor count before the
    // division by 100. In the last case 9.5 + 2.5 would be 12, which is cut to the limit of 10.
    const Case cases[] = {
        {"250 visitors × 3 add min(750, 250) / 100", 0, 3, 250, 2.5f},
        {"no waste per visitor adds nothing", 1.5f, 0, 250, 1.5f},
        {"never above the limit", 9.5f, 3, 250, 10.0f},
    };
    SimTick(false, 0, 0, 0); // the first tick: nothing pending, nothing scattered
    ASSERT_TRUE(manager.InitializedWaste());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.PendingWaste(c.pending);
        // Free cells are on offer during every tick, so the zero items counted after the loop mean
        // that the manager did not scatter, not that it found no place.
        parks.network->draws = {Cell::GetCell(1, 1), Cell::GetCell(2, 2)};
        SimTick(false, c.perVisitor, c.visitors, 0);
        EXPECT_FLOAT_EQ(manager.PendingWaste(), c.after) << "later ordinary ticks only accumulate";
    }
    EXPECT_EQ(ItemsInPark(), 0u);

    manager.PendingWaste(0.5f);
    parks.network->draws = {Cell::GetCell(1, 1), Cell::GetCell(2, 2), Cell::GetCell(3, 3)};
    // The absence brings 2 units on top of the 0.5 pending. Two whole units drop, half a unit
    // stays, and the third cell is left unused.
    SimTick(true, 0, 0, 2.0f);
    EXPECT_EQ(ItemsInPark(), 2u) << "an absence always scatters";
    EXPECT_NEAR(manager.PendingWaste(), 0.5f, 1e-5f);
}

TEST_F(WasteTest, WhetherAVisitorMayTakeAUnit) {
    struct Case {
        const char* name;
        bool initialised;
        float pending;
        std::int32_t reserved;
        int occupied;
        bool hasWaste;
    };
    // A visitor needs one whole unit beyond those already reserved: 2.99 − 2 = 0.99 is too little,
    // 3 − 2 = 1 is enough.
    const Case cases[] = {
        {"2.99 pending, 2 reserved", true, 2.99f, 2, 0, false},
        {"3 pending, 2 reserved", true, 3.0f, 2, 0, true},
        {"before the first tick", false, 5.0f, 0, 0, false},
        {"the paths at the limit", true, 5.0f, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the first tick has happened is part of a case, and the fixture's manager cannot
        // go back to the time before it, so each case builds its own.
        WasteManager fresh{bus, kernel::Later<park::IInstanceManager>(parks),
                           kernel::Later<kernel::IGameConstants>(constants),
                           kernel::Later<movement::IJobProviderRegistry>(),
                           kernel::Later<world::IPinUIRenderManager>()};
        fresh.Initialize();
        if (c.initialised) {
            // Called directly rather than published, so only this manager gets the tick.
            // Initialising alone does not count as having ticked, which is what the third case
            // checks.
            fresh.OnSimTick(park::SimTickMessage(sender, std::make_shared<world::ParkState>()));
        }
        for (int i = 0; i < c.occupied; ++i) {
            fresh.PendingWaste(1);
            fresh.DropWaste(Cell::GetCell(200 + i, 0));
        }
        // Set after the drops, since each of them consumes pending waste.
        fresh.PendingWaste(c.pending);
        fresh.ReservedWaste(c.reserved);
        EXPECT_EQ(fresh.HasWaste(), c.hasWaste);
    }
}

TEST_F(WasteTest, CollectingOneOfTwoItemsOnACellKeepsTheOtherIndexedAndCounted) {
    manager.PendingWaste(2);
    const auto first = manager.DropWaste(Cell::GetCell(3, 3));
    const auto second = manager.DropWaste(Cell::GetCell(3, 3));
    manager.CollectWaste(*first);
    // The count is of cells that hold waste, so it was 1 with two items on the cell and stays 1
    // until the last of them is collected.
    ASSERT_EQ(manager.GetSpawnedWasteCount(), 1);
    EXPECT_EQ(manager.GetSpawnedWaste().front().second, std::vector<world::GameEntityPtr>{second});
    EXPECT_EQ(ItemsInPark(), 1u);
    manager.CollectWaste(*second);
    EXPECT_EQ(manager.GetSpawnedWasteCount(), 0) << "the empty list goes";
    EXPECT_EQ(ItemsInPark(), 0u);
}

TEST_F(WasteTest, BackFromAFriendEveryItemIsScatteredAnewKeepingTheNumber) {
    Initialised(3);
    parks.network->draws = {Cell::GetCell(1, 1), Cell::GetCell(2, 2), Cell::GetCell(3, 3)};
    manager.DistributeRemainingWasteToPaths();
    ASSERT_EQ(ItemsInPark(), 3u);
    // The new cells are scripted before the first message, so a wrong redistribution on that one
    // would already show up as an item at (7, 7).
    parks.network->draws = {Cell::GetCell(7, 7), Cell::GetCell(8, 8), Cell::GetCell(9, 9)};
    bus.Publish(kernel::HideLoadingScreenMessage(sender, false));
    EXPECT_TRUE(manager.GetSpawnedWaste().front().first == Cell::GetCell(1, 1)) << "not from a friend";
    bus.Publish(kernel::HideLoadingScreenMessage(sender, true));
    EXPECT_EQ(ItemsInPark(), 3u);
    EXPECT_EQ(manager.GetSpawnedWasteCount(), 3);
    EXPECT_TRUE(manager.GetSpawnedWaste().front().first == Cell::GetCell(7, 7));
    // Picking the items up and dropping them again must balance: three units come back, three go
    // out, and none is gained or lost.
    EXPECT_FLOAT_EQ(manager.PendingWaste(), 0);
}

TEST_F(WasteTest, TheParkRecordHoldsPendingWasteInHundredthsAndAForeignParkChangesNothing) {
    struct Case {
        float hundredths;
        bool foreign;
        float pending;
    };
    // 250 hundredths are 2.5 units, a negative amount becomes 0, and the 900 of a foreign park is
    // ignored, so the zero set at the top of the loop remains.
    for (const Case& c : {Case{250, false, 2.5f}, Case{-30, false, 0}, Case{900, true, 0}}) {
        SCOPED_TRACE(c.hundredths);
        manager.PendingWaste(0);
        parks.foreign = c.foreign;
        auto park = std::make_shared<park::VOPark>(
            platform::json::ReadText<park::VOPark>(json{{"pending_waste", c.hundredths}}.dump()));
        bus.Publish(park::ParkMessage(sender, park));
        EXPECT_FLOAT_EQ(manager.PendingWaste(), c.pending);
    }
}

TEST_F(WasteTest, TappingAnItemSendsOneCollectWasteAtOnceWithItsExperience) {
    premium.xpPercent = 50;
    manager.PendingWaste(1);
    const auto item = manager.DropWaste(Cell::GetCell(4, 5));
    auto* waste = item->GetModule<WasteModule>();
    EXPECT_TRUE(waste->AvoidContextMenuWhenHandled());
    EXPECT_TRUE(waste->EntityClicked(true));
    ASSERT_EQ(service.sent.size(), 1u) << "instant: sent without flushing the lazy batch";
    const json entry = service.sent.front().payloads.front();
    EXPECT_EQ(entry["command_name"], "collectWaste");
    EXPECT_EQ(entry["collected_waste"], 1.0);
    EXPECT_EQ(entry["client_xp"], 3) << "the whole 2 of 2.8 plus half of it";
    EXPECT_FLOAT_EQ(stats.GetStatValue("waste_collected"), 1);
    EXPECT_EQ(ItemsInPark(), 0u);

    manager.PendingWaste(1);
    const auto foreignItem = manager.DropWaste(Cell::GetCell(6, 5));
    // Switched only after the item has been dropped, so the same manager now holds an item in a
    // park that is not the player's own.
    parks.foreign = true;
    foreignItem->GetModule<WasteModule>()->EntityClicked(false);
    // The list covers everything sent since the test began, so its one entry is the tap in the own
    // park and the second tap added nothing.
    EXPECT_EQ(Sent().size(), 1u) << "in a foreign park only the pin is hidden";
    EXPECT_EQ(manager.GetSpawnedWasteCount(), 1);
}

TEST_F(WasteTest, AWastePinDraggedOverFiveItemsSendsFiveCollections) {
    CollectWastePinComponent pin;
    int coins = 0;
    manager.PendingWaste(5);
    std::vector<world::GameEntityPtr> items;
    for (int i = 0; i < 5; ++i) {
        // Holding on to the items keeps each entity and its module alive through the drag calls,
        // even after collecting has removed it from the park.
        items.push_back(manager.DropWaste(Cell::GetCell(10 + i, 3)));
    }
    for (const auto& item : items) {
        item->GetModule<WasteModule>()->HandleDragOver(&coins); // not a waste pin
        item->GetModule<WasteModule>()->HandleDragOver(&pin);
    }
    // Flushing and answering until nothing is left collects all five commands, however they were
    // spread over batches.
    json sent = Sent();
    ASSERT_EQ(sent.size(), 5u);
    for (const json& entry : sent) {
        EXPECT_EQ(entry["command_name"], "collectWaste");
    }
    EXPECT_EQ(manager.GetSpawnedWasteCount(), 0);
}

TEST_F(WasteTest, AGarbageManCollectsAnItemThroughTheWasteWork) {
    manager.PendingWaste(1);
    const auto item = manager.DropWaste(Cell::GetCell(2, 9));
    park::VOEmployee employee;
    employee.Id = kernel::MongoId("000000005f00000000002329");
    employee.EmployeeTeamId = "000000005f00000000002328";
    // Goes through the interface that employee jobs use, so the test covers the overload that
    // takes an employee and not the player's tap.
    movement::IWasteWork& work = manager;
    ASSERT_EQ(work.GetSpawnedWaste().size(), 1u);
    work.CollectWaste(*item, employee);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // An employee's collection has its own command name, different from the player's collectWaste,
    // though both remove the item from the index and the park.
    EXPECT_EQ(sent[0]["command_name"], "employeeCollectWaste");
    EXPECT_TRUE(work.GetSpawnedWaste().empty());
    EXPECT_EQ(ItemsInPark(), 0u);
}

TEST_F(WasteTest, AVisitorReservesOneUnitAndGivesItUpWhenNoMoreIsOfferedOrItLeaves) {
    Initialised(3);
    VisitorWasteModule visitor(manager);
    bool isNew = false;
    EXPECT_TRUE(visitor.RequestWaste(isNew));
    EXPECT_TRUE(isNew);
    // A reservation is only a counter beside the pending amount; the 3 units themselves are
    // untouched.
    EXPECT_EQ(manager.ReservedWaste(), 1);
    EXPECT_TRUE(visitor.RequestWaste(isNew));
    EXPECT_FALSE(isNew) << "it keeps the unit it carries";
    EXPECT_EQ(manager.ReservedWaste(), 1);

    // Half a unit cannot cover even the one already reserved, so the next request fails and also
    // gives the held reservation back.
    manager.PendingWaste(0.5f); // nothing more on offer
    EXPECT_FALSE(visitor.RequestWaste(isNew));
    EXPECT_EQ(manager.ReservedWaste(), 0);

    manager.PendingWaste(3);
    // Having lost its unit, the visitor can reserve again once enough is pending, which gives the
    // disposal below something to release.
    EXPECT_TRUE(visitor.RequestWaste(isNew));
    visitor.Dispose();
    EXPECT_EQ(manager.ReservedWaste(), 0) << "leaving the park releases the reservation";
    EXPECT_FLOAT_EQ(manager.PendingWaste(), 3) << "the unit stays pending";
}

} // namespace
} // namespace mirelon::features
