/*
 * Checks how a treasure chest building shows its two pins and its menu button, and how they react
 * to the chest manager. The manager is a fake whose remaining time and pending flag the tests set;
 * the module reads them when its pins are updated, on a game tick, on a direct call or on the
 * manager's notification. Pin visibility is read from the shared pin list, and opened windows are
 * collected from the bus. The last test covers the way back, where a disposed building has to
 * leave the manager.
 */
#include "features/buildings/lottery/LotteryModule.h"

#include "features/buildings/lottery/TreasureChestSeams.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Event.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// Makes the park count as the player's own and offers no entity manager, which is enough for the
// pin module in these tests.
class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// The chest manager as the building sees it: the test sets the flag, the time left and the end.
class Chests : public ITreasureChestManager {
public:
    bool HasChestBuilding() const override { return building != nullptr; }
    std::int64_t GetRemainingSecondsToNextChest() const override { return remaining; }
    void SetLotteryBuildingData(park::BuildingDataProvider& b) override { building = &b; }
    void ForgetLotteryBuildingData(const park::BuildingDataProvider& b) override {
        // The address is compared first, so a building that says goodbye late cannot clear another
        // one registered after it.
        if (building == &b) {
            building = nullptr;
        }
    }
    bool CommandPending() const override { return pending; }
    platform::Subscription OnCommandPendingChanged(std::function<void(bool)> callback) override {
        return changed.Subscribe(std::move(callback));
    }
    kernel::EpochTime GetEndDate() const override { return kernel::EpochTime(endDate); }
    void OpenAccelerateLotteryPopup() override { ++accelerateOffers; }

    // The flag is set before the event is raised, so a subscriber that asks CommandPending during
    // the notification already sees the new value. The event is raised even if the value stays the
    // same.
    void SetPending(bool value) {
        pending = value;
        changed.Raise(value);
    }

    park::BuildingDataProvider* building = nullptr;
    bool pending = false;
    std::int64_t remaining = 0;
    // One hour after the fixture's clock: 1,900,000,000 plus 3,600 seconds.
    std::int64_t endDate = 1'900'003'600;
    int accelerateOffers = 0;
    platform::Event<bool> changed;
};

// A treasure-chest building with its pins and the module, the manager reporting a ready chest.
struct LotteryModuleTest : ::testing::Test {
    LotteryModuleTest() {
        // The pin module and the building data are added first because the lottery module is built
        // with references to both.
        auto pinModule = std::make_shared<world::PinModule>(bus, instances, pins);
        pin = pinModule.get();
        entity->AddModule(pinModule);
        templ.Id = "building_treasure_chest";
        record.BuildingId = "building_treasure_chest";
        // The building starts with lottery information of zero and the epoch as its time, which
        // the first case below treats as a new building.
        record.LotteryInfo = park::LotteryInfo{0, kernel::EpochTime(0)};
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, &clock,
                                                                 park::BuildingDataProvider::Services{});
        building = data.get();
        entity->AddModule(data);
        auto made = std::make_shared<LotteryModule>(*building, *pin, chests, &bus);
        module = made.get();
        entity->AddModule(made);
        token = bus.Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& m) { windows.push_back(m.WindowType); });
    }
    // Visibility is asked of the shared pin list rather than of the module, so the checks see what
    // was really shown or hidden.
    bool Gift() { return pins.IsPinVisible(module->LotteryPin()); }
    bool Accelerate() { return pins.IsPinVisible(module->AcceleratePin()); }
    std::vector<std::string> Buttons() {
        std::vector<std::string> labels;
        for (const auto& button : module->GetContextMenuButtonConfigs()) {
            labels.push_back(button.Label);
        }
        return labels;
    }

    kernel::MessageBus bus;
    Instances instances;
    park::ShownPins pins{bus};
    Chests chests;
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'900'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    // The entity is declared after the bus, the pins, the chests and the records, so it is
    // destroyed before them and its modules never outlive what they refer to.
    world::GameEntityPtr entity = world::GameEntity::Create();
    world::PinModule* pin = nullptr;
    park::BuildingDataProvider* building = nullptr;
    LotteryModule* module = nullptr;
    std::vector<std::string> windows;
    kernel::MessageSubscriptionToken token;
};

