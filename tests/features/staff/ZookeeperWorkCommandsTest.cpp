/*
 * Tests three kinds of zookeeper work: meeting a need of a pen's animals, refilling an enclosure
 * object and collecting the XP stored in one. The fixture has the park factories build a pen,
 * swaps its need for a fake and offers helpers that put animals and water objects in. A test
 * builds a command, executes it and compares the object, the keeper's work log and the entry for
 * the server. Commands leave their entry in the lazy batch, and Sent flushes it, so a test reads
 * entries through Sent after executing. Fixture state lives through a test's whole case loop, so
 * each case first removes or clears what the one before left behind.
 */
#include "features/staff/ZookeeperWorkCommands.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "park/employees/WorkLog.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IPinUIRenderManager.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using nlohmann::json;
using park::AnimalNeedType;
using park::EmployeeWorkType;

// The fixture's clock is stuck at this Unix time, so no result depends on when the tests run.
constexpr std::int64_t kNow = 1'767'225'600;

// The factories want a pin manager; this one shows nothing and reports every pin as hidden, so
// pins can't influence a test.
class NoPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig&) const override { return false; }
    void ShowPin(world::PinConfig&) override {}
    void HidePin(world::PinConfig&) override {}
    void RefreshPinComponent(world::GameEntity&) override {}
};

class Constants : public kernel::IGameConstants {
public:
    // An unknown key throws std::out_of_range instead of yielding 0, so code that starts to read
    // another constant fails loudly until the map below gets an entry for it.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // The charge gain of 3 is what the refill test sees: an object at 0 charges stands at 3
    // afterwards.
    std::map<std::string, float> values{{"enclosure_object_charge_gain", 3.0f},
                                        {"park_xp_bonus_percentage", 25.0f}};

private:
    // GetString returns a reference, so the string behind it has to live as long as this object.
    std::string _empty;
};

// The employee manager's part the commands use: the work log.
class WorkLogs : public park::IOfflineEmployees {
public:
    void CalcRequiredGarbagemenCount(std::int32_t&, std::int32_t&, std::int32_t) override {}
    std::int32_t CalcRequiredGardenersCount() override { return 0; }
    std::int32_t CalcRequiredZookeepersCount() override { return 0; }
    // Writes to the employee's log through the park's own AddWork, so the tests check real log
    // lines. The call count also shows when a command never asked for logging, which an empty log
    // alone would not prove.
    void UpdateWorkLog(park::VOEmployee& employee, EmployeeWorkType type, std::int32_t xp,
                       std::int32_t amount) override {
        park::AddWork(employee.WorkLog, type, xp, static_cast<float>(amount));
        ++calls;
    }
    int calls = 0;
};

class Bonuses : public INeedXpBonuses {
public:
    // The event bonus answers to Food only. The collecting test expects it although its animal has
    // just a Care need, so the command has to ask for Food whatever the species needs.
    std::int32_t GetAnimalNeedBonusXp(std::int32_t, const park::VOAnimalTemplate&,
                                      AnimalNeedType need) const override {
        return need == AnimalNeedType::Food ? eventBonus : 0;
    }
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate&, AnimalNeedType) const override {
        return 0;
    }
    // No premium percentage comes from here, so in the collecting test it can come only from
    // PremiumBonuses.
    std::optional<std::int32_t> PremiumNeedXpPercent(const std::string&) const override {
        return std::nullopt;
    }
    // Keeps the effect as text instead of showing it. std::to_string prints six decimals, so an
    // offset of 30 reads "30.000000" in the expected strings.
    void ShowPremiumNeedXpEffect(std::int32_t percent, const std::string& source, world::Cell, float,
                                 float offsetY) override {
        effects.push_back(source + " " + std::to_string(percent) + " at " + std::to_string(offsetY));
    }
    std::int32_t eventBonus = 0;
    std::vector<std::string> effects;
};

// A premium account whose need bonus applies to one source and ground only.
class PremiumBonuses : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountXpBonus>
    GetActiveEnclosureXpBonus(park::PremiumXpBonusType type, const std::string& ground) const override {
        // All three conditions must hold: the care and food bonus type, the very ground set by the
        // test, and a percentage. Leaving percent unset therefore means no premium bonus on any
        // ground.
        if (type != park::PremiumXpBonusType::PlayCareFood || ground != this->ground || !percent) {
            return std::nullopt;
        }
        return park::PremiumAccountXpBonus{*percent};
    }
    std::string ground;
    std::optional<std::int32_t> percent;
};

