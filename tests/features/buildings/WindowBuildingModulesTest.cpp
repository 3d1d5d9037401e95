/*
 * Checks the breeding, employee and information building modules through what they show and send:
 * pins, context menu rows and buttons, and window requests. The fixture builds one entity holding
 * a pin module and a building data provider, and each test creates its modules on top of these.
 * State goes in through the template, the record, the scripted slots and entity state changes. Pin
 * visibility is read back from the shared pins, and window openings arrive as Navigate messages on
 * the bus, which the fixture records. A test has to set its state before it asks a module to
 * update, because pins change only on an update, a commit or a slot message.
 */
#include "features/buildings/WindowBuildingModules.h"

#include "features/breeding/BreedingAnswers.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "ui/windows/WindowActions.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// The clock stands still at this second, so whether a building is finished depends only on the
// completion time a test writes into the record.
constexpr std::int64_t kNow = 1'900'000'000;

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// The breeding slots the test sets: a done slot's id, whether one is free, the counts.
class Slots : public IBreedingBuildingSlots {
public:
    std::optional<std::string> GetNextDoneSlot() const override {
        // Returns a copy of the id, so the caller's value survives the erase in FinishBreeding.
        return done.empty() ? std::nullopt : std::optional(done.front());
    }
    bool CheckForAvailableBreedingSlot() const override {
        // The counter is mutable because the query is const. The disposal test reads it to see
        // whether a slot message reached the module.
        ++asked;
        return available;
    }
    void FinishBreeding(const std::string& slotId) override {
        // Removes the front entry whatever id comes in, so it has to be called while a done slot
        // exists. The id is stored before the erase, which keeps a reference to the front entry
        // valid for long enough.
        finished.push_back(slotId);
        done.erase(done.begin());
    }
    std::int32_t OwnedSlotCount() const override { return owned; }
    std::int32_t SlotTemplateCount() const override { return templates; }

    std::vector<std::string> done;
    bool available = false;
    std::int32_t owned = 2;
    std::int32_t templates = 4;
    std::vector<std::string> finished;
    mutable int asked = 0;
};

struct WindowBuildingTest : ::testing::Test {
    // One record shared by the slot messages. No test fills it in, so the arrival of the message
    // is what counts, not its content.
    park::VOBreedingSlot changedSlot;
    WindowBuildingTest() {
        auto pinModule = std::make_shared<world::PinModule>(bus, instances, pins);
        // The raw pointer is kept next to the shared one handed to the entity, because
        // MakeBreeding has to pass the pin module and the data provider by reference.
        pin = pinModule.get();
        entity->AddModule(pinModule);
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, &clock,
                                                                 park::BuildingDataProvider::Services{});
        building = data.get();
        entity->AddModule(data);
        token = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            requests.push_back(m.WindowType);
            lastMode = m.Mode;
            // Holding the shared pointer keeps the window action alive after the message is gone,
            // so a test can still cast and inspect it.
            lastAction = m.TypedWindowAction;
        });
    }
    WindowBuildingServices Services(IBreedingBuildingSlots* breeding) {
        WindowBuildingServices services{kernel::Later<kernel::IMessageBus>(bus), {}, {}};
        // With a null argument the breeding service stays unset, which is how a test plays a park
        // without the breeding area.
        if (breeding != nullptr) {
            services.Breeding = kernel::Later<IBreedingBuildingSlots>(*breeding);
        }
        return services;
    }
    BreedingBuildingModule& MakeBreeding(IBreedingBuildingSlots* breeding) {
        auto made = std::make_shared<BreedingBuildingModule>(*building, *pin, Services(breeding));
        breedingModule = made.get();
        breedingShared = made;
        entity->AddModule(made);
        return *made;
    }
    // The parameter hides the fixture's building pointer, so inside this method the name means the
    // flag.
    void UnderConstruction(bool building) {
        if (building) {
            // Ten minutes after the fixed clock, so construction is still running. The other
            // branch clears the time, which means built.
            record.Completion = kernel::EpochTime(kNow + 600);
        } else {
            record.Completion.reset();
        }
    }
    static std::vector<std::string> Labels(const std::vector<ui::ContextMenuButtonConfig>& buttons) {
        std::vector<std::string> labels;
        for (const auto& button : buttons) {
            // Folds the enabled state into the text, so one comparison covers both: a disabled
            // button reads "breeding_window (off)".
            labels.push_back(button.Label + (button.Enabled ? "" : " (off)"));
        }
        return labels;
    }

    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Instances instances;
    park::ShownPins pins{bus};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    // Declared after the bus, pins, clock, template and record, so it is destroyed before them and
    // its modules never outlive what they were built on.
    world::GameEntityPtr entity = world::GameEntity::Create();
    world::PinModule* pin = nullptr;
    park::BuildingDataProvider* building = nullptr;
    BreedingBuildingModule* breedingModule = nullptr;
    // Keeps the module past the entity's end, as a late message would find it.
    std::shared_ptr<BreedingBuildingModule> breedingShared;
    std::vector<std::string> requests;
    kernel::WindowMode lastMode = kernel::WindowMode::NonModal;
    std::shared_ptr<kernel::BaseWindowAction> lastAction;
    kernel::MessageSubscriptionToken token;
};

