/*
 * Exercises a pen's feeding, care and play objects through real enclosures, animals and objects
 * built by the park factories, with fakes only at the edges: clock, pins, XP grants, statistics
 * and the batch service. A test places a pen, then its animals and objects, and calls a need, a
 * pin or a charge request. It then reads back the record data, the recorded grants and the
 * commands of the lazy batch. Using an object sends its command at once, while the stored XP and
 * the spent charge are written when the frame loop steps, so tests check the state both before and
 * after EndFrame.
 */
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "movement/MovementFakes.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/JobType.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/PopupRequests.h"
#include "support/RecordedStatistics.h"
#include "ui/menus/ContextMenuViews.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using park::AnimalNeedType;
using world::Cell;

// The fixture's clock returns this Unix time on every call, so a record time of kNow - 5 is
// already overdue and kNow + 600 stays in the future however long a test runs.
constexpr std::int64_t kNow = 1'767'225'600;

// Tracks visible pins by the address of their config, so two configs with equal content still
// count as separate pins. Showing a pin twice or hiding one that isn't shown changes nothing,
// because the set ignores both.
class RecordingPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig& pin) const override { return shown.count(&pin) != 0; }
    void ShowPin(world::PinConfig& pin) override { shown.insert(&pin); }
    void HidePin(world::PinConfig& pin) override { shown.erase(&pin); }
    void RefreshPinComponent(world::GameEntity&) override {}
    std::set<const world::PinConfig*> shown;
};

// Answers numeric constants from a map that a test can edit. A key missing from the map makes
// GetNumber throw std::out_of_range, so code that starts to read a new constant needs an entry
// here first.
class ConstantTable : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // The trough constants come in free, normal and premium variants. The premium pair, factor 3
    // and gain 5, is what the premium charge test expects to find in the trough's record.
    std::map<std::string, float> values{
        {"enclosure_object_charge_gain", 3.0f},       {"feeding_trough_xp_factor_free", 1.0f},
        {"feeding_trough_xp_factor_normal", 2.0f},    {"feeding_trough_xp_factor_premium", 3.0f},
        {"feeding_trough_charge_gain_free", 1.0f},    {"feeding_trough_charge_gain_normal", 3.0f},
        {"feeding_trough_charge_gain_premium", 5.0f}, {"park_xp_bonus_percentage", 25.0f}};

private:
    std::string _empty;
};

// Keeps grants in the order they arrive, which lets tests tell the animals' shares from the rest
// that follows them. Event XP goes into the same list and differs only by its flag.
class RecordingXp : public park::IPlacementXpGrant {
public:
    void GrantXp(std::int32_t amount, Cell cell) override { grants.push_back({amount, cell, false}); }
    void GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint&) override {
        // A grant from a screen point has no cell, so a default Cell is stored in its place and
        // the amount is still counted.
        grants.push_back({amount, Cell(), false});
    }
    void GrantEventXp(std::int32_t amount, Cell cell) override { grants.push_back({amount, cell, true}); }
    struct Grant {
        std::int32_t amount;
        Cell cell;
        bool event;
    };
    std::vector<Grant> grants;
};

// An enclosure's need as its objects see it: due and active as the test sets them.
class FakeNeed : public world::GameEntityModule, public IEnclosureNeed {
public:
    // Starts neither due nor active. The Need helper sets both flags before the module joins the
    // enclosure.
    explicit FakeNeed(AnimalNeedType type) : type(type) {}
    AnimalNeedType NeedType() const override { return type; }
    bool HasNeed() const override { return due; }
    bool NeedActive() const override { return active; }
    // Clears both flags as well as noting the animal, so a need that has been served no longer
    // reports itself as due. The list length gives the number of times it was served, and its
    // entries say for which animal.
    void ResetNeed(world::GameEntity& animal) override {
        resetFor.push_back(&animal);
        due = false;
        active = false;
    }
    // Only counts. A tick never turns this need active, so a test that wants an active need has to
    // set the flag itself.
    void UpdateSimulation() override { ++ticks; }
    AnimalNeedType type;
    bool due = false;
    bool active = false;
    int ticks = 0;
    std::vector<world::GameEntity*> resetFor;
};

