/*
 * Follows an enclosure's care, food and play needs from falling due to being met, with real
 * factories, modules and commands on a clock that stands still. Pen fills the fixture's record,
 * builds the enclosure and adds animals; the other helpers dereference that enclosure, so Pen
 * comes first. Tests then move a due time in the record, run the modules with Tick, and read the
 * result from the record, the pins, the animals' active needs and the list of announcements. Later
 * tests meet needs through commands, the offline staff and the footprint spawner, and the last
 * suite checks the choice of footprint cells without an enclosure.
 */
#include "features/enclosures/EnclosureNeedModule.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/FootPrints.h"
#include "features/enclosures/FootPrintsSpawner.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/MovementFakes.h"
#include "movement/agents/AgentModule.h"
#include "park/PaymentFakes.h"
#include "park/factories/FactoryRig.h"
#include "park/offline/OfflineStaffWork.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/PinMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using park::AnimalNeedType;
using world::Cell;

// Whole seconds since 1970. Due times are set relative to this moment, so the results do not
// depend on the day the tests run.
constexpr std::int64_t kNow = 1'767'225'600;

class ShownPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig& pin) const override { return Shown(pin.PinType); }
    void ShowPin(world::PinConfig& pin) override {
        // Pins are remembered by type alone: showing one twice leaves one entry, and hiding it
        // takes the type away for whichever pin it was.
        if (!Shown(pin.PinType)) {
            shown.push_back(pin.PinType);
        }
    }
    void HidePin(world::PinConfig& pin) override { std::erase(shown, pin.PinType); }
    void RefreshPinComponent(world::GameEntity&) override {}
    bool Shown(const std::string& type) const {
        return std::find(shown.begin(), shown.end(), type) != shown.end();
    }
    std::vector<std::string> shown;
};

// Offers neither a focus point nor an actor. Whether an animal counts as ready is decided by its
// agent's controller, as AddAnimal sets it up.
class StillView : public world::IGameEntityView {
public:
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};

// Meets every need it is offered, or only counts the offers.
class Handler : public IEnclosureNeedHandler {
public:
    explicit Handler(bool meets) : meets(meets) {}
    bool HandleEnclosureNeed(EnclosureNeedModule& module) override {
        ++offers;
        if (meets) {
            // Resets the need before answering true, so by the time the module reads the answer
            // its next due time is already set.
            module.ResetNeed();
        }
        return meets;
    }
    bool meets;
    int offers = 0;
};

class XpHolder : public IEnclosureNeedXpHolder {
public:
    XpHolder(AnimalNeedType type, std::int32_t xp) : type(type), xp(xp) {}
    AnimalNeedType NeedType() const override { return type; }
    std::int32_t Xp() const override { return xp; }
    world::PinConfig& XpPin() override { return pin; }
    // Moves the whole amount to collected and leaves 0, so collecting twice adds nothing the
    // second time.
    void CollectXp() override {
        collected += xp;
        xp = 0;
    }
    // Counts the calls, which lets a test show that a holder was not touched at all.
    void UpdatePins() override { ++updates; }
    AnimalNeedType type;
    std::int32_t xp;
    world::PinConfig pin{"XP_PIN", world::PinBaseType::CollectXpPin};
    std::int32_t collected = 0;
    int updates = 0;
};

// The native bonuses are fixed at 0, so a change in the XP comes from the need itself or from the
// premium percentage a test sets.
struct NeedXpBonuses : INeedXpBonuses {
    std::int32_t GetAnimalNeedBonusXp(std::int32_t, const park::VOAnimalTemplate&,
                                      AnimalNeedType) const override {
        return 0;
    }
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate&, AnimalNeedType) const override {
        return 0;
    }
    // Empty means that there is no premium bonus, which is where each test starts.
    std::optional<std::int32_t> PremiumNeedXpPercent(const std::string&) const override { return premium; }
    void ShowPremiumNeedXpEffect(std::int32_t, const std::string& source, Cell, float,
                                 float offsetY) override {
        // The height offset is cut to a whole number so that it can be compared as text, as in
        // "xp_bonus_animal_need_care 30".
        effects.push_back(source + " " + std::to_string(static_cast<int>(offsetY)));
    }
    std::optional<std::int32_t> premium;
    std::vector<std::string> effects;
};

struct XpGrants : INeedXpGrant {
    void GrantXp(std::int32_t amount, std::optional<world::Vector3> position, bool playEffect) override {
        // Notes whether a position was given, not which one; that is enough to tell the two ways
        // of granting XP apart.
        grants.push_back({amount, position.has_value(), playEffect});
    }
    struct Grant {
        std::int32_t amount;
        bool positioned;
        bool effect;
    };
    std::vector<Grant> grants;
};