TEST_F(LotteryModuleTest, ThePinsAndTheButtonFollowTheChestTimerAndThePendingCommand) {
    // Building the module is enough to register with the manager; no tick or update has run yet.
    EXPECT_EQ(chests.building, building);
    struct Case {
        const char* name;
        std::int64_t remaining;
        bool pending;
        bool gift, accelerate;
        std::vector<std::string> buttons;
    };
    // The order of the rows matters, because the pins carry over from one to the next: the gift
    // gives way to the accelerate pin, a pending command hides both, and the answer brings the
    // gift back. The third and fourth rows have the same remaining time of 0, so the difference
    // comes from the flag alone.
    for (const Case& c :
         {Case{"a new building: ready at once", 0, false, true, false, {"button_open_lottery"}},
          Case{"the next chest is coming", 3600, false, false, true, {"button_accelerate_lottery"}},
          Case{"a chest command on its way", 0, true, false, false, {}},
          Case{"the acceleration answered", 0, false, true, false, {"button_open_lottery"}}}) {
        SCOPED_TRACE(c.name);
        chests.remaining = c.remaining;
        chests.SetPending(c.pending); // the manager's notification updates the pins at once
        EXPECT_EQ(Gift(), c.gift);
        EXPECT_EQ(Accelerate(), c.accelerate);
        EXPECT_EQ(Buttons(), c.buttons);
        if (c.accelerate) {
            // The pointer form of any_cast gives null if the pin holds no data or another type, so
            // a mismatch fails the assertion below instead of throwing.
            const auto* end = std::any_cast<kernel::EpochTime>(&module->AcceleratePin().AdditionalData);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->ToLong(), chests.endDate);
        }
    }
    const auto base = module->GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Remove);
    EXPECT_TRUE(base[0].ShowConfirm);
    EXPECT_EQ(base[1].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Move);
}

TEST_F(LotteryModuleTest, TheGameTickLeavesThePinsAloneWhileTheBuildingIsPlacedOrBuilt) {
    module->UpdateSimulation();
    ASSERT_TRUE(Gift());
    // With 3600 seconds left a normal update would swap the gift for the accelerate pin. The gift
    // staying visible through the next two ticks therefore shows that those ticks changed nothing.
    chests.remaining = 3600;
    building->OnEntityStateChanged(world::GameEntityState::Default, world::GameEntityState::Placing);
    module->UpdateSimulation();
    EXPECT_TRUE(Gift());
    building->OnEntityStateChanged(world::GameEntityState::Placing, world::GameEntityState::Default);
    // A completion 500 seconds after the clock's time makes the building count as under
    // construction, although its state is back to Default.
    record.Completion = kernel::EpochTime(1'900'000'500);
    module->UpdateSimulation();
    EXPECT_TRUE(Gift());
    record.Completion.reset();
    // With both obstacles gone, the very next tick catches up and swaps the pins.
    module->UpdateSimulation();
    EXPECT_FALSE(Gift());
    EXPECT_TRUE(Accelerate());
}

TEST_F(LotteryModuleTest, TappingAPinOpensItsWindowOrOfferUnlessACommandIsPending) {
    module->UpdatePin();
    // Sets the field directly and raises no event. SetPending would have hidden the pin before it
    // could be tapped; this way the tap meets a visible pin while a command is pending.
    chests.pending = true;
    module->CommitPinAction(module->LotteryPin());
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(Gift()); // only the pin goes
    chests.pending = false;
    // The tap removed the pin, so an update has to show it again before the second tap.
    module->UpdatePin();
    module->CommitPinAction(module->LotteryPin());
    EXPECT_EQ(windows, std::vector<std::string>{"LotteryWindow"});
    EXPECT_FALSE(Gift());

    chests.remaining = 60;
    module->UpdatePin();
    module->CommitPinAction(module->AcceleratePin());
    // The offer goes through the manager's call, which the fake counts, and not through a window
    // message.
    EXPECT_EQ(chests.accelerateOffers, 1);
    EXPECT_FALSE(Accelerate());
}

TEST_F(LotteryModuleTest, ADisposedBuildingIgnoresTheManagersNotificationAndTheManagerForgetsIt) {
    EXPECT_EQ(chests.changed.Count(), 1u);
    // Makes sure a building was registered at all; without it, the null check after the disposal
    // would prove nothing.
    ASSERT_NE(chests.building, nullptr);
    entity->Dispose();
    EXPECT_EQ(chests.changed.Count(), 0u);
    EXPECT_EQ(chests.building, nullptr); // the manager would read a building that is gone
    // The disposed module is gone: a notification now must not reach it.
    chests.SetPending(false);
}

} // namespace
} // namespace mirelon::features