// Real enclosures, animals and objects as the park's factories make them with this area's
// providers: a 10 x 10 "grass" pen at (20, 30) in the own park.
class EnclosureObjectsTest : public ::testing::Test {
protected:
    // Builds the templates first, then hands them to the factories together with a definition for
    // each id, since the helpers below create entities by those ids. The bus and the batch manager
    // go into the locator, and the wallet starts with a known balance.
    EnclosureObjectsTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        pen.Space = 40;
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 1;
        trex.MaxMates = 8;
        trex.FoodType = park::AnimalFoodType::Meat;
        trex.ConstructionTimeSeconds = 60;
        // Each entry gives the need, its duration in seconds, its base XP and, for play, the id of
        // the toy the species wants. Later expectations rest on these values: care pays 4 per
        // animal, play pays 5, and only "toy" satisfies play.
        trex.NeedsInfo = {park::AnimalNeedInfo{AnimalNeedType::Care, 7200, 4, ""},
                          park::AnimalNeedInfo{AnimalNeedType::Food, 3600, 6, ""},
                          park::AnimalNeedInfo{AnimalNeedType::Play, 1800, 5, "toy"}};
        // Copies the whole template and then changes the id and food, so this species has the same
        // needs as the first. It must come after NeedsInfo is filled, or the copy would have no
        // needs.
        stego = trex;
        stego.Id = "animal_stego";
        stego.FoodType = park::AnimalFoodType::Grass;
        shy = trex;
        shy.Id = "animal_shy";
        // Replaces the copied list, leaving food as the only need. That makes this the species
        // that a water hole cannot serve.
        shy.NeedsInfo = {park::AnimalNeedInfo{AnimalNeedType::Food, 3600, 6, ""}};
        for (auto [id, type] : {std::pair{"water", park::EnclosureObjectTypes::Drinking},
                                std::pair{"trough", park::EnclosureObjectTypes::Feeding},
                                std::pair{"toy", park::EnclosureObjectTypes::Toy},
                                std::pair{"other_toy", park::EnclosureObjectTypes::Toy},
                                std::pair{"lair", park::EnclosureObjectTypes::Lair}}) {
            park::VOEnclosureObjectTemplate object;
            object.Id = id;
            object.AllowedEnclosureType = "grass";
            object.Type = type;
            object.ChargePrice = server::VOPrice(15, server::Currency::Default);
            // Only the lair gets upgrades. Their ids become "s1" and "s2" with stages 1 and 2, the
            // ids that the warehouse test puts into its upgrade records.
            if (type == park::EnclosureObjectTypes::Lair) {
                for (int stage : {1, 2}) {
                    park::VOUpgradeTemplate upgrade;
                    upgrade.Id = "s" + std::to_string(stage);
                    upgrade.Stage = stage;
                    upgrade.UpgradeDuration = 600;
                    object.Upgrades.push_back(upgrade);
                }
            }
            objectTemplates.push_back(object);
        }
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        const std::vector<park::VOAnimalTemplate> species{trex, stego, shy};
        animals.Templates().SetTemplates(species);
        for (const park::VOAnimalTemplate& templ : species) {
            animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(templ.Id, 1, 1));
        }
        objects.Templates().SetTemplates(objectTemplates);
        for (const auto& object : objectTemplates) {
            objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(object.Id, 2, 1));
        }
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        // The second amount is the premium balance: the trough test pays 2 out of these 100 and
        // expects 98 left.
        wallet.OnUserDataReceived(server::Balance(1000, 100, 0, 0, 0, 0));
    }

    // Runs in the initialisers of the three factory members, before the constructor body, and
    // reads rig, pins and providers. Those members therefore have to stay declared above the
    // factories.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        // Points at the fixture's providers, which is how the factories come to attach this area's
        // modules to the entities they make.
        services.DataProviders = &providers;
        return services;
    }

    // Adds a pen to the own park and keeps its record in the fixture. Tests change the record
    // after the entity exists, for example CareTime, and the need module sees the new value.
    world::GameEntityPtr Pen() {
        auto& record = *enclosureRecords.emplace_back(std::make_unique<park::VOEnclosure>());
        record.enclosure_id = "pen";
        // Every pen gets the same instance id, the one that Animal and Object write into their
        // records. A test that loops over cases therefore has several pens called "e1", and what
        // belongs to which pen is decided by the container registration.
        record.InstanceId = kernel::MongoId("e1");
        record.CellX = 20;
        record.CellY = 30;
        record.Space = 40;
        record.IsConnectedToEntrance = true;
        world::GameEntityPtr entity = enclosures.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        return entity;
    }
    // Makes an animal, adds it to the park and registers it with the pen's container. The order of
    // calls matters to tests: the first animal registered is the one a need restarts for.
    world::GameEntityPtr Animal(const world::GameEntityPtr& enclosure, const std::string& species,
                                bool arriving = false) {
        auto& record = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        record.InstanceId = kernel::MongoId("a" + std::to_string(++made));
        record.animal_id = species;
        // The counter has just been raised, so the first entity of a test lands on x = 23 and
        // later ones cycle through 22 to 26, which stays inside the pen's columns 20 to 29.
        record.CellX = 22 + made % 5;
        record.CellY = 33;
        record.EnclosureInstanceId = "e1";
        record.Gender = "male";
        // An arriving animal has a completion time ten minutes ahead of the fixed clock, so it
        // stays in arrival for the whole test. Without the flag no completion time is set.
        if (arriving) {
            record.Completion = kernel::EpochTime(kNow + 600);
        }
        world::GameEntityPtr entity = animals.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        Container(enclosure).RegisterContainedEntity(entity);
        return entity;
    }
    // Makes an object of the given template id with its charges and XP factor already in the
    // record, so nothing is served or sent by setting them. A null enclosure leaves the object in
    // the park but in no container.
    world::GameEntityPtr Object(const world::GameEntityPtr& enclosure, const std::string& id,
                                std::int32_t charges = 0, std::int32_t factor = 1) {
        auto& record = *objectRecords.emplace_back(std::make_unique<park::VOEnclosureObject>());
        record.InstanceId = kernel::MongoId("o" + std::to_string(++made));
        record.EnclosureObjectId = kernel::MongoId(id);
        // All objects share the cell (22, 36), including several in one pen. The tests for the
        // rest of the XP and for the job direction depend on this position.
        record.CellX = 22;
        record.CellY = 36;
        record.EnclosureInstanceId = "e1";
        record.Charges = charges;
        record.XpFactor = factor;
        world::GameEntityPtr entity = objects.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        if (enclosure) {
            Container(enclosure).RegisterContainedEntity(entity);
        }
        return entity;
    }
    // Puts a fake need in place of the enclosure's own need modules and returns a reference to it.
    // The enclosure holds the module from then on, so the reference is valid only as long as the
    // module stays attached.
    FakeNeed& Need(const world::GameEntityPtr& enclosure, AnimalNeedType type, bool due, bool active) {
        auto need = std::make_shared<FakeNeed>(type);
        need->due = due;
        need->active = active;
        // The reference has to be taken before the pointer is moved into the enclosure, because
        // the move leaves the local pointer empty.
        FakeNeed& result = *need;
        // The factory's real need modules make way for the fake.
        enclosure->RemoveModules<EnclosureNeedModule>();
        enclosure->AddModule(std::move(need));
        return result;
    }
    // This accessor and the two below dereference the module without a check, so the entity must
    // have it. A lair has no need module and must not be passed to Module.
    static EnclosureContainerModule& Container(const world::GameEntityPtr& enclosure) {
        return *enclosure->GetModule<EnclosureContainerModule>();
    }
    static EnclosureObjectNeedModule& Module(const world::GameEntityPtr& object) {
        return *object->GetModule<EnclosureObjectNeedModule>();
    }
    static EnclosureObjectDataProvider& Provider(const world::GameEntityPtr& object) {
        return *object->GetModule<EnclosureObjectDataProvider>();
    }
    // The entries of the lazy batch sent now.
    nlohmann::json Sent() {
        const std::size_t before = service.sent.size();
        batches.LazyBatch().Execute();
        // Comparing the count before and after tells an empty flush from a real one. Without this
        // check a flush that sends nothing would return the previous batch again.
        if (service.sent.size() == before) {
            return nlohmann::json::array();
        }
        const nlohmann::json entries = service.sent.back().payloads;
        service.Reply(std::vector<bool>(entries.size(), true));
        return entries;
    }
    // An entry without a command name yields an empty string rather than being dropped, so the
    // size of the result still equals the number of entries.
    static std::vector<std::string> Names(const nlohmann::json& entries) {
        std::vector<std::string> names;
        for (const nlohmann::json& entry : entries) {
            names.push_back(entry.value("command_name", ""));
        }
        return names;
    }
    // Advances the loop by one step, which is when the postponed charge and XP writes take effect.
    // Two postponed writes where the second is started by the first need two calls.
    void EndFrame() { loop.Step(0.02f); }

    // Members are built from top to bottom and destroyed in reverse. The rig, clock, loop and
    // recorders stand first because the providers and factories further down are constructed from
    // them.
    testing::FactoryRig rig;
    RecordingPins pins;
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    testing::RecordedStatistics stats;
    server::PaymentManager wallet{nullptr, rig.bus, nullptr};
    ConstantTable constants;
    RecordingXp xp;
    // Each service is passed as a Later over a fixture member, while an empty pair of braces
    // leaves that service unset. The float source is fixed at 0.5, so nothing in these tests
    // varies between runs.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock),
                                [] { return 0.5f; },
                                {},
                                {},
                                {},
                                kernel::Later<kernel::IMessageBus>(rig.bus),
                                {},
                                kernel::Later<platform::RoutineHost>(host),
                                kernel::Later<kernel::IGameConstants>(constants),
                                kernel::Later<park::IInstanceManager>(rig.parks),
                                EnclosureObjectSources{kernel::Later<server::IStatistics>(stats),
                                                       {},
                                                       {},
                                                       {},
                                                       kernel::Later<park::IPlacementXpGrant>(xp),
                                                       {}}};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate trex, stego, shy;
    std::vector<park::VOEnclosureObjectTemplate> objectTemplates;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    // Records are held by unique_ptr so that their addresses don't change when the vector grows.
    // Entities are created from a reference to the record, and a plain vector of records would
    // move it on the next push.
    std::vector<std::unique_ptr<park::VOEnclosure>> enclosureRecords;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    std::vector<std::unique_ptr<park::VOEnclosureObject>> objectRecords;
    // Shared by animals and objects, so ids such as "a1" and "o2" never share a number within a
    // test, even when it builds several pens.
    int made = 0;
};