// A 10 x 10 "grass" pen of the own park made by the park's factory with this area's providers,
// with trex animals whose views are ready. The clock is the test's.
class EnclosureNeedTest : public ::testing::Test {
public:
    EnclosureNeedTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 1;
        trex.MaxMates = 10;
        // Each entry holds the need, the seconds until it is due again and the XP per animal: care
        // returns after 600 s and gives 15 XP, food after 900 s and gives 10.
        trex.NeedsInfo = {{AnimalNeedType::Care, 600, 15, ""},
                          {AnimalNeedType::Food, 900, 10, ""},
                          {AnimalNeedType::Play, 1200, 20, "toy_ball"}};
        // A copy with another id and no needs, so the missing needs are all that sets the two
        // species apart in a test.
        bare = trex;
        bare.Id = "animal_bare";
        bare.NeedsInfo.clear();
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        animals.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{trex, bare});
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("animal_trex", 1, 1));
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("animal_bare", 1, 1));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<INeedXpGrant>(&grants);
        locator.Provide<INeedXpBonuses>(&bonuses);
        batches.Initialize();
        // Looked up by the buy option's name. The 4 for feeding is the amount that leaves the
        // funds in the acceleration test.
        wallet.hourPrices = {
            {"accelerate_cleaning_base", 3}, {"accelerate_feeding_base", 4}, {"accelerate_playing_base", 5}};
        changes =
            rig.bus.Subscribe<EnclosureNeedChangedMessage>([this](const EnclosureNeedChangedMessage& m) {
                // Turns each announcement into a short text with the need's number, care being 0
                // and food 1: "on 0", or "off 0 silent" for a silent one.
                seen.push_back(std::string(m.NeedActive ? "on " : "off ") +
                               std::to_string(static_cast<int>(m.NeedType)) + (m.Silent ? " silent" : ""));
            });
    }

    // Lists the services itself instead of taking those of the rig, so that pins go to this
    // fixture's ShownPins. It is called from the initialisers of both factories, so rig, pins and
    // providers must be declared above them.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        return services;
    }

    // Due times: care in 0.9 s, food and play an hour away.
    world::GameEntityPtr Pen(int trexCount, const std::string& species = "animal_trex") {
        // May be called again in the same test: the record is filled anew and enclosure points to
        // the new pen, while nothing takes the earlier one out of the entity manager.
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId("e1");
        record.CellX = 20;
        record.CellY = 30;
        // Ample for each test: an animal needs a space of 1, and the species allows 10 mates.
        record.Space = 100;
        record.IsConnectedToEntrance = true;
        // 900 ms ahead, which already counts as due, so the first Tick announces care and nothing
        // else.
        record.CareTime = kernel::EpochTime::FromMilliSeconds(kNow * 1000.0 + 900);
        record.FoodTime = kernel::EpochTime(kNow + 3600);
        record.PlayTime = kernel::EpochTime(kNow + 3600);
        enclosure = enclosures.CreateEntity(record, {});
        // The pen joins the park and gets its view before animals are added, since AddAnimal
        // registers them in this pen's container.
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        enclosure->SetEntityComponent(&view);
        for (int i = 0; i < trexCount; ++i) {
            AddAnimal(species);
        }
        return enclosure;
    }
    // With ready set to false, the agent gets no controller; all other steps are the same, so the
    // controller alone makes the difference.
    world::GameEntityPtr AddAnimal(const std::string& species, bool ready = true) {
        // Allocated on its own, so data stays valid when the vector grows with the next animal.
        auto& data = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        // The size is read after the new record was added, so the ids start at "a1" and stay
        // different across pens.
        data.InstanceId = kernel::MongoId("a" + std::to_string(animalRecords.size()));
        data.animal_id = species;
        // Inside the pen, which covers x from 20 to 29 and y from 30 to 39.
        data.CellX = 25;
        data.CellY = 35;
        data.EnclosureInstanceId = "e1";
        data.Gender = "male";
        world::GameEntityPtr animal = animals.CreateEntity(data, {});
        rig.parks.own->EntityManager().AddEntity(animal, false);
        auto agent = std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
        // Stored even if the agent does not get it. The owning list sits first in the fixture and
        // is therefore destroyed last.
        controllers.push_back(std::make_unique<testing::FakeActorController>());
        if (ready) {
            agent->Controller(controllers.back().get());
        }
        animal->AddModule(agent);
        animal->SetEntityComponent(&view);
        // Registered last, when agent and view are in place, so the container never holds an
        // animal that is still being put together.
        Container().RegisterContainedEntity(animal);
        return animal;
    }
    EnclosureContainerModule& Container() { return *enclosure->GetModule<EnclosureContainerModule>(); }
    template <class T> T& Need() { return *enclosure->GetModule<T>(); }
    EnclosureDataProvider& Data() { return *enclosure->GetModule<EnclosureDataProvider>(); }
    // Updates each need module once, in module order, without running a frame. Work put off to the
    // end of a frame needs Frames as well.
    void Tick() {
        for (EnclosureNeedModule* need : enclosure->GetModules<EnclosureNeedModule>()) {
            need->UpdateSimulation();
        }
    }
    bool AnyAnimalSad(AnimalNeedType type) {
        for (AnimalDataProvider* animal : Container().GetContainedModules<AnimalDataProvider>()) {
            const auto it = animal->ActiveNeeds().find(type);
            // A need can be listed with the value false once it has been met, so finding the key
            // is not enough.
            if (it != animal->ActiveNeeds().end() && it->second) {
                return true;
            }
        }
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // One step is a thirtieth of a second of frame time; the fixture's clock does not move
            // with it.
            loop.Step(1.0f / 30.0f);
        }
    }

    // Outlive the animals, whose agents let go of them when they go.
    std::vector<std::unique_ptr<testing::FakeActorController>> controllers;
    // The order of the members below carries the setup: the batch manager needs the bus and the
    // service, the routines need the loop, and both factories need providers and pins.
    testing::FactoryRig rig;
    ShownPins pins;
    StillView view;
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    testing::Wallet wallet;
    XpGrants grants;
    NeedXpBonuses bonuses;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    std::chrono::milliseconds offset{0};
    // Stands at kNow while offset is 0, so a need falls due because a test moves its due time, not
    // because time passes.
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(kNow) + offset; },
                            [] { return kernel::TimeSpan{}; }};
    KindDataProviders providers{
        kernel::Later<kernel::DateUtils>(clock),       [] { return 0.5f; }, {}, {}, {}, {}, {},
        kernel::Later<platform::RoutineHost>(routines)};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate trex, bare;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::VOEnclosure record;
    world::GameEntityPtr enclosure;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    kernel::MessageSubscriptionToken changes;
    std::vector<std::string> seen;
};