// Stands in for the pen's need and is always on, so a refusal in these tests never comes from an
// inactive need. A reset changes nothing; it only notes the animal, which lets a test check both
// how often and for whom it was called.
class FakeNeed : public world::GameEntityModule, public IEnclosureNeed {
public:
    explicit FakeNeed(AnimalNeedType type) : type(type) {}
    AnimalNeedType NeedType() const override { return type; }
    bool HasNeed() const override { return true; }
    bool NeedActive() const override { return true; }
    void ResetNeed(world::GameEntity& animal) override { resetFor.push_back(&animal); }
    void UpdateSimulation() override {}
    AnimalNeedType type;
    std::vector<world::GameEntity*> resetFor;
};

// A "grass" pen of the own park as the factories make it, with fake needs, and one zookeeper.
class ZookeeperWorkCommandsTest : public ::testing::Test {
protected:
    // Templates and definitions go in before the first CreateEntity, since the records name them
    // by id: "pen", "water" and the two species.
    ZookeeperWorkCommandsTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        pen.Space = 40;
        trex.Id = "animal_trex";
        trex.AllowedEnclosureType = "grass";
        trex.NeededSpace = 1;
        trex.MaxMates = 8;
        // The need is worth 5 XP per animal, so two of this species make the base of 10 in the
        // first test.
        trex.NeedsInfo = {park::AnimalNeedInfo{AnimalNeedType::Care, 7200, 5, ""}};
        // The copy is taken once trex is filled in, so both species fit the pen alike and differ
        // in id and need only. The pen's fake need is Care, which this species lacks.
        shy = trex;
        shy.Id = "animal_shy";
        shy.NeedsInfo = {park::AnimalNeedInfo{AnimalNeedType::Food, 3600, 6, ""}};
        park::VOEnclosureObjectTemplate water;
        water.Id = "water";
        water.AllowedEnclosureType = "grass";
        water.Type = park::EnclosureObjectTypes::Drinking;
        // A bonus factor of 50 adds half of the multiplied XP: base 10 at factor 3 gives 30, plus
        // 15, makes 45.
        water.BonusXPFactor = 50;
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        animals.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{trex, shy});
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(trex.Id, 1, 1));
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(shy.Id, 1, 1));
        objects.Templates().SetTemplates(std::vector<park::VOEnclosureObjectTemplate>{water});
        objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("water", 2, 1));
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        // No command gets the batch manager or the statistics through its constructor, so both
        // must be provided here before one is executed.
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<INeedXpBonuses>(&bonuses);
        batches.Initialize();

        enclosureRecord.enclosure_id = "pen";
        // AddAnimal and AddWater write this id into their records as the enclosure they belong to;
        // the three have to agree.
        enclosureRecord.InstanceId = kernel::MongoId("e1");
        enclosureRecord.CellX = 20;
        enclosureRecord.CellY = 30;
        enclosureRecord.Space = 40;
        enclosure = enclosures.CreateEntity(enclosureRecord, {});
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        // Any need module the factory put in makes way for the fake, whose need does not depend on
        // the clock.
        enclosure->RemoveModules<EnclosureNeedModule>();
        auto care = std::make_shared<FakeNeed>(AnimalNeedType::Care);
        // The raw pointer is taken before the move, after which care may be empty. The enclosure
        // keeps the module alive, so need is good only while the module stays in it.
        need = care.get();
        enclosure->AddModule(std::move(care));
        enclosure->SetCurrentState(world::GameEntityState::Default);

        keeper.Id = kernel::MongoId("000000000000000000000e01");
        keeper.employee_id = "employee_zookeeper";
        keeper.EmployeeTeamId = "000000000000000000000701";
    }

    // Runs while the fixture's members are still being initialised, once for each factory. It may
    // therefore use only members declared before the factories, as rig, pins and providers are.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        return services;
    }
    EnclosureContainerModule& Container() { return *enclosure->GetModule<EnclosureContainerModule>(); }
    EnclosureDataProvider& Enclosure() { return *enclosure->GetModule<EnclosureDataProvider>(); }
    world::GameEntityPtr AddAnimal(const std::string& species = "animal_trex") {
        // Each record has its own allocation, so a reference to it stays good when the vector
        // grows.
        auto& record = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        // The record is already in the vector, so numbering starts at a1. The vector is never
        // cleared, so ids stay unique across the cases of a loop even after earlier animals have
        // left the container.
        record.InstanceId = kernel::MongoId("a" + std::to_string(animalRecords.size()));
        record.animal_id = species;
        record.CellX = 22;
        record.CellY = 33;
        record.EnclosureInstanceId = "e1";
        record.Gender = "male";
        world::GameEntityPtr entity = animals.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        Container().RegisterContainedEntity(entity);
        return entity;
    }
    // Objects are registered in the order of the calls, and that order decides which one is the
    // last with a charge.
    EnclosureObjectNeedModule& AddWater(std::int32_t charges, std::int32_t factor, std::int32_t xp = 0) {
        auto& record = *objectRecords.emplace_back(std::make_unique<park::VOEnclosureObject>());
        record.InstanceId = kernel::MongoId("o" + std::to_string(objectRecords.size()));
        record.EnclosureObjectId = kernel::MongoId("water");
        record.CellX = 22;
        record.CellY = 36;
        record.EnclosureInstanceId = "e1";
        record.Charges = charges;
        record.XpFactor = factor;
        record.Xp = xp;
        world::GameEntityPtr entity = objects.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(entity, false);
        Container().RegisterContainedEntity(entity);
        return *entity->GetModule<EnclosureObjectNeedModule>();
    }
    // The entries of the lazy batch sent now.
    json Sent() {
        // The count before and after tells whether a batch went out at all. Without the check, an
        // empty queue would return the entries of an earlier batch again.
        const std::size_t before = service.sent.size();
        batches.LazyBatch().Execute();
        if (service.sent.size() == before) {
            return json::array();
        }
        const json entries = service.sent.back().payloads;
        // Every entry is answered as a success, one flag per entry, so the batch is settled before
        // the next case queues its own.
        service.Reply(std::vector<bool>(entries.size(), true));
        return entries;
    }
    // The first log line of the type, or null if that work was never logged. It points into
    // keeper.WorkLog, so it must not be kept across a clear of the log.
    const park::VOEmployeeWork* Line(EmployeeWorkType type) const {
        for (const park::VOEmployeeWork& line : keeper.WorkLog) {
            if (line.WorkType == type) {
                return &line;
            }
        }
        return nullptr;
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. batches takes service, host takes loop, providers refers to clock, bus, host and
    // constants, and the factories take providers, so each must stand below what it uses.
    testing::FactoryRig rig;
    NoPins pins;
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    testing::RecordedStatistics stats;
    Constants constants;
    Bonuses bonuses;
    PremiumBonuses premium;
    WorkLogs logs;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock),
                                [] { return 0.5f; },
                                {},
                                {},
                                {},
                                kernel::Later<kernel::IMessageBus>(rig.bus),
                                {},
                                kernel::Later<platform::RoutineHost>(host),
                                kernel::Later<kernel::IGameConstants>(constants),
                                kernel::Later<park::IInstanceManager>(rig.parks)};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate trex, shy;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    park::VOEnclosure enclosureRecord;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    std::vector<std::unique_ptr<park::VOEnclosureObject>> objectRecords;
    world::GameEntityPtr enclosure;
    FakeNeed* need = nullptr;
    park::VOEmployee keeper;
};

