/*
 * Drives the lair, an enclosure object for breeding, through its pins, its nest, its context menu
 * and its breeding button. The fixture has real factories put a lair into a pen, while a fake
 * breeding service, found through the service locator, answers from fields that the tests set. A
 * test usually sets a slot with Breeding(), calls UpdateSimulation so that the lair reads it, and
 * then looks at the recorded pins or the nest. Clicks end either in calls on the fake or in window
 * and popup messages, which the fixture collects from the bus.
 */
#include "features/enclosures/lair/EnclosureObjectLairModule.h"

#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/lair/NestingSite.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/DateUtils.h"
#include "park/factories/FactoryRig.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/seams/IPinUIRenderManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// The frozen present in Unix seconds; the ends of breedings and upgrades are given as offsets from
// it.
constexpr std::int64_t kNow = 1'767'225'600;

// Remembers which pins are showing by the address of their config, so two pins with equal contents
// stay distinct. Showing a pin twice or hiding one that is not shown changes nothing. A pin
// remains in the set until the lair hides it, which exposes a forgotten hide.
class RecordingPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig& pin) const override { return shown.count(&pin) != 0; }
    void ShowPin(world::PinConfig& pin) override { shown.insert(&pin); }
    void HidePin(world::PinConfig& pin) override { shown.erase(&pin); }
    void RefreshPinComponent(world::GameEntity&) override {}
    std::set<const world::PinConfig*> shown;
};

// Answers from its public fields whichever enclosure is asked about, and records the enclosures it
// is told to finish or start. FinishBreeding leaves `slot` alone, so a breeding goes on until the
// test clears it.
class FakeBreeding : public ILairBreeding {
public:
    std::optional<LairBreedingSlot> BreedingSlotFor(const world::GameEntity&) const override { return slot; }
    void FinishBreeding(const world::GameEntity& enclosure) override { finished.push_back(&enclosure); }
    bool IsBreedingBuildingReady() const override { return buildingReady; }
    bool CheckIfEnclosureIsBreedable(const world::GameEntity&) const override { return breedable; }
    bool HasAvailableBreedingSlot() const override { return freeSlot; }
    void ShowStartBreedingPopup(const world::GameEntity& enclosure) override {
        started.push_back(&enclosure);
    }
    bool IsBreedingEventActive() const override { return event; }

    std::optional<LairBreedingSlot> slot;
    bool buildingReady = true;
    bool breedable = false;
    bool freeSlot = false;
    bool event = false;
    std::vector<const world::GameEntity*> finished;
    std::vector<const world::GameEntity*> started;
};