// Tick walks the modules in this same order, so it reaches care before food when both are due.
TEST_F(EnclosureNeedTest, TheOwnParkGetsCareFeedAndPlayModulesInThatOrder) {
    Pen(1);
    std::vector<AnimalNeedType> order;
    for (EnclosureNeedModule* need : enclosure->GetModules<EnclosureNeedModule>()) {
        order.push_back(need->NeedType());
    }
    EXPECT_EQ(order, (std::vector{AnimalNeedType::Care, AnimalNeedType::Food, AnimalNeedType::Play}));
    EXPECT_EQ(Need<EnclosureCareModule>().NeedPinConfig().PinType, "NeedPinCare");
    EXPECT_EQ(Need<EnclosureCareModule>().NeedPinConfig().IconName, "clean_enclosure_2");
    // The click does not remove the pin by itself; the module takes it away when the need turns
    // out not to be due, as the test of the pin clicks shows.
    EXPECT_FALSE(Need<EnclosureCareModule>().NeedPinConfig().RemoveOnClick);
    EXPECT_EQ(Need<EnclosureFeedModule>().NeedPinConfig().IconName, "icon_need_food");
    EXPECT_EQ(Need<EnclosurePlayModule>().NeedPinConfig().Depth, 2);
}

// Due once less than one whole second remains: 0.9 s is due, 1.0 s is not.
TEST_F(EnclosureNeedTest, ANeedFallsDueBelowOneSecondAndIsAnnouncedOnce) {
    Pen(2);
    EnclosureCareModule& care = Need<EnclosureCareModule>();
    // Exactly one second ahead, the nearest whole second that must not count as due yet.
    record.CareTime = kernel::EpochTime(kNow + 1);
    EXPECT_FALSE(care.HasNeed());
    Tick();
    EXPECT_FALSE(care.NeedActive());
    // Puts back the 0.9 s that Pen had set, now as the case that is due.
    record.CareTime = kernel::EpochTime::FromMilliSeconds(kNow * 1000.0 + 900);
    EXPECT_TRUE(care.HasNeed());
    Tick();
    // The second update finds the need already active and must not announce it again; seen has one
    // entry below.
    Tick();
    EXPECT_TRUE(care.NeedActive());
    EXPECT_TRUE(pins.Shown("NeedPinCare"));
    EXPECT_TRUE(AnyAnimalSad(AnimalNeedType::Care));
    EXPECT_EQ(seen, std::vector<std::string>{"on 0"});
    // Five footprints for two animals.
    EXPECT_EQ(care.SpawnedFootPrints, 5);
    EXPECT_EQ(care.SpawnedFootPrintCells.size(), 5u);
    EXPECT_EQ(care.RemovedFootPrints, 0);
}