TEST_F(EnclosureObjectsTest, TheFactoryMakesTheProviderAndTheNeedModuleOfEachKind) {
    const world::GameEntityPtr enclosure = Pen();
    struct Case {
        const char* id;
        bool needModule;
        AnimalNeedType type;
    };
    // The need type in the lair's row is only a filler: the type is compared only if the object
    // has a need module, which a lair must not have.
    for (const Case& c :
         {Case{"water", true, AnimalNeedType::Care}, Case{"trough", true, AnimalNeedType::Food},
          Case{"toy", true, AnimalNeedType::Play}, Case{"lair", false, AnimalNeedType::Care}}) {
        const world::GameEntityPtr object = Object(enclosure, c.id);
        EXPECT_NE(object->GetModule<EnclosureObjectDataProvider>(), nullptr) << c.id;
        // A job provider is expected for the lair too, even though it offers no eating or playing
        // job.
        EXPECT_NE(object->GetModule<movement::IJobProvider>(), nullptr) << c.id;
        const auto* need = object->GetModule<EnclosureObjectNeedModule>();
        ASSERT_EQ(need != nullptr, c.needModule) << c.id;
        if (need != nullptr) {
            EXPECT_EQ(need->NeedType(), c.type) << c.id;
            EXPECT_NE(object->GetModule<park::IEnclosureObjectCharges>(), nullptr) << c.id;
            EXPECT_NE(object->GetModule<park::IOfflineNeedObject>(), nullptr) << c.id;
            EXPECT_NE(object->GetModule<world::IEnclosureObjectNeedModule>(), nullptr) << c.id;
        }
    }
}

TEST_F(EnclosureObjectsTest, CalculateXpFloorsTheSinglePrecisionBonus) {
    const world::GameEntityPtr enclosure = Pen();
    struct Case {
        std::int32_t bonus, factor, base, xp;
    };
    // The first row gives 7 x 3 = 21, plus 10 % = 23.1, floored to 23. In the third, 5 plus 2 % =
    // 5.1 stays 5, so a small bonus can vanish entirely. The last is 10 plus 50 % = 15.
    for (const Case& c : {Case{10, 3, 7, 23}, Case{0, 3, 7, 21}, Case{2, 1, 5, 5}, Case{50, 2, 5, 15}}) {
        const world::GameEntityPtr water = Object(enclosure, "water", 0, c.factor);
        // Changes the bonus in the template behind the provider, not in the object's record, and
        // so has to be set anew for each case.
        Provider(water).Template().BonusXPFactor = c.bonus;
        EXPECT_EQ(Module(water).CalculateXp(c.base), c.xp)
            << c.bonus << "% of " << c.base << " x " << c.factor;
    }
}

// A water hole and an active care need: a forced write, or a decrease to one or more, serves it.
TEST_F(EnclosureObjectsTest, SetChargesServesAnActiveNeedOnlyWhenForcedOrOnADecrease) {
    struct Case {
        const char* name;
        std::int32_t before;
        std::int32_t charges;
        bool force;
        bool served;
    };
    // Going from 0 to 3 is an increase and serves only when forced, ending at 2 once the use is
    // paid. Going from 5 to 2 is a decrease, serves without force and ends at 1. With 0 charges
    // there is nothing to serve with, forced or not.
    const Case cases[] = {{"3 after 0", 0, 3, false, false},
                          {"3 after 0, forced", 0, 3, true, true},
                          {"2 after 5", 5, 2, false, true},
                          {"0, forced", 2, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objectRecords.clear();
        enclosureRecords.clear();
        const world::GameEntityPtr enclosure = Pen();
        const world::GameEntityPtr animal = Animal(enclosure, "animal_trex");
        FakeNeed& need = Need(enclosure, AnimalNeedType::Care, true, true);
        const world::GameEntityPtr water = Object(enclosure, "water", c.before);
        // Starts each case with an empty list of sent batches, so what Sent returns afterwards
        // comes from the SetCharges call.
        service.sent.clear();

        Module(water).SetCharges(c.charges, c.force);
        // Read before EndFrame, so a served case still shows the full written number here. The
        // charge for the use comes off only in the later check.
        EXPECT_EQ(Provider(water).Charges(), c.charges) << "written before anything is served";
        EXPECT_EQ(need.resetFor.size(), c.served ? 1u : 0u);
        EXPECT_EQ(Names(Sent()).size(), c.served ? 1u : 0u);
        EndFrame();
        EXPECT_EQ(Provider(water).Charges(), c.served ? c.charges - 1 : c.charges)
            << "a use costs its charge";
    }
}

TEST_F(EnclosureObjectsTest, AToyUseSendsItsXpAtOnceAndStoresItWithTheChargeAtTheEndOfTheFrame) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr first = Animal(enclosure, "animal_trex");
    // Two more animals raise the payout, because the XP of a use is multiplied by the animals in
    // the pen. The need itself is still reset once, for the first animal.
    Animal(enclosure, "animal_trex");
    Animal(enclosure, "animal_trex");
    FakeNeed& need = Need(enclosure, AnimalNeedType::Play, true, false);
    const world::GameEntityPtr toy = Object(enclosure, "toy", 2, 1);

    // The need is due but not active, which is enough for the object to take it.
    ASSERT_TRUE(Module(toy).HandleEnclosureNeed(need));
    ASSERT_EQ(need.resetFor.size(), 1u);
    EXPECT_EQ(need.resetFor.front(), first.get()) << "the need restarts for the first animal";
    // Flushed before the frame ends: the command already carries the 15 XP while the record still
    // holds 0 XP and both charges.
    const nlohmann::json entries = Sent();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["command_name"], "enclosureObjectUsed");
    EXPECT_EQ(entries[0]["instance_id"], Provider(toy).Id());
    EXPECT_EQ(entries[0]["granted_xp"], 15) << "3 animals x play XP 5";
    EXPECT_EQ(Module(toy).Xp(), 0) << "the XP waits for the end of the frame";
    EXPECT_EQ(Module(toy).Charges(), 2);
    EXPECT_EQ(stats.stats["animal_need_play_complete"], 1.0f);
    EXPECT_EQ(stats.stats["animal_need_complete"], 1.0f);

    EndFrame();
    EXPECT_EQ(Module(toy).Xp(), 15);
    EXPECT_EQ(Module(toy).Charges(), 1);
    EXPECT_TRUE(pins.IsPinVisible(Module(toy).XpPin())) << "stored XP shows its pin";
}