// A lair as the park's factory makes it with this area's providers, standing in a "grass" pen.
class EnclosureObjectLairModuleTest : public ::testing::Test {
protected:
    // Templates and definitions go in before the entities are created from them, and the pen comes
    // before the lair, which is registered in the pen's container at the end.
    EnclosureObjectLairModuleTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        park::VOEnclosureObjectTemplate lair;
        lair.Id = "lair";
        lair.AllowedEnclosureType = "grass";
        lair.Type = park::EnclosureObjectTypes::Lair;
        // Gives the stages the ids "s1", "s2" and "s3". The upgrades in the object's record refer
        // to them by these ids.
        for (int stage : {1, 2, 3}) {
            park::VOUpgradeTemplate upgrade;
            upgrade.Id = "s" + std::to_string(stage);
            upgrade.Stage = stage;
            upgrade.UpgradeDuration = 600;
            lair.Upgrades.push_back(upgrade);
        }
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        objects.Templates().SetTemplates(std::vector<park::VOEnclosureObjectTemplate>{lair});
        objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("lair", 2, 2));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<ILairBreeding>(&breeding);
        tokens.push_back(rig.bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            windows.push_back(m.WindowType);
            // The cast gives null for any other kind of action, so `windows` and `actions` grow
            // together and an index means the same message in both.
            actions.push_back(std::dynamic_pointer_cast<EnclosureBreedingWindowAction>(m.TypedWindowAction));
        }));
        tokens.push_back(rig.bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Data()); }));

        enclosureRecord.enclosure_id = "pen";
        enclosureRecord.InstanceId = kernel::MongoId("e1");
        enclosureRecord.CellX = 20;
        enclosureRecord.CellY = 30;
        enclosure = enclosures.CreateEntity(enclosureRecord, {});
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        objectRecord.InstanceId = kernel::MongoId("o1");
        objectRecord.EnclosureObjectId = kernel::MongoId("lair");
        objectRecord.CellX = 22;
        objectRecord.CellY = 36;
        objectRecord.EnclosureInstanceId = "e1";
        // Stage 2 of 3 leaves exactly one stage, "s3", for the menu test to start.
        objectRecord.UpgradeStage = 2;
        // Two finished stages: the provider keeps the record's list, so a running stage can join it.
        for (const char* stage : {"s1", "s2"}) {
            park::VOUpgrade done;
            done.UpgradeId = stage;
            done.Finished = true;
            objectRecord.Upgrades.push_back(done);
        }
        object = objects.CreateEntity(objectRecord, {});
        rig.parks.own->EntityManager().AddEntity(object, false);
        // The lair reaches its enclosure through this registration as well as the "e1" in its
        // record; the pin test checks that it finds this very pen.
        enclosure->GetModule<EnclosureContainerModule>()->RegisterContainedEntity(object);
    }

    // Runs while the factories are being initialized, before the constructor body. `providers`,
    // whose address it takes, and `pins` must therefore be declared above them.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        return services;
    }
    EnclosureObjectLairModule& Lair() { return *object->GetModule<EnclosureObjectLairModule>(); }
    bool Shown(world::PinConfig& pin) const { return pins.shown.count(&pin) != 0; }
    // Replaces the slot with a new one. Without `endIn` the slot exists but nothing breeds in it,
    // which differs from having no slot at all; for that a test resets breeding.slot. The offset
    // is in seconds from now, so -600 is a breeding that ended ten minutes ago.
    void Breeding(std::optional<std::int64_t> endIn, bool cleaning = false) {
        breeding.slot = LairBreedingSlot{};
        if (endIn) {
            breeding.slot->BreedingEnd = kernel::EpochTime(kNow + *endIn);
        }
        breeding.slot->Cleaning = cleaning;
    }

    testing::FactoryRig rig;
    RecordingPins pins;
    testing::FakeServiceLocator locator;
    FakeBreeding breeding;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // Holds the locator, not the fake itself: the fake is provided only in the constructor body,
    // so it is looked up after this member has been built.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock),
                                [] { return 0.5f; },
                                {},
                                {},
                                {},
                                kernel::Later<kernel::IMessageBus>(rig.bus),
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {},
                                EnclosureLateSources{{}, {}, kernel::Later<ILairBreeding>(locator), {}}};
    park::VOEnclosureTemplate pen;
    park::EnclosureFactory enclosures{Services()};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    park::VOEnclosure enclosureRecord;
    park::VOEnclosureObject objectRecord;
    world::GameEntityPtr enclosure;
    world::GameEntityPtr object;
    std::vector<std::string> windows;
    std::vector<std::shared_ptr<EnclosureBreedingWindowAction>> actions;
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    // Declared last and so destroyed first, before the lists that the handlers fill and before the
    // bus in `rig`.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

// At most one of the two pins shows: the countdown while the end lies ahead, the finish pin from
// the moment it is reached. An offset of 0 already counts as reached.
TEST_F(EnclosureObjectLairModuleTest, ThePinsFollowTheEnclosuresBreeding) {
    ASSERT_NE(object->GetModule<world::IEnclosureObjectLairModule>(), nullptr);
    struct Case {
        const char* what;
        bool slot;
        std::optional<std::int64_t> endIn;
        bool countdown;
        bool finish;
    };
    const Case cases[] = {
        {"no slot", false, std::nullopt, false, false},
        {"a slot without a breeding", true, std::nullopt, false, false},
        {"an hour to go", true, 3600, true, false},
        {"due within a second", true, 0, false, true},
        {"long past", true, -600, false, true},
    };
    // All rows run on the same lair and the recorded pins are not cleared in between. The step
    // from "an hour to go" to "due within a second" therefore also proves that the update hides
    // the countdown pin.
    for (const Case& c : cases) {
        breeding.slot.reset();
        if (c.slot) {
            Breeding(c.endIn);
        }
        Lair().UpdateSimulation();
        EXPECT_EQ(Shown(Lair().BreedingPin()), c.countdown) << c.what;
        EXPECT_EQ(Shown(Lair().FinishBreedingPin()), c.finish) << c.what;
        // A breeding past its end still counts as breeding: the row with -600 expects true,
        // because only a slot without an end, or no slot, means that nothing breeds.
        EXPECT_EQ(Lair().IsBreeding(), c.endIn.has_value()) << c.what;
        if (c.countdown) {
            // The pin carries the moment of the end, not the time left. The cast throws if the
            // lair stores any other type there.
            EXPECT_EQ(std::any_cast<kernel::EpochTime>(Lair().BreedingPin().AdditionalData),
                      kernel::EpochTime(kNow + 3600));
        }
    }
    EXPECT_EQ(Lair().GetEnclosureContaining(), enclosure.get());
}