// Care is due in each case, since Pen sets it so, yet neither pin nor announcement may appear.
// Only with uncollected XP do the animals show the need all the same.
TEST_F(EnclosureNeedTest, ADueNeedIsHeldBackWithoutReadyViewsAnimalsOrWhenAnObjectMeetsIt) {
    struct Case {
        const char* name;
        // Run after the pen has been built without animals and before the modules are updated.
        std::function<void(EnclosureNeedTest&)> arrange;
        bool sad;
    };
    const std::vector<Case> cases{
        {"no animals", [](EnclosureNeedTest&) {}, false},
        {"an animal without a ready view", [](EnclosureNeedTest& t) { t.AddAnimal("animal_trex", false); },
         false},
        {"a handler meets it",
         [](EnclosureNeedTest& t) {
             // The handler sits on the animal, which is one of the contained entities the need is
             // offered to.
             t.AddAnimal("animal_trex");
             t.Container().ContainedEntities().front()->AddModule(std::make_shared<Handler>(true));
         },
         false},
        {"uncollected XP of the same need",
         [](EnclosureNeedTest& t) {
             t.AddAnimal("animal_trex");
             t.Container().ContainedEntities().front()->AddModule(
                 std::make_shared<XpHolder>(AnimalNeedType::Care, 7));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists last for the whole test, so what an earlier case left there would count
        // against this one.
        seen.clear();
        pins.shown.clear();
        Pen(0);
        c.arrange(*this);
        Tick();
        EXPECT_FALSE(Need<EnclosureCareModule>().NeedActive());
        EXPECT_FALSE(pins.Shown("NeedPinCare"));
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(AnyAnimalSad(AnimalNeedType::Care), c.sad);
    }
}

TEST_F(EnclosureNeedTest, ResetSchedulesFromTheSpeciesCalmsTheAnimalsAndAlwaysDespawnsFootprints) {
    Pen(2);
    std::vector<world::GameEntity*> despawned;
    auto token = rig.bus.Subscribe<DespawnFootPrintsMessage>(
        [&](const DespawnFootPrintsMessage& m) { despawned.push_back(m.Entity.get()); });
    // No Tick has run, so the need is due but not active. The despawn message goes out even so,
    // while no "off" is announced.
    Need<EnclosureCareModule>().ResetNeed();
    EXPECT_EQ(despawned, std::vector<world::GameEntity*>{enclosure.get()});
    // Counted from now and not from the old due time, which was 0.9 s later.
    EXPECT_EQ(record.CareTime->ToLong(), kNow + 600);

    Tick();
    EXPECT_TRUE(seen.empty());
    // Due at this very moment. Care was moved 600 s away above, so food is the one need the next
    // Tick finds.
    record.FoodTime = kernel::EpochTime(kNow);
    Tick();
    EXPECT_TRUE(AnyAnimalSad(AnimalNeedType::Food));
    Need<EnclosureFeedModule>().ResetNeed();
    EXPECT_FALSE(AnyAnimalSad(AnimalNeedType::Food));
    EXPECT_FALSE(pins.Shown("NeedPinFood"));
    EXPECT_EQ(record.FoodTime->ToLong(), kNow + 900);
    // This time the need had been announced before the reset, so the reset announces its end as
    // well.
    EXPECT_EQ(seen, (std::vector<std::string>{"on 1", "off 1"}));
}

TEST_F(EnclosureNeedTest, ASpeciesWithoutTheNeedLeavesTheDueTimeButStillCalms) {
    Pen(1, "animal_bare");
    // Kept in the clock's own ticks: ToLong gives whole seconds and could hide a change in the 900
    // ms.
    const std::int64_t before = record.CareTime->DateTime().time_since_epoch().count();
    Tick();
    EXPECT_TRUE(Need<EnclosureCareModule>().NeedActive());
    Need<EnclosureCareModule>().ResetNeed();
    EXPECT_EQ(record.CareTime->DateTime().time_since_epoch().count(), before);
    // The species gives no new interval, so the due time stands and just the active state ends.
    EXPECT_FALSE(Need<EnclosureCareModule>().NeedActive());
}

TEST_F(EnclosureNeedTest, SiblingsAreReEvaluatedTwoFrameEndsAfterAChange) {
    Pen(1);
    record.FoodTime = kernel::EpochTime(kNow);
    // Updates care alone. Food is due as well, but it has to be found by the check that care's
    // change sets off two frame ends later.
    Need<EnclosureCareModule>().UpdateSimulation();
    EXPECT_EQ(seen, std::vector<std::string>{"on 0"});
    // After one frame nothing more may have happened; the second frame brings "on 1".
    Frames(1);
    EXPECT_EQ(seen.size(), 1u);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"on 0", "on 1"}));
}

TEST_F(EnclosureNeedTest, AReturnFromAFriendTurnsTheNeedOffSilentlyAndTheNextTickBackOn) {
    Pen(1);
    Tick();
    const kernel::MessageSender sender{this};
    // Two messages, with the flag false and then true, lead to a single silent "off".
    rig.bus.Publish(kernel::HideLoadingScreenMessage(sender, false));
    rig.bus.Publish(kernel::HideLoadingScreenMessage(sender, true));
    // The due time was not touched, so this update finds the need still due and announces it
    // again, no longer silently.
    Tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"on 0", "off 0 silent", "on 0"}));
}