// Two animals of XP 5 make 10; an object of the need with a charge turns it by its rule
// (base × factor, plus half of that at a bonus factor of 50) and loses the charge. The last such
// object serves; one without charges never does.
TEST_F(ZookeeperWorkCommandsTest, AMetNeedIsWorthTheAnimalsThroughTheLastObjectWithACharge) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> waters; // charges, factor
        std::int32_t xp;
        std::vector<std::int32_t> chargesAfter;
    };
    const Case cases[] = {
        {"no object", {}, 10, {}},
        {"an empty object", {{0, 3}}, 10, {0}},
        {"the first with a charge, the second without", {{2, 2}, {0, 3}}, 30, {1, 0}},
        {"both with charges: the last", {{2, 2}, {1, 3}}, 45, {2, 0}},
    };
    const world::GameEntityPtr first = AddAnimal();
    AddAnimal();
    for (const Case& c : cases) {
        for (const world::GameEntityPtr& held : Container().ContainedEntities()) {
            // Only the objects leave. The two animals stay for all the cases, which keeps the base
            // at 10.
            if (held->GetModule<EnclosureObjectNeedModule>() != nullptr) {
                Container().UnregisterContainedEntity(held);
            }
        }
        std::vector<EnclosureObjectNeedModule*> waters;
        for (auto [charges, factor] : c.waters) {
            waters.push_back(&AddWater(charges, factor));
        }
        // The log, the resets and the statistics are checked for exact values below, so they must
        // hold the work of this case alone.
        keeper.WorkLog.clear();
        need->resetFor.clear();
        stats.stats.clear();
        auto command = std::make_shared<SatisfyAnimalNeedEmployeeWorkLogCommand>(*need, keeper, logs);
        ASSERT_TRUE(command->Execute().Ok()) << c.what;
        EXPECT_EQ(command->ClientXp(), c.xp) << c.what;
        for (std::size_t i = 0; i < waters.size(); ++i) {
            EXPECT_EQ(waters[i]->Charges(), c.chargesAfter[i]) << c.what << ", object " << i;
        }
        ASSERT_NE(Line(EmployeeWorkType::SatisfyNeedCare), nullptr) << c.what;
        EXPECT_EQ(Line(EmployeeWorkType::SatisfyNeedCare)->XPCollected, c.xp) << c.what;
        // One reset for two animals: the need is reset a single time, with the animal registered
        // first.
        EXPECT_EQ(need->resetFor, std::vector<world::GameEntity*>{first.get()}) << c.what;
        EXPECT_EQ(stats.stats["animal_need_care_complete"], 1.0f) << c.what;
        EXPECT_EQ(stats.stats["animal_need_complete"], 1.0f) << c.what;
        const json sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        // The whole object is compared, so a key too many fails as surely as a missing one.
        EXPECT_EQ(sent[0], (json{{"command_name", "employeeSatisfyAnimalNeed"},
                                 {"employee_instance_id", "000000000000000000000e01"},
                                 {"work_type", "satisfyneedcare"},
                                 {"employee_team_instance_id", "000000000000000000000701"},
                                 {"instance_id", Enclosure().Id()},
                                 {"need_type", "care"},
                                 {"client_xp", c.xp}}))
            << c.what;
    }
}

