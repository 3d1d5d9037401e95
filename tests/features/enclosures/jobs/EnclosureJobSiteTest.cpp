/*
 * Runs the job site that the park's factory puts on an enclosure and checks which jobs it offers,
 * where it sends a worker and what its care job does. The fixture builds a pen with real
 * factories, then swaps the pen's need modules for three fakes whose flags the tests set by hand.
 * Work reaches a recording log found through the service locator, and interface messages on the
 * bus are written down as short words. A test fills the pen through AddAnimal and AddWater, asks
 * the job site, and compares the recorded strings in order.
 */
#include "features/enclosures/jobs/EnclosureJobSite.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/values/DateUtils.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/IJobSite.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IPinUIRenderManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using park::AnimalNeedType;

// The frozen present in Unix seconds. The fixture's clock answers this on every call, so nothing
// in these tests depends on when they run.
constexpr std::int64_t kNow = 1'767'225'600;

class NoPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig&) const override { return false; }
    void ShowPin(world::PinConfig&) override {}
    void HidePin(world::PinConfig&) override {}
    void RefreshPinComponent(world::GameEntity&) override {}
};

// The movement layer's wrapping is not under test here.
class NoJobProviders : public park::IJobSiteModules {
public:
    // Returning an empty list means that no wrapping modules come from this seam. The call is
    // const in the interface, so the two lists it records into have to be mutable. Entries at the
    // same index in both lists belong to the same call.
    std::vector<std::shared_ptr<world::EntityModule>>
    MakeRangedJobProvider(park::IJobSite& site, std::int32_t range) const override {
        wrapped.push_back(&site);
        ranges.push_back(range);
        return {};
    }
    mutable std::vector<park::IJobSite*> wrapped;
    mutable std::vector<std::int32_t> ranges;
};

// A need driven by one flag. HasNeed and NeedActive both answer from `active`, so this fake cannot
// show a need that exists but is not active. UpdateSimulation does nothing, which leaves the flag
// as the test set it until ResetNeed clears it.
class FakeNeed : public world::GameEntityModule, public IEnclosureNeed {
public:
    explicit FakeNeed(AnimalNeedType type) : type(type) {}
    AnimalNeedType NeedType() const override { return type; }
    bool HasNeed() const override { return active; }
    bool NeedActive() const override { return active; }
    void ResetNeed(world::GameEntity&) override { active = false; }
    void UpdateSimulation() override {}
    AnimalNeedType type;
    bool active = false;
};

// Turns each piece of work into a string so that a test can compare what was done and in which
// order. It ignores the employee, which lets the tests pass nullptr, and it changes nothing: a
// recharge recorded here adds no charges to the object.
class RecordingWork : public IZookeeperWorkLog {
public:
    void RechargeEnclosureObject(park::VOEmployee*, EnclosureDataProvider&,
                                 EnclosureObjectNeedModule&) override {
        done.push_back("recharge");
    }
    void CollectXp(park::VOEmployee*, EnclosureObjectNeedModule&, AnimalDataProvider* animal) override {
        // The animal may be null. The two spellings let a test tell whether the job site found an
        // animal to go with the collected XP.
        done.push_back(animal != nullptr ? "collect with animal" : "collect");
    }
    void SatisfyAnimalNeed(park::VOEmployee*, IEnclosureNeed& need) override {
        done.push_back("satisfy " + std::to_string(static_cast<int>(need.NeedType())));
    }
    std::vector<std::string> done;
};