TEST_F(EnclosureNeedTest, PinClicksOpenTheDuePanelAndEachModuleHidesAllPins) {
    Pen(1);
    Tick();
    int hideAll = 0;
    std::vector<std::string> panels;
    auto hide =
        rig.bus.Subscribe<world::HideAllPinsMessage>([&](const world::HideAllPinsMessage&) { ++hideAll; });
    auto care = rig.bus.Subscribe<kernel::ToggleCareInterfaceMessage>(
        [&](const kernel::ToggleCareInterfaceMessage& m) {
            panels.push_back(m.Show() ? "care" : "care off");
        });
    auto play = rig.bus.Subscribe<kernel::TogglePlayInterfaceMessage>(
        [&](const kernel::TogglePlayInterfaceMessage& m) {
            panels.push_back(m.Show() ? "play" : "play off");
        });
    // Sent through the pin module, from where the click reaches all three need modules.
    enclosure->GetModule<world::PinModule>()->PinClicked(Need<EnclosureCareModule>().NeedPinConfig());
    // One click makes three messages, one from each of the care, food and play modules.
    EXPECT_EQ(hideAll, 3);
    // The play need is not due: its pin goes, no panel opens.
    enclosure->GetModule<world::PinModule>()->PinClicked(Need<EnclosurePlayModule>().NeedPinConfig());
    EXPECT_EQ(panels, std::vector<std::string>{"care"});
    EXPECT_FALSE(pins.Shown("NeedPinPlay"));
}

TEST_F(EnclosureNeedTest, OneClickOnTheStackedXpPinCollectsEveryHolder) {
    Pen(1);
    auto first = std::make_shared<XpHolder>(AnimalNeedType::Food, 4);
    auto second = std::make_shared<XpHolder>(AnimalNeedType::Play, 6);
    auto empty = std::make_shared<XpHolder>(AnimalNeedType::Care, 0);
    // The holder with nothing to collect is added first, so the collection must pass over it and
    // go on to the others.
    Container().ContainedEntities().front()->AddModule(empty);
    Container().ContainedEntities().front()->AddModule(first);
    Container().ContainedEntities().front()->AddModule(second);
    // The care module handles a click on a food pin and still collects for food and play: the
    // holder's XP counts here, not the module's own need.
    Need<EnclosureCareModule>().CommitPinAction(first->XpPin());
    EXPECT_EQ(first->collected, 4);
    EXPECT_EQ(second->collected, 6);
    // No call to UpdatePins shows that a holder with 0 XP is left alone.
    EXPECT_EQ(empty->updates, 0);
}

TEST_F(EnclosureNeedTest, TheAddAnimalPinOpensTheShopOnTheEnclosuresAnimalsWithoutAStoredOne) {
    Pen(0);
    std::vector<std::string> windows;
    std::shared_ptr<kernel::BaseWindowAction> action;
    auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        windows.push_back(m.WindowType);
        // The message is just borrowed for the length of this call, so the shared pointer is
        // copied to keep the action for the checks below.
        action = m.TypedWindowAction;
    });
    Container().CommitPinAction(Container().AddDinoPin());
    EXPECT_EQ(windows, std::vector<std::string>{"ShopWindow"});
    // The message carries the base type. The cast gives null for another kind of action, and the
    // assertion stops the test before it is used.
    const auto* shop = dynamic_cast<const ShopWindowAction*>(action.get());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->UseCategories);
    EXPECT_FALSE(pins.Shown(Container().AddDinoPin().PinType));
}

// The catch-up's zookeeper: one employee for the whole park.
struct ZooPark : park::IOfflineWorkplace, park::IOfflineEmployees {
    // Gives out the address of keeper, so the struct has to outlive the work done with it.
    std::vector<park::OfflineWorker> Staff() override { return {{park::EmployeeType::Zookeeper, &keeper}}; }
    std::vector<park::IOfflineWasteBin*> WasteBins() override { return {}; }
    std::vector<park::OfflinePlant> Plants() override { return {}; }
    std::vector<park::IOfflineEnclosure*> Enclosures() override { return enclosures; }
    void CalcRequiredGarbagemenCount(std::int32_t&, std::int32_t&, std::int32_t) override {}
    std::int32_t CalcRequiredGardenersCount() override { return 0; }
    std::int32_t CalcRequiredZookeepersCount() override { return 1; }
    void UpdateWorkLog(park::VOEmployee&, park::EmployeeWorkType type, std::int32_t xp,
                       std::int32_t) override {
        // Writes the kind of work as a number, followed by its XP, to be compared as one text.
        log.push_back(std::to_string(static_cast<int>(type)) + " " + std::to_string(xp));
    }
    // The record that the list from Staff points to.
    park::VOEmployee keeper;
    std::vector<park::IOfflineEnclosure*> enclosures;
    std::vector<std::string> log;
};