// Gives an entity a view that has neither a focus transform nor an actor, for tests that need a
// view to be attached but nothing drawn.
class StillView : public world::IGameEntityView {
public:
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};

// The enclosure's own need modules, on their game tick, hand a due need to the object that can
// meet it; only without one does the need turn active with its pin.
TEST_F(EnclosureObjectsTest, AnEnclosuresDueNeedGoesToItsObjectBeforeItsPinShows) {
    // Outlive the fixture's entities, which keep pointers to them.
    static StillView view;
    static testing::FakeActorController controller;
    struct Case {
        const char* name;
        std::int32_t charges;
        bool served;
    };
    // With 2 charges the water hole takes the care need, ends with 1 charge and holds 4 XP. With 0
    // charges it cannot, so the need turns active, shows its pin and sends no command.
    for (const Case& c : {Case{"a charge left", 2, true}, Case{"empty", 0, false}}) {
        SCOPED_TRACE(c.name);
        const world::GameEntityPtr enclosure = Pen();
        // Five seconds before the fixed clock, so the care need is already due when the module
        // ticks.
        enclosureRecords.back()->CareTime = kernel::EpochTime(kNow - 5);
        enclosure->SetEntityComponent(&view);
        const world::GameEntityPtr animal = Animal(enclosure, "animal_trex");
        // The agent has no behaviours and is driven by the fake controller, so the animal can be
        // addressed as an agent without starting any movement of its own.
        auto agent = std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
        agent->Controller(&controller);
        animal->AddModule(agent);
        animal->SetEntityComponent(&view);
        const world::GameEntityPtr water = Object(enclosure, "water", c.charges);
        EnclosureCareModule* care = enclosure->GetModule<EnclosureCareModule>();
        ASSERT_NE(care, nullptr);
        // Checks the starting point: without a due need, the unserved case could not turn active
        // and the served case would prove nothing.
        ASSERT_TRUE(care->HasNeed());

        // One tick decides between the two outcomes. The batch is flushed straight after it, so
        // the entries are those of this tick.
        care->UpdateSimulation();
        const nlohmann::json entries = Sent();
        EXPECT_EQ(care->NeedActive(), !c.served);
        EXPECT_EQ(care->HasNeed(), !c.served) << "a met need restarts";
        EXPECT_EQ(pins.IsPinVisible(care->NeedPinConfig()), !c.served);
        ASSERT_EQ(entries.size(), c.served ? 1u : 0u);
        if (c.served) {
            EXPECT_EQ(entries[0]["command_name"], "enclosureObjectUsed");
            EXPECT_EQ(entries[0]["instance_id"], Provider(water).Id());
            EXPECT_EQ(entries[0]["granted_xp"], 4) << "one animal x care XP 4";
        }
        EndFrame();
        EXPECT_EQ(Module(water).Charges(), c.served ? 1 : 0);
        EXPECT_EQ(Module(water).Xp(), c.served ? 4 : 0);
    }
}