// A 10 x 10 "grass" pen at (20, 30) as the park's factory makes it, its needs replaced by fakes.
class EnclosureJobSiteTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the factories already exist and only lack
    // templates and definitions. Those go in first, then the services and subscriptions, and the
    // enclosure is created last because its record refers to the template "pen".
    EnclosureJobSiteTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        pen.Space = 40;
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 1;
        trex.MaxMates = 8;
        trex.NeedsInfo = {park::AnimalNeedInfo{AnimalNeedType::Care, 7200, 4, ""}};
        park::VOEnclosureObjectTemplate water;
        water.Id = "water";
        water.AllowedEnclosureType = "grass";
        water.Type = park::EnclosureObjectTypes::Drinking;
        // The initializer list copies `pen`, so the template has to be complete by this point.
        // Changing the member afterwards would not reach the factory.
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        // The 10 x 10 footprint, placed at (20, 30), covers x 20 to 29 and y 30 to 39. The
        // expected cells in the direction test follow from this.
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        animals.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{trex});
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(trex.Id, 1, 1));
        objects.Templates().SetTemplates(std::vector<park::VOEnclosureObjectTemplate>{water});
        objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("water", 2, 1));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<IZookeeperWorkLog>(&work);
        // All three handlers write to one list, which keeps the order across message types. A
        // message that hides an interface is noted by the interface's name and one that opens it
        // as "show", so an unexpected opening would make the comparison fail.
        tokens.push_back(rig.bus.Subscribe<kernel::ToggleCareInterfaceMessage>(
            [this](const kernel::ToggleCareInterfaceMessage& m) {
                closed.push_back(m.Show() ? "show" : "care");
            }));
        tokens.push_back(rig.bus.Subscribe<kernel::ToggleFeedInterfaceMessage>(
            [this](const kernel::ToggleFeedInterfaceMessage& m) {
                closed.push_back(m.Visible() ? "show" : "feed");
            }));
        tokens.push_back(rig.bus.Subscribe<kernel::TogglePlayInterfaceMessage>(
            [this](const kernel::TogglePlayInterfaceMessage& m) {
                closed.push_back(m.Show() ? "show" : "play");
            }));

        enclosureRecord.enclosure_id = "pen";
        // Animals and objects name this pen by the same "e1" in their EnclosureInstanceId.
        enclosureRecord.InstanceId = kernel::MongoId("e1");
        enclosureRecord.CellX = 20;
        enclosureRecord.CellY = 30;
        enclosureRecord.Space = 40;
        enclosure = enclosures.CreateEntity(enclosureRecord, {});
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        enclosure->RemoveModules<EnclosureNeedModule>();
        // The order fixes the indices the tests use: needs[0] is care, needs[1] food and needs[2]
        // play.
        for (AnimalNeedType type : {AnimalNeedType::Care, AnimalNeedType::Food, AnimalNeedType::Play}) {
            auto need = std::make_shared<FakeNeed>(type);
            // The raw pointer is taken before the shared pointer is moved into the enclosure. From
            // then on `needs` only observes, and its pointers are good for as long as the modules
            // live.
            needs.push_back(need.get());
            enclosure->AddModule(std::move(need));
        }
        enclosure->SetCurrentState(world::GameEntityState::Default);
    }

    // Called from the initializers of the three factories, before the constructor body runs. It
    // takes the addresses of `providers` and `jobSites` and uses `rig` and `pins`, so those
    // members must be declared above the factories.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        services.JobSites = &jobSites;
        return services;
    }
    EnclosureJobSite& Site() { return *enclosure->GetModule<EnclosureJobSite>(); }
    EnclosureContainerModule& Container() { return *enclosure->GetModule<EnclosureContainerModule>(); }
    // Puts one more animal in the pen, at a cell inside its footprint. The id uses the size after
    // the append, so the first animal is "a1" and the second "a2".
    void AddAnimal() {
        auto& record = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        record.InstanceId = kernel::MongoId("a" + std::to_string(animalRecords.size()));
        record.animal_id = trex.Id;
        record.CellX = 22;
        record.CellY = 33;
        record.EnclosureInstanceId = "e1";
        record.Gender = "male";
        world::GameEntityPtr entity = animals.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        Container().RegisterContainedEntity(entity);
    }
    // Adds a drinking object with the given charges and XP. Zero charges make it one to recharge,
    // XP above zero makes it one to collect from, and (2, 0) leaves a zookeeper nothing to do on
    // it.
    park::VOEnclosureObject& AddWater(std::int32_t charges, std::int32_t xp) {
        // Each record has its own allocation, so the reference returned stays valid when later
        // calls make the vector grow.
        auto& record = *objectRecords.emplace_back(std::make_unique<park::VOEnclosureObject>());
        record.InstanceId = kernel::MongoId("o" + std::to_string(objectRecords.size()));
        record.EnclosureObjectId = kernel::MongoId("water");
        record.CellX = 22;
        record.CellY = 36;
        record.EnclosureInstanceId = "e1";
        record.Charges = charges;
        record.Xp = xp;
        record.XpFactor = 1;
        world::GameEntityPtr entity = objects.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        Container().RegisterContainedEntity(entity);
        return record;
    }

    // Members are built in the order written here, and that order matters: the rig, seams, clock
    // and providers come first because the factories further down are initialized from them.
    testing::FactoryRig rig;
    NoPins pins;
    NoJobProviders jobSites;
    testing::FakeServiceLocator locator;
    RecordingWork work;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // The work log is looked up through the locator, which receives it only in the constructor
    // body. The lookup therefore has to happen after this member is built, when the log is first
    // needed.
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
                                EnclosureLateSources{{}, {}, {}, kernel::Later<IZookeeperWorkLog>(locator)}};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate trex;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    park::VOEnclosure enclosureRecord;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    std::vector<std::unique_ptr<park::VOEnclosureObject>> objectRecords;
    world::GameEntityPtr enclosure;
    std::vector<FakeNeed*> needs;
    std::vector<std::string> closed;
    // Declared last and so destroyed first, while the bus inside `rig` and the list the handlers
    // write to still exist.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