// All rows run on the same module, so their order matters. The second row hides both pins, and the
// third and fourth expect them to stay hidden although a slot is done and another is free. Run
// first, those two rows would not tell a skipped tick from a freshly hidden pin.
TEST_F(WindowBuildingTest, TheBreedingPinsFollowTheSlotsExceptWhileBuiltOrPlaced) {
    Slots slots;
    BreedingBuildingModule& module = MakeBreeding(&slots);
    struct Case {
        const char* name;
        std::vector<std::string> done;
        bool available;
        bool constructing;
        bool placing;
        bool finishPin, breedingPin;
    };
    for (const Case& c :
         {Case{"a done breeding and a free slot", {"slot_a"}, true, false, false, true, true},
          Case{"a slot still cleaning is not free", {}, false, false, false, false, false},
          Case{"under construction the tick changes nothing", {"slot_a"}, true, true, false, false, false},
          Case{"while placed the tick changes nothing", {"slot_a"}, true, false, true, false, false},
          Case{"built and set down again", {"slot_a"}, false, false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        slots.done = c.done;
        slots.available = c.available;
        UnderConstruction(c.constructing);
        // Rows that do not place report Default to Default, which leaves the building standing.
        building->OnEntityStateChanged(world::GameEntityState::Default,
                                       c.placing ? world::GameEntityState::Placing
                                                 : world::GameEntityState::Default);
        module.UpdateSimulation();
        EXPECT_EQ(pins.IsPinVisible(module.FinishPin()), c.finishPin);
        EXPECT_EQ(pins.IsPinVisible(module.BreedingPin()), c.breedingPin);
        // Sets the building down again, otherwise the next row would still count as being placed.
        if (c.placing) {
            building->OnEntityStateChanged(world::GameEntityState::Placing, world::GameEntityState::Default);
        }
    }
    // A slot message refreshes at once.
    slots.available = true;
    // The last row left the breeding pin hidden, and no UpdateSimulation call follows here, so the
    // message alone has to show it.
    bus.Publish(BreedingSlotChangedMessage(sender, changedSlot));
    EXPECT_TRUE(pins.IsPinVisible(module.BreedingPin()));
}

TEST_F(WindowBuildingTest, TheFinishPinFinishesTheFirstDoneSlotAndTheBreedingPinOpensTheWindow) {
    Slots slots;
    BreedingBuildingModule& module = MakeBreeding(&slots);
    slots.done = {"slot_a", "slot_b"};
    module.UpdatePins();
    module.CommitPinAction(module.FinishPin());
    EXPECT_EQ(slots.finished, std::vector<std::string>{"slot_a"});
    // Recomputed at once: slot_b is done too.
    EXPECT_TRUE(pins.IsPinVisible(module.FinishPin()));
    module.CommitPinAction(module.FinishPin());
    EXPECT_EQ(slots.finished, (std::vector<std::string>{"slot_a", "slot_b"}));
    EXPECT_FALSE(pins.IsPinVisible(module.FinishPin()));
    // Finishing a breeding asks for no window, so the single request expected below can come only
    // from the breeding pin.
    EXPECT_TRUE(requests.empty());

    module.CommitPinAction(module.BreedingPin());
    ASSERT_EQ(requests, std::vector<std::string>{"BreedingWindow"});
    EXPECT_EQ(lastMode, kernel::WindowMode::RessourcesUsable);
    const auto* action = dynamic_cast<const BreedingWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    // Opened from the building, the window gets an action that names no enclosure.
    EXPECT_FALSE(action->EnclosureId.has_value());
    EXPECT_FALSE(action->Impossible);
}

TEST_F(WindowBuildingTest, TheBreedingMenuCountsTheSlotsAndDisablesItsButtonUnderConstruction) {
    Slots slots;
    BreedingBuildingModule& module = MakeBreeding(&slots);
    const auto rows = module.GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 1u);
    // The row shows owned slots over slot templates, here the 2 and 4 preset in Slots.
    EXPECT_EQ(rows[0].Label, "breeding_slot 2/4");
    EXPECT_EQ(rows[0].Icon, "icon_breeding");
    EXPECT_EQ(Labels(module.GetContextMenuButtonConfigs()), std::vector<std::string>{"breeding_window"});
    UnderConstruction(true);
    EXPECT_EQ(Labels(module.GetContextMenuButtonConfigs()),
              std::vector<std::string>{"breeding_window (off)"});
    // Read while construction is still on: the move button remains on offer when the breeding
    // button is disabled.
    const auto base = module.GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Move);
    EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_move_text");
}