// A trough that still holds XP keeps the due food need from showing: the animals turn sad, but no
// pin shows and the need stays inactive until the XP is collected. One click on either object's XP
// pin collects what both hold.
TEST_F(EnclosureObjectsTest, UncollectedXpHoldsTheNeedBackAndOneClickCollectsEveryObject) {
    static StillView view;
    static testing::FakeActorController controller;
    struct Case {
        const char* name;
        bool clickToy;
    };
    for (const Case& c : {Case{"the trough's pin", false}, Case{"the toy's pin", true}}) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture and outlives a case, so the grants of the first
        // click would otherwise be added to the sum of the second.
        xp.grants.clear();
        const world::GameEntityPtr enclosure = Pen();
        enclosureRecords.back()->FoodTime = kernel::EpochTime(kNow - 5);
        enclosure->SetEntityComponent(&view);
        std::vector<AnimalDataProvider*> animals;
        for (int i = 0; i < 2; ++i) {
            const world::GameEntityPtr animal = Animal(enclosure, "animal_trex");
            auto agent = std::make_shared<movement::AgentModule>(
                std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
            agent->Controller(&controller);
            animal->AddModule(agent);
            animal->SetEntityComponent(&view);
            animals.push_back(animal->GetModule<AnimalDataProvider>());
        }
        // The trough has no charge and so cannot feed the animals. What keeps the need from
        // showing is its stored XP alone, which the second tick confirms once that XP is gone.
        const world::GameEntityPtr trough = Object(enclosure, "trough", 0);
        const world::GameEntityPtr toy = Object(enclosure, "toy", 1);
        // Writes the XP straight into the records, as if earlier uses had left it there, without
        // sending a use command.
        Provider(trough).Data().Xp = 4;
        Provider(toy).Data().Xp = 6;
        std::vector<bool> changes;
        auto token = rig.bus.Subscribe<EnclosureNeedChangedMessage>(
            [&changes](const EnclosureNeedChangedMessage& m) { changes.push_back(m.NeedActive); });
        EnclosureFeedModule* feed = enclosure->GetModule<EnclosureFeedModule>();
        ASSERT_NE(feed, nullptr);
        ASSERT_TRUE(feed->HasNeed());

        feed->UpdateSimulation();
        EXPECT_FALSE(feed->NeedActive());
        EXPECT_FALSE(pins.IsPinVisible(feed->NeedPinConfig()));
        EXPECT_TRUE(changes.empty()) << "no change is announced while the need is held back";
        // The animals' own food state is already active although the pen's need is not: the two
        // are separate, and holding back the pin doesn't keep the animals content.
        for (const AnimalDataProvider* animal : animals) {
            EXPECT_TRUE(animal->ActiveNeeds().at(AnimalNeedType::Food)) << "the animals are sad";
        }

        const world::GameEntityPtr& clicked = c.clickToy ? toy : trough;
        // The click goes through the pin module, as a player's click would, and not directly to
        // the need module. Whichever object is clicked, both end at 0 XP and both pins disappear.
        clicked->GetModule<world::PinModule>()->PinClicked(Module(clicked).XpPin());
        EXPECT_EQ(Module(trough).Xp(), 0);
        EXPECT_EQ(Module(toy).Xp(), 0);
        EXPECT_FALSE(pins.IsPinVisible(Module(trough).XpPin()));
        EXPECT_FALSE(pins.IsPinVisible(Module(toy).XpPin()));
        // Sums the grants instead of comparing them one by one, as the XP is split among two
        // animals. What must hold is that the 4 and the 6 arrive in full.
        std::int32_t granted = 0;
        for (const RecordingXp::Grant& grant : xp.grants) {
            granted += grant.amount;
        }
        EXPECT_EQ(granted, 10);
        const nlohmann::json entries = Sent();
        std::vector<std::int32_t> claimed;
        for (const nlohmann::json& entry : entries) {
            EXPECT_EQ(entry["command_name"], "collectEnclosureObjectXp");
            claimed.push_back(entry["client_xp"].get<std::int32_t>());
        }
        // The trough was registered first, so its 4 precedes the toy's 6 even when the toy was
        // clicked. Each object sends a claim of its own for exactly what it held.
        EXPECT_EQ(claimed, (std::vector<std::int32_t>{4, 6})) << "container order, each once";

        // The same due need is ticked again with nothing else changed but the collected XP, and it
        // now turns active. The single true in the list shows that the first tick announced
        // nothing.
        feed->UpdateSimulation();
        EXPECT_TRUE(feed->NeedActive()) << "with the XP collected the need shows";
        EXPECT_TRUE(pins.IsPinVisible(feed->NeedPinConfig()));
        EXPECT_EQ(changes, std::vector<bool>{true});
    }
}

TEST_F(EnclosureObjectsTest, ANeedIsDeclinedUnlessTheObjectMayServeItAndTheSpeciesHasIt) {
    struct Case {
        const char* name;
        const char* object;
        const char* species; // none: no animal
        AnimalNeedType need;
        bool due;
        std::int32_t charges;
        bool handled;
    };
    // Every declined row differs from a served row in one value, so each isolates one condition:
    // due, a charge left, the matching need, the toy named by the species, a species with that
    // need, and an animal in the pen.
    const Case cases[] = {
        {"water hole, care", "water", "animal_trex", AnimalNeedType::Care, true, 1, true},
        {"not due", "water", "animal_trex", AnimalNeedType::Care, false, 1, false},
        {"empty", "water", "animal_trex", AnimalNeedType::Care, true, 0, false},
        {"another need", "water", "animal_trex", AnimalNeedType::Food, true, 1, false},
        {"the species' toy", "toy", "animal_trex", AnimalNeedType::Play, true, 1, true},
        {"another toy", "other_toy", "animal_trex", AnimalNeedType::Play, true, 1, false},
        {"a species without care", "water", "animal_shy", AnimalNeedType::Care, true, 1, false},
        {"no animal", "water", nullptr, AnimalNeedType::Care, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const world::GameEntityPtr enclosure = Pen();
        if (c.species != nullptr) {
            Animal(enclosure, c.species);
        }
        // Never active here, so the result depends on the due flag and not on whether a pin is
        // showing.
        FakeNeed& need = Need(enclosure, c.need, c.due, false);
        const world::GameEntityPtr object = Object(enclosure, c.object, c.charges);
        EXPECT_EQ(Module(object).HandleEnclosureNeed(need), c.handled);
        // A declined need must stay untouched. Resetting it anyway would restart its timer
        // although nothing was used.
        EXPECT_EQ(need.resetFor.size(), c.handled ? 1u : 0u);
    }
}

TEST_F(EnclosureObjectsTest, CollectingSharesTheXpAmongTheAnimalsWithTheRestAtTheObject) {
    const world::GameEntityPtr enclosure = Pen();
    for (int i = 0; i < 3; ++i) {
        Animal(enclosure, "animal_trex");
    }
    const world::GameEntityPtr water = Object(enclosure, "water", 1);
    Provider(water).Data().Xp = 10;

    Module(water).CommitPinAction(Module(water).XpPin());
    std::vector<std::int32_t> amounts;
    for (const RecordingXp::Grant& grant : xp.grants) {
        amounts.push_back(grant.amount);
    }
    // Whole division gives 10 / 3 = 3 for each animal, and the remaining 1 is granted last, at the
    // object's own cell. Dropping the rest would pay out less than the 10 that the command claims.
    EXPECT_EQ(amounts, (std::vector<std::int32_t>{3, 3, 3, 1}));
    EXPECT_EQ(xp.grants.back().cell, Cell::GetCell(22, 36)) << "the rest at the object";
    EXPECT_EQ(Module(water).Xp(), 0);
    EXPECT_EQ(stats.stats["xp_pins_collected"], 1.0f);
    const nlohmann::json entries = Sent();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["command_name"], "collectEnclosureObjectXp");
    EXPECT_EQ(entries[0]["client_xp"], 10);
}

// The premium account's percent for one ground and the events' percent for every species and need.
struct NeedBonuses : INeedXpBonuses {
    std::int32_t GetAnimalNeedBonusXp(std::int32_t baseXp, const park::VOAnimalTemplate&,
                                      AnimalNeedType) const override {
        // The percent is the total and not the extra: 10 at 150 gives 10 x 150 / 100 - 10 = 5.
        // Zero means no event and is handled apart, since the formula would give -10 for it.
        return eventPercent == 0 ? 0 : baseXp * eventPercent / 100 - baseXp;
    }
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate&, AnimalNeedType) const override {
        return eventPercent;
    }
    std::optional<std::int32_t> PremiumNeedXpPercent(const std::string& ground) const override {
        // Gives no value when the ground differs, and also when the ground matches but the case
        // has set no premium percent.
        return ground == premiumGround ? premium : std::nullopt;
    }
    void ShowPremiumNeedXpEffect(std::int32_t percent, const std::string& source, Cell, float,
                                 float offsetY) override {
        // Keeps the source, percent and vertical offset, the last cut to a whole number, as in
        // "xp_bonus_premium 25 at 30". The cell and the other float are ignored.
        effects.push_back(source + " " + std::to_string(percent) + " at " +
                          std::to_string(static_cast<int>(offsetY)));
    }
    std::optional<std::int32_t> premium;
    std::string premiumGround = "grass";
    std::int32_t eventPercent = 0;
    std::vector<std::string> effects;
};