TEST_F(EnclosureNeedTest, TheOfflineZookeeperMeetsTheDueNeedsThroughTheModules) {
    Pen(2);
    Tick();
    // The need must be active beforehand, or finding it inactive afterwards would say nothing.
    ASSERT_TRUE(Need<EnclosureCareModule>().NeedActive());
    ZooPark zoo;
    zoo.enclosures = {&Container()};
    // The same object is passed twice, once as the workplace and once as the source of employees,
    // so both sides see one state.
    park::OfflineStaffWork(zoo, zoo, clock, 600, 0, 0).Zookeepers();
    EXPECT_FALSE(Need<EnclosureCareModule>().NeedActive());
    // The work goes through the module's reset, so the next time is counted from now: 600 s for
    // care.
    EXPECT_EQ(record.CareTime->ToLong(), kNow + 600);
    // Only cleaning was due: one occurrence for two animals of 15 XP.
    EXPECT_EQ(zoo.log, std::vector<std::string>{"4 30"});
    // An hour ahead and not due, so the offline work leaves it as Pen set it.
    EXPECT_EQ(record.FoodTime->ToLong(), kNow + 3600);
}

// Commands

TEST_F(EnclosureNeedTest, NeedXpAddsNativeAndPremiumBonusesFromTheSameSum) {
    Pen(3);
    // Feeding starts from a due need; afterwards its time has moved on by the species' 900 s.
    record.FoodTime = kernel::EpochTime(kNow);
    auto feed = std::make_shared<FeedEnclosureRequest>(
        std::make_unique<server::VOPrice>(0, server::Currency::Default), Data(), FoodType::Premium);
    wallet.ExecuteRequest(*feed);
    // Three animals with 10 XP each make 30, and premium food brings three times that. No
    // percentage is set yet and the native bonus is 0, so 90 is the whole gain.
    EXPECT_EQ(feed->XpGain(), 90);
    ASSERT_EQ(grants.grants.size(), 1u);
    EXPECT_TRUE(grants.grants[0].effect);
    // Plain feeding grants its XP without a place on the map, unlike the acceleration tested
    // below.
    EXPECT_FALSE(grants.grants[0].positioned);
    // The data for the server has to name the same amount that was granted here.
    EXPECT_EQ(feed->TransferData().value("client_xp", 0), 90);
    EXPECT_EQ(feed->TransferData().value("food_type", ""), "premium");
    EXPECT_EQ(feed->TransferData().value("instance_id", ""), "e1");
    EXPECT_EQ(record.FoodTime->ToLong(), kNow + 900);

    // Cleaning: B = 45 from three animals of Xp 15, premium 20 %: 45 + 9.
    bonuses.premium = 20;
    // A second command on the same pen, so the percentage set above applies to cleaning and not to
    // the feeding that came before.
    auto clean = std::make_shared<EnclosureCareCommand>(Data());
    ASSERT_TRUE(clean->Execute().Ok());
    EXPECT_EQ(clean->XpGain(), 54);
    EXPECT_EQ(bonuses.effects, std::vector<std::string>{"xp_bonus_animal_need_care 30"});
}

TEST_F(EnclosureNeedTest, CleaningIsSentAtOnceWhileFeedingAndPlayingWait) {
    Pen(1);
    auto clean = std::make_shared<EnclosureCareCommand>(Data());
    ASSERT_TRUE(clean->Execute().Ok());
    // The batch has left without a frame or a further command, and the assertion guards the index
    // used next.
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads[0].value("command_name", ""), "cleanEnclosure");
    // The fallback of -1 cannot be taken for a real amount, so a missing field would be noticed.
    // One animal gives 15.
    EXPECT_EQ(service.sent[0].payloads[0].value("client_xp", -1), 15);
    std::vector<std::string> closed;
    auto play = rig.bus.Subscribe<kernel::TogglePlayInterfaceMessage>(
        [&](const kernel::TogglePlayInterfaceMessage& m) { closed.push_back(m.Show() ? "open" : "closed"); });
    auto played = std::make_shared<EnclosurePlayCommand>(Data());
    ASSERT_TRUE(played->Execute().Ok());
    // Still the one batch from cleaning: the play command succeeded, but it waits to be sent with
    // others.
    EXPECT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(played->GetBatchType(), server::AbstractCommand::BatchType::Lazy);
    // The play command closes its panel itself, and does so once.
    EXPECT_EQ(closed, std::vector<std::string>{"closed"});
}