// Walks a table of pen contents and checks both job names for each row. An enclosure job needs an
// animal and a pen that is not being placed; a care job needs, on top of that, an active need, XP
// to collect or an object without charges.
TEST_F(EnclosureJobSiteTest, CareIsOfferedWhileAnimalsNeedSomethingOrAnObjectWantsAZookeeper) {
    // Stops here on a missing module, because Site() dereferences the pointer.
    ASSERT_NE(enclosure->GetModule<EnclosureJobSite>(), nullptr);
    ASSERT_EQ(jobSites.wrapped.size(), 1u);
    EXPECT_EQ(jobSites.wrapped[0], enclosure->GetModule<EnclosureJobSite>());
    EXPECT_EQ(jobSites.ranges[0], 2);
    struct Case {
        const char* what;
        bool animal;
        bool placing;
        bool needActive;
        std::int32_t charges; // -1: no object
        std::int32_t xp;
        bool care;
        bool enclosureJob;
    };
    // The first row has both an active need and an empty object, yet no animal, so neither job is
    // offered. The last row has an animal and every reason for care, and only the placing state
    // withholds both jobs.
    const Case cases[] = {
        {"no animals, an empty object", false, false, true, 0, 0, false, false},
        {"animals, nothing to do", true, false, false, 3, 0, false, true},
        {"an active need", true, false, true, -1, 0, true, true},
        {"an object holding XP", true, false, false, 3, 1, true, true},
        {"an empty object", true, false, false, 0, 0, true, true},
        {"being placed", true, true, true, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        for (const world::GameEntityPtr& held : Container().ContainedEntities()) {
            Container().UnregisterContainedEntity(held);
        }
        if (c.animal) {
            AddAnimal();
        }
        if (c.charges >= 0) {
            AddWater(c.charges, c.xp);
        }
        // The rows share one enclosure, so the flag and the state are written in every row, also
        // when they are false or Default. Otherwise a value from the row before would carry over.
        needs[0]->active = c.needActive;
        enclosure->SetCurrentState(c.placing ? world::GameEntityState::Placing
                                             : world::GameEntityState::Default);
        EXPECT_EQ(Site().HasJob("care"), c.care) << c.what;
        EXPECT_EQ(Site().HasJob("enclosure"), c.enclosureJob) << c.what;
        // An unknown job name is refused even in the rows where care is offered.
        EXPECT_FALSE(Site().HasJob("plant")) << c.what;
    }
}

// Each axis of the direction is cut to a single step: from (18, 29) the nearest cell is (20, 30),
// a distance of (2, 1), which becomes (1, 1).
TEST_F(EnclosureJobSiteTest, TheDirectionIsAUnitStepTowardsTheNearestCell) {
    // Two cells left of and one below the pen's corner (20, 30); from inside there is no step.
    EXPECT_EQ(Site().GetJobDirection(world::Cell::GetCell(18, 29)), world::Cell::GetCell(1, 1));
    EXPECT_EQ(Site().GetJobDirection(world::Cell::GetCell(25, 35)), world::Cell::GetCell(0, 0));
    EXPECT_EQ(Site().ClosestCell(world::Cell::GetCell(25, 35)), world::Cell::GetCell(25, 35));
    // The pen is 10 wide from x = 20, so its last column is 29 and x = 40 is pulled back to it.
    // The y of 35 already lies within the pen and stays.
    EXPECT_EQ(Site().ClosestCell(world::Cell::GetCell(40, 35)), world::Cell::GetCell(29, 35));
}

// Three objects and two active needs give four entries: the empty object is recharged, the one
// with 5 XP is collected from, and the third, with charges and no XP, leaves no trace. Objects
// come before needs. The care need is inactive, so neither list mentions it.
TEST_F(EnclosureJobSiteTest, CareRefillsCollectsThenClosesAndMeetsEachActiveNeed) {
    AddAnimal();
    AddWater(0, 0);
    AddWater(2, 5);
    AddWater(2, 0);
    needs[1]->active = true; // food
    needs[2]->active = true; // play
    Site().DoJob("care", nullptr);
    EXPECT_EQ(work.done,
              (std::vector<std::string>{"recharge", "collect with animal", "satisfy 1", "satisfy 2"}));
    EXPECT_EQ(closed, (std::vector<std::string>{"feed", "play"}));

    work.done.clear();
    // The pen offers this job too, but doing it gives the work log nothing, although the empty
    // object still has no charges in its record as far as the log is concerned.
    Site().DoJob("enclosure", nullptr);
    EXPECT_TRUE(work.done.empty());
}

} // namespace
} // namespace mirelon::features