TEST_F(EnclosureObjectsTest, CollectingAddsThePremiumBonusAndGrantsTheEventBonusApart) {
    struct Case {
        const char* name;
        int animals;
        std::optional<std::int32_t> premium;
        const char* premiumGround;
        std::int32_t eventPercent;
        std::int32_t clientXp;
        std::vector<std::int32_t> grants;
        std::vector<std::string> effects;
    };
    // With 25 % premium the stored 10 become 12.5, cut to 12, and split as 4, 4, 4 without a rest.
    // In the combined case premium raises 10 to 15, split as 7, 7 and a rest of 1, while the event
    // adds 10 x 120 / 100 - 10 = 2. The event is worked out from the stored 10, not from the 15.
    const std::vector<Case> cases{
        {"no bonus", 3, std::nullopt, "grass", 0, 10, {3, 3, 3, 1}, {}},
        {"premium 25 %", 3, 25, "grass", 0, 12, {4, 4, 4}, {"xp_bonus_premium 25 at 30"}},
        {"premium for another ground", 3, 25, "water", 0, 10, {3, 3, 3, 1}, {}},
        {"event 150 %", 3, std::nullopt, "grass", 150, 10, {3, 3, 3, 1, 5}, {}},
        {"premium and event, from the stored XP each",
         2,
         50,
         "grass",
         120,
         15,
         {7, 7, 1, 2},
         {"xp_bonus_premium 50 at 30"}},
        {"premium without animals", 0, 25, "grass", 150, 12, {12}, {"xp_bonus_premium 25 at 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeedBonuses bonuses;
        bonuses.premium = c.premium;
        bonuses.premiumGround = c.premiumGround;
        bonuses.eventPercent = c.eventPercent;
        // The locator gets a plain pointer to a local of this loop pass, so each case has its own
        // bonuses and its own list of effects.
        locator.Provide<INeedXpBonuses>(&bonuses);
        std::vector<std::string> texts;
        auto token = rig.bus.Subscribe<presentation::ShowTextEffectMessageMessage>(
            [&texts](const presentation::ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); });
        xp.grants.clear();
        const world::GameEntityPtr enclosure = Pen();
        for (int i = 0; i < c.animals; ++i) {
            Animal(enclosure, "animal_trex");
        }
        const world::GameEntityPtr water = Object(enclosure, "water", 1);
        Provider(water).Data().Xp = 10;

        Module(water).CollectXp();
        std::vector<std::int32_t> amounts;
        for (const RecordingXp::Grant& grant : xp.grants) {
            amounts.push_back(grant.amount);
        }
        EXPECT_EQ(amounts, c.grants);
        // An event share needs both an event and an animal. In the last case the event is set but
        // the pen is empty, so there is neither an event grant nor a text.
        const bool eventShare = c.animals > 0 && c.eventPercent > 0;
        // When there is an event share it is the last grant, after the animals and the rest. All
        // grants before it must be ordinary XP.
        for (std::size_t i = 0; i < xp.grants.size(); ++i) {
            EXPECT_EQ(xp.grants[i].event, eventShare && i + 1 == xp.grants.size())
                << "only the event's share lands as event XP, grant " << i;
        }
        EXPECT_EQ(bonuses.effects, c.effects);
        EXPECT_EQ(texts.size(), c.animals > 0 && c.eventPercent > 0 ? 1u : 0u) << "the event's text";
        EXPECT_EQ(Module(water).Xp(), 0);
        const nlohmann::json entries = Sent();
        ASSERT_EQ(entries.size(), 1u);
        // Premium is part of the claimed amount and the event is not: the combined case grants 7 +
        // 7 + 1 + 2 = 17 but claims 15.
        EXPECT_EQ(entries[0]["client_xp"], c.clientXp) << "the event's share stays out";
        // Takes the pointer out again before the local it refers to is destroyed at the end of the
        // pass.
        locator.Provide<INeedXpBonuses>(nullptr);
    }
}

TEST_F(EnclosureObjectsTest, CollectingWithoutAnimalsGrantsEverythingAtTheObject) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr water = Object(enclosure, "water", 1);
    Provider(water).Data().Xp = 7;
    // With no animals there is nothing to divide by, so the whole 7 goes out as a single grant and
    // the claim still names the full amount.
    Module(water).CollectXp();
    ASSERT_EQ(xp.grants.size(), 1u);
    EXPECT_EQ(xp.grants[0].amount, 7);
    EXPECT_EQ(Sent()[0]["client_xp"], 7);
}

TEST_F(EnclosureObjectsTest, APremiumTroughChargeTakesItsFactorNowAndItsChargesAtTheEndOfTheFrame) {
    const world::GameEntityPtr enclosure = Pen();
    Animal(enclosure, "animal_trex");
    // The fake counts its ticks, which is how the test sees that charging brings the need up to
    // date before the frame ends.
    FakeNeed& need = Need(enclosure, AnimalNeedType::Food, true, false);
    const world::GameEntityPtr trough = Object(enclosure, "trough", 0, 1);
    auto& food = *trough->GetModule<EnclosureObjectFoodModule>();
    // The request carries the price, the trough's food module, the food quality and the species.
    // Going through the wallet means that payment and charging are tested as one step.
    auto request = std::make_shared<ChargeEnclosureObjectFoodRequest>(
        server::VOPrice(2, server::Currency::Premium), food, park::FoodType::Premium, "animal_trex");
    wallet.ExecuteRequest(*request);
    ASSERT_TRUE(request->Executed());
    EXPECT_EQ(wallet.Balance().BalancePremium(), 98);

    // The factor rises from 1 to 3 while the charges are still 0. A change to either timing shows
    // up here, since both are read before the frame steps.
    EXPECT_EQ(Provider(trough).Data().XpFactor, 3) << "the premium factor at once";
    EXPECT_EQ(Provider(trough).Charges(), 0) << "charges wait for the end of the frame";
    EXPECT_EQ(Provider(trough).ChargedAnimalId(), "animal_trex");
    EXPECT_EQ(food.CurrentFoodType(), park::AnimalFoodType::Meat);
    EXPECT_EQ(need.ticks, 1) << "the food need is brought up to date now";
    const nlohmann::json entries = Sent();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["command_name"], "chargeFeedingTrough");
    EXPECT_EQ(entries[0]["food_type"], "premium");

    // Raised by hand, because the fake's tick only counts. It has to happen before the frame step,
    // when the new charges are written and an active need can be served by them.
    need.active = true;
    EndFrame();
    EXPECT_EQ(need.resetFor.size(), 1u) << "the raised food need is served by the new charges";
    // The gain of 5 is written during this step and starts the use, whose own charge is only taken
    // a frame later. The count is therefore 5 here and not yet 4.
    EXPECT_EQ(Provider(trough).Charges(), 5) << "the use takes its charge at the end of its own frame";
    EXPECT_TRUE(food.HasVisualState("meat"));
    EXPECT_FALSE(food.HasVisualState("grass"));
}