TEST_F(EnclosureNeedTest, ACommandForAnEnclosureWithoutAnimalsIsRefusedBeforePaymentAndClosesThePanel) {
    Pen(0);
    std::vector<bool> feedPanel;
    auto token = rig.bus.Subscribe<kernel::ToggleFeedInterfaceMessage>(
        [&](const kernel::ToggleFeedInterfaceMessage& m) { feedPanel.push_back(m.Visible()); });
    // Read before the request, so that a payment taken in spite of the refusal would show.
    const std::int64_t funds = wallet.funds;
    auto request = std::make_shared<AccelerateEnclosureFeedRequest>(Need<EnclosureFeedModule>());
    wallet.ExecuteRequest(*request);
    EXPECT_FALSE(request->Executed());
    EXPECT_EQ(wallet.funds, funds);
    // The refused request sends a single message, which hides the feeding panel.
    EXPECT_EQ(feedPanel, std::vector<bool>{false});
    auto clean = std::make_shared<EnclosureCareCommand>(Data());
    // The care command checks for animals in the same way and leaves nothing for the server.
    EXPECT_FALSE(clean->Execute().Ok());
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(EnclosureNeedTest, AccelerationsPayTheBuyOptionAndGrantPlainXpForEveryAnimal) {
    Pen(5);
    record.FoodTime = kernel::EpochTime(kNow);
    const std::int64_t funds = wallet.funds;
    auto request = std::make_shared<AccelerateEnclosureFeedRequest>(Need<EnclosureFeedModule>());
    wallet.ExecuteRequest(*request);
    // The 4 is the price listed for feeding in the fixture. It is not multiplied by the five
    // animals.
    EXPECT_EQ(wallet.funds, funds - 4);
    // Five animals with 10 XP each, times 3, the same factor as for premium food: 150.
    EXPECT_EQ(request->XpGain(), 5 * 3 * 10);
    ASSERT_EQ(grants.grants.size(), 1u);
    // Accelerating grants the XP at a place on the map.
    EXPECT_TRUE(grants.grants[0].positioned);
    EXPECT_EQ(record.FoodTime->ToLong(), kNow + 900);
    EXPECT_EQ(request->TransferData().value("command_name", ""), "accelerateFeeding");
    EXPECT_TRUE(request->TransferData().contains("price_payed"));
}

// Footprints

// The scene side: the enclosure's spawner makes what the care module asks for, wiping counts only
// while the panel is shown, a respawn brings wiped ones back, and the reset takes them all away.
TEST_F(EnclosureNeedTest, TheSpawnerShowsWipesRespawnsAndClearsTheFootprints) {
    platform::SceneGraph graph(loop);
    // The template must be known to the scene before the spawner is asked for a footprint.
    RegisterFootPrintTemplate(graph);
    // Stands for the sender of the messages; what it holds is not used.
    const auto sender = std::make_shared<int>(0);
    Pen(2);
    platform::SceneObject& object = graph.CreateObject("Enclosure");
    // The entity is set before the spawner is added, so the spawner can find its enclosure when it
    // starts.
    object.AddComponent<world::GameEntityComponent>().SetGameEntity(enclosure);
    auto& spawner = object.AddComponent<FootPrintsSpawner>();
    Frames(1); // the spawner starts and subscribes
    EnclosureCareModule& care = Need<EnclosureCareModule>();
    // Has to follow the spawner's first frame, because a request published earlier would find no
    // subscriber.
    Tick();
    ASSERT_TRUE(care.NeedActive());
    ASSERT_EQ(spawner.SpawnedFootPrints().size(), 5u);
    // Both lists are in the same order, so one index names a cell and its footprint. The cell's y
    // is the scene's z, while the scene's y is the height.
    for (std::size_t i = 0; i < care.SpawnedFootPrintCells.size(); ++i) {
        const platform::SceneObject& footPrint = *spawner.SpawnedFootPrints()[i];
        const world::Cell cell = care.SpawnedFootPrintCells[i];
        EXPECT_EQ(footPrint.LocalPosition().x, static_cast<float>(cell.X())) << i;
        EXPECT_EQ(footPrint.LocalPosition().z, static_cast<float>(cell.Y())) << i;
        EXPECT_FLOAT_EQ(footPrint.LocalPosition().y, 0.06f) << "not a water enclosure";
    }
    auto wipe = [&](std::size_t i) {
        platform::PointerEventData pointer;
        // Acts like a pointer dragged across the footprint, without a real input event.
        spawner.SpawnedFootPrints()[i]->GetComponent<FootPrintComponent>()->OnDragOver(pointer);
    };
    const FootPrintComponent& first = *spawner.SpawnedFootPrints()[0]->GetComponent<FootPrintComponent>();
    EXPECT_EQ(first.Icon(), "footprint_1") << "the species has no picture of its own";
    EXPECT_FLOAT_EQ(first.Owner().LocalScale().x, 0.65f);

    // A first attempt while the panel is closed; it must neither count nor hide anything.
    wipe(0);
    EXPECT_EQ(care.RemovedFootPrints, 0) << "no panel shown: nothing is wiped";
    EXPECT_TRUE(spawner.SpawnedFootPrints()[0]->ActiveSelf());
    // Set by hand to stand for the open care panel, the state in which wiping counts.
    care.IsHandlingNeed = true;
    // Index 0 is wiped again. As its first attempt did not count, the total becomes 3 and not 4.
    for (std::size_t i = 0; i < 3; ++i) {
        wipe(i);
    }
    EXPECT_EQ(care.RemovedFootPrints, 3);
    EXPECT_FALSE(spawner.SpawnedFootPrints()[2]->ActiveSelf());

    // A respawn for no enclosure is not this one's; this one's brings all five back.
    rig.bus.Publish(world::RespawnFootPrintsMessage(sender, nullptr));
    // Still hidden, so the message without an enclosure was ignored.
    EXPECT_FALSE(spawner.SpawnedFootPrints()[2]->ActiveSelf());
    rig.bus.Publish(world::RespawnFootPrintsMessage(sender, enclosure));
    ASSERT_EQ(spawner.SpawnedFootPrints().size(), 5u);
    for (const platform::SceneObject* footPrint : spawner.SpawnedFootPrints()) {
        EXPECT_TRUE(footPrint->ActiveSelf());
    }
    EXPECT_EQ(care.RemovedFootPrints, 3) << "a respawn keeps the count";

    // Ends the need through the module. Its despawn message makes the spawner give up all
    // footprints, shown or wiped.
    care.ResetNeed(nullptr);
    EXPECT_TRUE(spawner.SpawnedFootPrints().empty());
}

// Cells are taken from the end of the list, and one that shares a side with a cell already taken
// is passed over. If too few are left, the front of the list helps out.
TEST(FootPrintCellsTest, TakeNotClutteredCellsTakesFromTheBackAvoidingSideNeighbours) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        std::int32_t amount;
        std::vector<Cell> expected;
    };
    const auto c = [](int x, int y) { return Cell::GetCell(x, y); };
    // In the second case (9,9) is taken first, (9,8) touches its side and is skipped, and (4,4) is
    // free. With duplicates, the second (3,3) counts as a neighbour of the first, so the fallback
    // supplies it and the amount is still reached.
    const std::vector<Case> cases{
        {"from the back", {c(0, 0), c(5, 5), c(9, 9)}, 2, {c(9, 9), c(5, 5)}},
        {"a side neighbour is passed over", {c(0, 0), c(4, 4), c(9, 8), c(9, 9)}, 2, {c(9, 9), c(4, 4)}},
        {"corner neighbours may both be taken", {c(0, 0), c(1, 1)}, 2, {c(1, 1), c(0, 0)}},
        {"none qualifies: the first is taken", {c(1, 0), c(0, 0), c(0, 1)}, 2, {c(0, 1), c(1, 0)}},
        {"duplicates: the same cell is a neighbour", {c(3, 3), c(3, 3)}, 2, {c(3, 3), c(3, 3)}},
        {"amount below 1", {c(0, 0)}, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The function gets a copy that it may change, since the table is constant.
        std::vector<Cell> cells = k.cells;
        EXPECT_EQ(TakeNotClutteredCells(k.amount, cells), k.expected);
    }
}