TEST_F(ZookeeperWorkCommandsTest, WorkNobodyCanValueOrCreditIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        bool animal;
        bool speciesHasNeed;
        bool team;
    };
    const Case cases[] = {
        {"no animals", false, true, true},
        {"a species without the need", true, false, true},
        {"an employee without team", true, true, false},
    };
    for (const Case& c : cases) {
        // Here the animals leave too, since the case decides whether there is one and of which
        // species.
        for (const world::GameEntityPtr& held : Container().ContainedEntities()) {
            Container().UnregisterContainedEntity(held);
        }
        if (c.animal) {
            AddAnimal(c.speciesHasNeed ? "animal_trex" : "animal_shy");
        }
        // The object has charges to spare, so a command that spent one before finding out it must
        // refuse would show up as 1 instead of 2.
        EnclosureObjectNeedModule& water = AddWater(2, 1);
        keeper.EmployeeTeamId = c.team ? "000000000000000000000701" : "";
        need->resetFor.clear();
        EXPECT_FALSE(
            std::make_shared<SatisfyAnimalNeedEmployeeWorkLogCommand>(*need, keeper, logs)->Execute().Ok())
            << c.what;
        EXPECT_EQ(water.Charges(), 2) << c.what;
        EXPECT_TRUE(need->resetFor.empty()) << c.what;
        // The log is not cleared between the cases, as no case may write to it.
        EXPECT_TRUE(keeper.WorkLog.empty()) << c.what;
        // Sent gives an empty array when no batch goes out, so this shows that the refused command
        // queued nothing.
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
}