TEST_F(EnclosureObjectsTest, ATroughIsEmptiedWhenAnotherSpeciesBecomesTheFirstAnimal) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr trough = Object(enclosure, "trough", 4, 3);
    // Marks the trough as filled for the first species. The comparison in ValidateCharges is
    // between this id and the species of the first animal in the pen.
    Provider(trough).Data().ChargedAnimal = "animal_trex";
    Module(trough).ValidateCharges();
    EXPECT_EQ(Provider(trough).Charges(), 4) << "no animal: nothing changes";

    Animal(enclosure, "animal_trex");
    Module(trough).ValidateCharges();
    EXPECT_EQ(Provider(trough).Charges(), 4) << "the same species keeps its charges";

    // The trough was registered first and sits at index 0, so index 1 is the animal. Registering
    // anything else before it would remove the wrong entity.
    Container(enclosure).UnregisterContainedEntity(Container(enclosure).ContainedEntities()[1]);
    Animal(enclosure, "animal_stego");
    Module(trough).ValidateCharges();
    // The 4 charges are lost, the factor falls back from 3 to 1, and the trough is now marked for
    // the new species, so its next check finds a match.
    EXPECT_EQ(Provider(trough).Charges(), 0);
    EXPECT_EQ(Provider(trough).Data().XpFactor, 1);
    EXPECT_EQ(Provider(trough).ChargedAnimalId(), "animal_stego");
}

TEST_F(EnclosureObjectsTest, AnEmptyTroughShowsItsPinOnlyOnceAnAnimalHasArrived) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr trough = Object(enclosure, "trough");
    Module(trough).UpdatePins();
    EXPECT_FALSE(pins.IsPinVisible(Module(trough).NeedPinConfig())) << "no animals";

    // The animal counts as contained but its completion time is still ahead, so it must not
    // trigger the pin.
    Animal(enclosure, "animal_trex", true);
    Module(trough).UpdatePins();
    EXPECT_FALSE(pins.IsPinVisible(Module(trough).NeedPinConfig())) << "only an arriving animal";

    // A second animal without a completion time joins the one still arriving. One arrived animal
    // is enough for the empty trough to ask for food.
    Animal(enclosure, "animal_trex");
    Module(trough).UpdatePins();
    EXPECT_TRUE(pins.IsPinVisible(Module(trough).NeedPinConfig()));

    // The pin state is refreshed explicitly after the change, so the check concerns what
    // UpdatePins decides for a trough with one charge.
    Module(trough).SetCharges(1, false);
    Module(trough).UpdatePins();
    EXPECT_FALSE(pins.IsPinVisible(Module(trough).NeedPinConfig())) << "charged";

    const world::GameEntityPtr water = Object(enclosure, "water");
    Module(water).UpdatePins();
    EXPECT_TRUE(pins.IsPinVisible(Module(water).NeedPinConfig())) << "an empty water hole asks at once";
}

TEST_F(EnclosureObjectsTest, TheChargeInfoCountsDownOverTheUsesLeft) {
    const world::GameEntityPtr enclosure = Pen();
    const world::GameEntityPtr water = Object(enclosure, "water", 3);
    EXPECT_FALSE(Module(water).GetChargeInfo()) << "no animals: no row";

    Animal(enclosure, "animal_trex");
    // The enclosure's CareTime has not been set yet, so there is a row but no time to count
    // towards: it shows "0s" and has no completion time.
    std::optional<ui::ContextMenuInfoElementConfig> info = Module(water).GetChargeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Label, "0s") << "no due time";
    EXPECT_FALSE(info->CompletionTime);

    // Care is due in 100 seconds. The first of the 3 charges covers that moment and each of the
    // other 2 lasts another 7200 seconds, so the supply ends 100 + 14400 = 14500 seconds from now.
    enclosureRecords.front()->CareTime = kernel::EpochTime(kNow + 100);
    info = Module(water).GetChargeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Label, " (x3)");
    EXPECT_EQ(info->Icon, "clean_enclosure_2");
    ASSERT_TRUE(info->CompletionTime);
    EXPECT_EQ(info->CompletionTime->ToLong(), kNow + 100 + 2 * 7200) << "now + remaining + 2 x Duration";

    // The stored XP comes first as "x0": the row is present even when there is nothing to collect.
    const std::vector<ui::ContextMenuInfoElementConfig> rows =
        Module(water).GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Label, "x0");
    EXPECT_EQ(rows[0].Icon, "xp_big");
    EXPECT_TRUE(Module(water).ContextMenu().empty()) << "the provider opens the menu";
}

TEST_F(EnclosureObjectsTest, JobsFollowTheKindTheChargesAndThePlacement) {
    const world::GameEntityPtr enclosure = Pen();
    struct Case {
        const char* id;
        std::int32_t charges;
        bool placing;
        bool eat, play;
    };
    // A trough offers eating only with a charge in it, while a toy can be played with even when
    // empty. Water holes and lairs offer neither job, and an object that is being placed offers
    // none whatever its charges.
    const Case cases[] = {{"trough", 0, false, false, false}, {"trough", 1, false, true, false},
                          {"toy", 0, false, false, true},     {"water", 3, false, false, false},
                          {"lair", 3, false, false, false},   {"trough", 1, true, false, false},
                          {"toy", 1, true, false, false}};
    for (const Case& c : cases) {
        const world::GameEntityPtr object = Object(enclosure, c.id, c.charges);
        // The state is set after creation, so the same object kind can be checked both at rest and
        // during placement.
        object->SetCurrentState(c.placing ? world::GameEntityState::Placing
                                          : world::GameEntityState::Default);
        const movement::IJobProvider& jobs = Provider(object);
        EXPECT_EQ(jobs.HasJob(movement::JobType::AnimalEat()), c.eat) << c.id << " " << c.charges;
        EXPECT_EQ(jobs.HasJob(movement::JobType::AnimalPlay()), c.play) << c.id << " " << c.charges;
        EXPECT_FALSE(jobs.HasJob(movement::JobType::AnimalKeeping())) << c.id;
    }
    const world::GameEntityPtr trough = Object(enclosure, "trough");
    EXPECT_EQ(Provider(trough).GetJobDirection(Cell::GetCell(22, 36)), Cell::GetCell(0, 0))
        << "standing on it";
    // Each axis is reduced to its sign: from (26, 30) to the object at (22, 36) the difference is
    // (-4, 6), which becomes (-1, 1).
    EXPECT_EQ(Provider(trough).GetJobDirection(Cell::GetCell(26, 30)), Cell::GetCell(-1, 1));
    EXPECT_TRUE(Provider(trough).ActionSpots().empty()) << "no visual, no spots";
}