TEST(FootPrintCellsTest, ChoicesAreSpreadOutAndACrowdedEnclosureStillGetsItsCount) {
    std::vector<Cell> inner;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            inner.push_back(Cell::GetCell(x, y));
        }
    }
    int draws = 0;
    // Replaces chance by a fixed series: for 64 cells it gives 0, 7, 14 and so on. The counter
    // runs on through all calls in this test, and n must not be 0, as it is the divisor.
    const FootPrintDraw draw = [&](std::int32_t n) { return (draws++ * 7) % n; };
    for (const std::int32_t target : {5, 8}) {
        // Here each inner cell is also a candidate, so 64 cells leave ample room for 5 or 8 that
        // do not touch.
        const std::vector<Cell> chosen = ChooseFootPrintCells(inner, inner, target, draw);
        ASSERT_EQ(static_cast<std::int32_t>(chosen.size()), target);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a cell with itself.
            for (std::size_t j = i + 1; j < chosen.size(); ++j) {
                EXPECT_FALSE(chosen[i].IsNeighbour(chosen[j])) << i << " " << j;
            }
        }
    }
    // Two candidates only: the rest come from any inner cell.
    const std::vector<Cell> crowded =
        ChooseFootPrintCells({Cell::GetCell(2, 2), Cell::GetCell(5, 5)}, inner, 6, draw);
    // Two candidates cannot supply six, so the count is kept at the cost of the spacing, which is
    // not checked here.
    EXPECT_EQ(crowded.size(), 6u);
    // With no cells at all the result is empty, and draw must not be called, as it would divide by
    // 0.
    EXPECT_TRUE(ChooseFootPrintCells({}, {}, 5, draw).empty());
}

} // namespace
} // namespace mirelon::features