// The refill is queued before the object changes, logs nothing and keeps the unset work type.
TEST_F(ZookeeperWorkCommandsTest, ARefillGoesOutAsWasteWorkAndFillsTheObjectOnceQueued) {
    AddAnimal();
    EnclosureObjectNeedModule& water = AddWater(0, 4);
    ASSERT_TRUE(std::make_shared<RechargeEnclosureObjectNeedModuleWorkLogCommand>(water, Enclosure(), keeper)
                    ->Execute()
                    .Ok());
    EXPECT_EQ(water.Charges(), 3);
    // At factor 1 the base of 10 gives 10 plus 5, so 15; had the old factor of 4 stayed, it would
    // be 40 plus 20, so 60.
    EXPECT_EQ(water.CalculateXp(10), 15) << "a free refill sets the factor back to 1";
    EXPECT_TRUE(keeper.WorkLog.empty());
    EXPECT_EQ(logs.calls, 0);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // There is no client_xp in this entry, unlike those of the other two commands, because a
    // refill earns nothing.
    EXPECT_EQ(sent[0], (json{{"command_name", "employeeRechargeEnclousreObject"},
                             {"employee_instance_id", "000000000000000000000e01"},
                             {"work_type", "waste"},
                             {"employee_team_instance_id", "000000000000000000000701"},
                             {"object_instance_id", water.Id()}}));
}

// Stored 10; a feeding event adds 4 to it; the premium bonus of the species' ground (50 %) is
// taken from that 14, a bonus for another ground is not. Without an animal only the stored XP
// counts.
TEST_F(ZookeeperWorkCommandsTest, CollectingStoredXpAddsTheAnimalsBonusesCountsThePinAndEmptiesTheStore) {
    struct Case {
        const char* what;
        bool animal;
        std::int32_t event;
        std::optional<std::int32_t> premium;
        const char* premiumGround;
        std::int32_t xp;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {"no animal", false, 4, 50, "grass", 10, {}},
        {"an animal, no bonus", true, 0, std::nullopt, "grass", 10, {}},
        {"event and premium", true, 4, 50, "grass", 21, {"xp_bonus_animal_need 50 at 30.000000"}},
        {"premium for another ground", true, 4, 50, "sand", 14, {}},
    };
    for (const Case& c : cases) {
        for (const world::GameEntityPtr& held : Container().ContainedEntities()) {
            Container().UnregisterContainedEntity(held);
        }
        AnimalDataProvider* animal = c.animal ? AddAnimal()->GetModule<AnimalDataProvider>() : nullptr;
        // Ten XP are stored. They count as they are: the object's bonus factor of 50 would make 15
        // of them, but the cases without further bonuses expect 10.
        EnclosureObjectNeedModule& water = AddWater(2, 1, 10);
        bonuses.eventBonus = c.event;
        premium.ground = c.premiumGround;
        premium.percent = c.premium;
        bonuses.effects.clear();
        keeper.WorkLog.clear();
        stats.stats.clear();
        auto command = std::make_shared<ZookeeperCollectXpWorkLogCommand>(
            water, keeper, animal, logs, ZookeeperXpServices{&bonuses, nullptr, nullptr, &premium});
        ASSERT_TRUE(command->Execute().Ok()) << c.what;
        EXPECT_EQ(command->ClientXp(), c.xp) << c.what;
        // The store must be empty afterwards, or the same XP could be collected a second time.
        EXPECT_EQ(water.Xp(), 0) << c.what;
        EXPECT_EQ(stats.stats["xp_pins_collected"], 1.0f) << c.what;
        ASSERT_NE(Line(EmployeeWorkType::SatisfyNeedCare), nullptr) << c.what;
        EXPECT_EQ(Line(EmployeeWorkType::SatisfyNeedCare)->XPCollected, c.xp) << c.what;
        EXPECT_EQ(bonuses.effects, c.effects) << c.what;
        const json sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        // XP from a drinking object counts as care work, both in the log and in the entry. value()
        // returns its default for a missing key, so a missing field fails the comparison instead
        // of throwing; -1 is no expected XP for the same reason.
        EXPECT_EQ(sent[0].value("work_type", ""), "satisfyneedcare") << c.what;
        EXPECT_EQ(sent[0].value("object_instance_id", ""), water.Id()) << c.what;
        EXPECT_EQ(sent[0].value("client_xp", -1), c.xp) << c.what;
    }
}

} // namespace
} // namespace mirelon::features