// The eggs follow whether there is a breeding at all, the shaking whether its end has been
// reached. The rows run on one nest in sequence, so going back from ready to "an hour to go again"
// proves that the shaking also stops.
TEST_F(EnclosureObjectLairModuleTest, TheNestsEggsShowWhileTheEnclosureBreedsAndShakeOnceTheBabiesAreReady) {
    // The loop, the graph and the view belong to this test, while the lair belongs to the fixture
    // and outlives them.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& lairView = graph.CreateObject("LairView");
    auto& view = lairView.AddComponent<world::GameEntityComponent>();
    // The link is made in both directions: the component knows the entity, and the entity gets the
    // component, through which the lair can reach the scene object.
    view.SetGameEntity(object);
    object->SetEntityComponent(&view);
    struct Case {
        const char* what;
        std::optional<std::int64_t> endIn;
        bool eggs;
        bool shaking;
    };
    const Case cases[] = {{"no breeding", std::nullopt, false, false},
                          {"an hour to go", 3600, true, false},
                          {"the babies are ready", 0, true, true},
                          {"an hour to go again", 3600, true, false},
                          {"collected", std::nullopt, false, false}};
    for (const Case& c : cases) {
        breeding.slot.reset();
        if (c.endIn) {
            Breeding(c.endIn);
        }
        Lair().UpdateSimulation();
        const auto nests = lairView.GetComponentsInChildren<NestingSiteComponent>(true);
        // The test adds no nest itself, so the one found here came from the update. A second one
        // on a later tick would mean that the lair had not recognized its own.
        ASSERT_EQ(nests.size(), 1u) << c.what << ": one nest, found again on every tick";
        EXPECT_EQ(nests[0]->EggsShown(), c.eggs) << c.what;
        ASSERT_NE(nests[0]->Eggs, nullptr);
        // Checks the egg object in the scene as well as the nest's own answer above, since the two
        // could drift apart.
        EXPECT_EQ(nests[0]->Eggs->ActiveSelf(), c.eggs) << c.what;
        EXPECT_EQ(nests[0]->Shaking(), c.shaking) << c.what;
    }
    object->SetEntityComponent(nullptr); // the view goes before the lair
}

// A click reaches the lair as CommitPinAction with the pin that was clicked, and the lair tells
// its two pins apart by that argument. In each of the three clicks the pin is gone afterwards.
TEST_F(EnclosureObjectLairModuleTest, ClickedPinsOpenTheWindowOrFinishTheBreeding) {
    Breeding(3600);
    Lair().UpdateSimulation();
    Lair().CommitPinAction(Lair().BreedingPin());
    ASSERT_EQ(windows, (std::vector<std::string>{"BreedingWindow"}));
    // Null would mean that the window was opened with some other kind of action; the lines below
    // could not read it.
    ASSERT_NE(actions[0], nullptr);
    EXPECT_EQ(actions[0]->Enclosure.lock(), enclosure);
    EXPECT_FALSE(actions[0]->IsImpossible);
    EXPECT_FALSE(Shown(Lair().BreedingPin()));

    // The end moves to the present, so the next update brings up the finish pin.
    Breeding(0);
    Lair().UpdateSimulation();
    Lair().CommitPinAction(Lair().FinishBreedingPin());
    EXPECT_EQ(breeding.finished, (std::vector<const world::GameEntity*>{enclosure.get()}));
    EXPECT_FALSE(Shown(Lair().FinishBreedingPin()));

    // The slot went away while its finish pin still showed: the click only hides it.
    Lair().UpdateSimulation();
    // The fake kept the slot after the first finish, so the update above has shown the finish pin
    // again. Only now does the slot vanish, with no update in between to take the pin down.
    breeding.slot.reset();
    Lair().CommitPinAction(Lair().FinishBreedingPin());
    // Still the one call from the first click.
    EXPECT_EQ(breeding.finished.size(), 1u);
    EXPECT_FALSE(Shown(Lair().FinishBreedingPin()));
}

// Looks at the menu twice: first with the lair idle, then with an upgrade and a breeding both
// running.
TEST_F(EnclosureObjectLairModuleTest, TheMenuShowsTheStageAndOffersUpgradeOrAcceleration) {
    auto rows = Lair().GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 1u);
    // The 2 is the stage in the object's record and the 3 the number of upgrades in its template.
    EXPECT_EQ(rows[0].Label, "upgrade_level 2/3");
    EXPECT_EQ(rows[0].Icon, "icon_breeding");
    auto buttons = Lair().GetContextMenuButtonConfigs();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].Label, "button_upgrade");
    EXPECT_EQ(buttons[0].Icon, "quest_upgrades_big");
    EXPECT_EQ(buttons[1].Label, "button_breeding_select_enclosure");

    // `Finished` is not set, so this stage counts as running. Pushing it into the record is enough
    // for the lair to see it; the entity is not created anew.
    park::VOUpgrade running;
    running.UpgradeId = "s3";
    running.CompletionTime = kernel::EpochTime(kNow + 600);
    objectRecord.Upgrades.push_back(running);
    Breeding(3600);
    rows = Lair().GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Label, "remaining_time");
    // The upgrade ends after 600 seconds and the breeding after 3600. The row shows the later
    // time, so it belongs to the breeding and not to the upgrade.
    EXPECT_EQ(rows[0].CompletionTime, kernel::EpochTime(kNow + 3600));
    buttons = Lair().GetContextMenuButtonConfigs();
    // The first button changes with the running upgrade, from starting one to speeding it up.
    EXPECT_EQ(buttons[0].Label, "button_accelerate");
    EXPECT_EQ(buttons[0].Icon, "fast_forward");
    EXPECT_TRUE(Lair().GetContextMenuBaseButtonConfigs().empty());
}