TEST_F(WindowBuildingTest, WithoutTheBreedingAreaThereAreNoPinsAndTheRecordCountsTheSlots) {
    const auto slotTemplate = [](const char* id, bool unlocked) {
        park::VOBreedingSlotTemplate slot;
        slot.Id = id;
        slot.InitiallyUnlocked = unlocked;
        return slot;
    };
    templ.BreedingSlots = {slotTemplate("s1", true), slotTemplate("s2", false), slotTemplate("s3", false)};
    // One slot in the record against three in the template gives "1/3" without any slot service.
    record.BreedingSlots.resize(1);
    BreedingBuildingModule& module = MakeBreeding(nullptr);
    module.UpdateSimulation();
    EXPECT_FALSE(pins.IsPinVisible(module.FinishPin()));
    EXPECT_FALSE(pins.IsPinVisible(module.BreedingPin()));
    EXPECT_EQ(module.GetContextMenuInfoElementConfigs().at(0).Label, "breeding_slot 1/3");
}

TEST_F(WindowBuildingTest, ADisposedBreedingBuildingIgnoresSlotMessages) {
    Slots slots;
    MakeBreeding(&slots);
    bus.Publish(BreedingSlotChangedMessage(sender, changedSlot));
    // Exactly one question after one message, so adding the module asks nothing by itself and the
    // count is a sound baseline.
    ASSERT_EQ(slots.asked, 1);
    // The fixture still holds the module, so the count staying at 1 shows that disposal ended the
    // listening, not that the object was gone.
    entity->Dispose();
    bus.Publish(BreedingSlotChangedMessage(sender, changedSlot));
    EXPECT_EQ(slots.asked, 1);
}

TEST_F(WindowBuildingTest, TheEmployeeAndInformationMenusOpenTheirWindows) {
    // Both live on the stack and never join the entity, as their menus need just the data provider
    // and the services.
    EmployeeBuildingModule employees(*building, Services(nullptr));
    InformationBuildingModule information(*building, Services(nullptr));
    struct Case {
        const char* name;
        bool constructing;
        std::vector<std::string> employeeButtons;
    };
    for (const Case& c : {Case{"built", false, {"employee_window"}}, Case{"under construction", true, {}}}) {
        SCOPED_TRACE(c.name);
        UnderConstruction(c.constructing);
        // Under construction the employee button is left out altogether, unlike the breeding
        // button, which stays in the list disabled.
        EXPECT_EQ(Labels(employees.GetContextMenuButtonConfigs()), c.employeeButtons);
        EXPECT_TRUE(employees.GetContextMenuInfoElementConfigs().empty());
        // The information building works under construction too.
        EXPECT_EQ(Labels(information.GetContextMenuButtonConfigs()),
                  (std::vector<std::string>{"product_collection_window", "dino_overview_window",
                                            "statistics_window"}));
        // Cleared in each row, because the comparison below expects exactly three requests in
        // click order.
        requests.clear();
        information.OnClickCollections();
        information.OnClickDinoOverview();
        information.OnClickStatistics();
        EXPECT_EQ(requests, (std::vector<std::string>{"ProductCollectionWindow", "DinoOverviewWindow",
                                                      "StatisticsWindow"}));
    }
    requests.clear();
    employees.OpenEmployeeWindow();
    EXPECT_EQ(requests, std::vector<std::string>{"EmployeesWindow"});
    EXPECT_EQ(lastMode, kernel::WindowMode::FullyModal);
    // The employee window travels without an action, while the collection window below carries a
    // typed one.
    EXPECT_EQ(lastAction, nullptr);
    information.OnClickCollections();
    EXPECT_NE(dynamic_cast<const ui::ProductCollectionWindowAction*>(lastAction.get()), nullptr);
}

} // namespace
} // namespace mirelon::features