TEST_F(EnclosureObjectsTest, SellingWithChargesWarnsThatTheyAreLost) {
    // Returns the same product for every template id and a fixed price of 40. SellItem does
    // nothing, since the test goes only as far as the confirmation popup.
    struct Sale : park::IParkObjectSale {
        const server::IProduct* GetProductByObjectTemplateId(const std::string&) const override {
            return &product;
        }
        std::uint32_t SellPrice(const server::IProduct&) const override { return 40; }
        void SellItem(server::IWarehouseProduct&, std::int32_t, std::optional<Cell>) override {}
        testing::FakeProduct product{"product_water", 1, 0};
    } sale;
    locator.Provide<park::IParkObjectSale>(&sale);
    testing::PopupRequests popups(rig.bus);
    const world::GameEntityPtr enclosure = Pen();
    struct Case {
        std::int32_t charges;
        const char* title;
    };
    // A single charge is enough to switch to the title that warns about the loss. The price stays
    // 40 in both cases, so charges don't raise what the player gets.
    for (const Case& c : {Case{0, "popup_sell_title"}, Case{1, "popup_sell_enclosure-object_title"}}) {
        popups.clear();
        const world::GameEntityPtr water = Object(enclosure, "water", c.charges);
        std::vector<ui::ContextMenuButtonConfig> buttons = Provider(water).GetContextMenuButtonConfigs();
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].Label, "button_buy");
        EXPECT_EQ(buttons[1].Label, "button_sell");
        ui::ContextMenuButton view;
        // Pressing the button only asks for a popup. The list was cleared at the start of the
        // case, so exactly one request must be there now.
        buttons[1].ClickDelegate(view);
        ASSERT_EQ(popups.size(), 1u) << c.charges;
        EXPECT_EQ(popups[0].data->Title, c.title);
        // The popup's data is held as a base type. The cast checks that it is the selling variant,
        // which carries the price.
        const auto* priced = dynamic_cast<const park::SellPopupData*>(popups[0].data.get());
        ASSERT_NE(priced, nullptr);
        EXPECT_EQ(priced->Price.Price(), 40u);
    }
    const std::vector<ui::ContextMenuBaseButtonConfig> base =
        Provider(Object(enclosure, "water")).GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Move);
    EXPECT_TRUE(base[0].Enabled);
    EXPECT_EQ(base[1].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Remove);
    // Removing puts the object into the warehouse and asks for confirmation first, unlike moving,
    // which is simply enabled.
    EXPECT_TRUE(base[1].ShowConfirm);
    EXPECT_EQ(base[1].ToolTipText, "tt_context_menu_to_warehouse_text");
}

TEST_F(EnclosureObjectsTest, AccelerationCostsTheHoursStartedAndStagesAddTheirMoneyCaps) {
    struct Case {
        std::int64_t seconds, hours;
    };
    // Every hour begun counts in full: 3600 seconds are one hour and 3601 are already two. Zero
    // and negative times, where nothing is left to speed up, cost no hours.
    for (const Case& c : {Case{1, 1}, Case{3600, 1}, Case{3601, 2}, Case{0, 0}, Case{-5, 0}}) {
        EXPECT_EQ(EnclosureObjectDataProvider::StartedHours(c.seconds), c.hours) << c.seconds << " s";
    }
    park::VOUpgradeTemplate stage;
    // Cutting 2.7 to 2 and 3.2 to 3 gives 5, whereas rounding to the nearest would give 6.
    stage.UpgradeBoni = {park::VOUpgradeBonusTemplate{park::UpgradeBonusType::Money_Cap, 2.7f},
                         park::VOUpgradeBonusTemplate{park::UpgradeBonusType::Money_Cap, 3.2f}};
    EXPECT_EQ(EnclosureObjectDataProvider::CapIncrease(stage), 5) << "each truncated: 2 + 3";
}

TEST_F(EnclosureObjectsTest, ALairKeepsACopyOfItsUpgradesInTheWarehouse) {
    const world::GameEntityPtr enclosure = Pen();
    EXPECT_FALSE(Provider(Object(enclosure, "water")).GetWarehouseProductInfo()) << "not a lair";
    const world::GameEntityPtr lair = Object(enclosure, "lair");
    // Being a lair is not enough. With no upgrade in its record there is nothing to preserve, and
    // the result stays empty.
    EXPECT_FALSE(Provider(lair).GetWarehouseProductInfo()) << "a lair without upgrades";

    park::VOUpgrade done;
    done.UpgradeId = "s1";
    done.Finished = true;
    park::VOUpgrade running;
    running.UpgradeId = "s2";
    running.Finished = false;
    running.CompletionTime = kernel::EpochTime(kNow + 500);
    // Replaces the lair's upgrade list with one finished and one running stage, using the ids its
    // template defines.
    Provider(lair).OverrideUpgrades({done, running});

    const std::optional<park::WarehouseProductInfo> info = Provider(lair).GetWarehouseProductInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Type, park::ProductInfoType::BuildingUserProductInfo);
    EXPECT_TRUE(info->Completed);
    // The stage is that of "s2", so an upgrade that is still running already counts towards the
    // stage stored in the warehouse.
    EXPECT_EQ(info->UpgradeStage, 2);
    ASSERT_TRUE(info->Upgrades);
    ASSERT_EQ(info->Upgrades->size(), 2u);
    // The timer is dropped only from the copy. If both shared the same list, storing the product
    // would also wipe the completion time of the lair still standing in the park.
    EXPECT_FALSE((*info->Upgrades)[1].CompletionTime) << "the copy restarts the running stage";
    EXPECT_TRUE(Provider(lair).CurrentUpgrades()[1].CompletionTime) << "the live list keeps its timer";
}

} // namespace
} // namespace mirelon::features