// Each row after the first changes one condition, and each condition moves one property: the
// building decides whether the button is enabled, cleaning whether a click leaves the menu open,
// and the event whether the sale icon shows.
TEST_F(EnclosureObjectLairModuleTest, TheBreedingButtonFollowsTheBuildingTheSlotAndTheEvent) {
    struct Case {
        const char* what;
        bool buildingReady;
        bool cleaning;
        bool event;
    };
    const Case cases[] = {
        {"ready", true, false, false},
        {"no building", false, false, false},
        {"the slot cleans", true, true, false},
        {"a breeding event", true, false, true},
    };
    for (const Case& c : cases) {
        breeding.buildingReady = c.buildingReady;
        breeding.event = c.event;
        // The slot exists in every row but nothing breeds in it. `breedable` and `freeSlot` keep
        // their default of false, so the enabled rows also show that the button does not depend on
        // them.
        Breeding(std::nullopt, c.cleaning);
        // Index 1 is the breeding button, behind the upgrade button. at() throws if the menu has
        // fewer entries.
        const ui::ContextMenuButtonConfig button = Lair().GetContextMenuButtonConfigs().at(1);
        EXPECT_EQ(button.Enabled, c.buildingReady) << c.what;
        EXPECT_EQ(button.CloseOnClick, !c.cleaning) << c.what;
        EXPECT_EQ(button.ShowSaleIcon, c.event) << c.what;
        EXPECT_EQ(button.TooltipText, "tt_context_menu_start_breeding") << c.what;
    }
}

// The flows are tried in the order of their precedence: a running breeding, then an enclosure that
// can breed with and without a free slot, and last one that cannot. The lists are not cleared
// between the steps, so the growing counts show which step opened a window.
TEST_F(EnclosureObjectLairModuleTest, TheBreedingButtonsFourFlows) {
    // A running breeding: its window.
    Breeding(3600);
    // `breedable` is still false here, yet the window is not marked impossible: a breeding under
    // way decides before that question is asked.
    Lair().OnShowBreedingWindow();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->Enclosure.lock(), enclosure);
    EXPECT_FALSE(actions[0]->IsImpossible);

    // Breedable with a free slot: the start popup.
    breeding.slot.reset();
    breeding.breedable = true;
    breeding.freeSlot = true;
    Lair().OnShowBreedingWindow();
    EXPECT_EQ(breeding.started, (std::vector<const world::GameEntity*>{enclosure.get()}));
    // The count is unchanged, so the start popup takes the place of the window.
    EXPECT_EQ(actions.size(), 1u);

    // Breedable with every slot busy: the no-slot popup, whose OK opens the window for no enclosure.
    breeding.freeSlot = false;
    Lair().OnShowBreedingWindow();
    ASSERT_EQ(popups.size(), 1u);
    auto& noSlot = static_cast<kernel::StandardNotificationData&>(*popups[0]);
    EXPECT_EQ(noSlot.Title, "breeding_impossible_no_slots_notification_title");
    EXPECT_EQ(noSlot.Text, "breeding_impossible_no_slots_notification_desc");
    // Stands in for the popup on screen. The button's handler gets the notification as its
    // argument, and the flag shows that it closes it.
    struct Closed : kernel::INotification {
        void Close() override { closed = true; }
        bool closed = false;
    } popup;
    ASSERT_EQ(noSlot.Config.NotificationButtons.size(), 1u);
    noSlot.Config.NotificationButtons[0].OnClick(popup);
    EXPECT_TRUE(popup.closed);
    ASSERT_EQ(actions.size(), 2u);
    // The action holds its enclosure weakly, and here it was given none, so the lock yields null.
    EXPECT_EQ(actions[1]->Enclosure.lock(), nullptr);
    EXPECT_FALSE(actions[1]->IsImpossible);

    // Not breedable: the window telling why.
    breeding.breedable = false;
    // There is still no free slot, but the answer is now the window for this enclosure: whether it
    // can breed at all is settled before the slots matter.
    Lair().OnShowBreedingWindow();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2]->Enclosure.lock(), enclosure);
    EXPECT_TRUE(actions[2]->IsImpossible);
}

} // namespace
} // namespace mirelon::features
