/*
 * Runs the breeding manager over real pens, animals and lairs built by the park's factories, with
 * fakes for the server, the clock, the statistics and the constants. A test usually makes a pen
 * and its animals, adds a slot, starts a breeding and then asks the manager or applies a server
 * answer through the finishing command. The slots live in the manager's own list, and the commands
 * change them in place. Results are read from the slots, the parents' records, the statistics, the
 * batches sent and the messages on the bus.
 */
#include "features/breeding/BreedingManager.h"

#include "features/breeding/BreedingCommands.h"
#include "features/breeding/BreedingService.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureContextMenu.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IEventManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace mirelon::features {
namespace {

using world::Cell;

// The fixed present in Unix seconds; end times and cooldowns below are written as distances from
// it.
constexpr std::int64_t kNow = 1'767'225'600;

class Constants : public kernel::IGameConstants {
public:
    // A constant that was not set reads as 0, which is why the fixture fills in both fodder
    // factors.
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    std::string _empty;
};

// Answers just for the breeding duration and for the enclosure chance on "grass", the type shared
// by the fixture's pen and species. A question with another bonus type or enclosure type gets
// nothing, so a wrong question shows up as a missing bonus.
class PremiumBonuses : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType type) const override {
        return type == park::PremiumDurationBonusType::Breeding ? duration : std::nullopt;
    }
    std::optional<park::PremiumAccountBreedingBonus>
    GetActiveBreedingBonus(park::PremiumBreedingBonusType type,
                           const std::string& enclosureType) const override {
        return type == park::PremiumBreedingBonusType::Enclosure && enclosureType == "grass" ? chance
                                                                                             : std::nullopt;
    }
    std::optional<park::PremiumAccountDurationBonus> duration;
    std::optional<park::PremiumAccountBreedingBonus> chance;
};

// The wire values of a start command.
struct StartValues {
    std::int64_t end = 0;
    std::int32_t bonus = 0;
    // Called by the command's Visit with a key and a value of varying type. The type check happens
    // at compile time, so ToLong is compiled for an EpochTime alone; values of other types or
    // under other keys are skipped.
    template <class T> void operator()(const char* key, const T& value) {
        if constexpr (std::is_same_v<T, kernel::EpochTime>) {
            if (std::string(key) == "client_breeding_time") {
                end = value.ToLong();
            }
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            if (std::string(key) == "client_bonus_chance") {
                bonus = value;
            }
        }
    }
};

class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return {}; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::optional<server::BreedingChanceEvent> FirstBreedingChanceEvent() const override { return event; }
    // Empty by default, which means that no breeding event is running.
    std::optional<server::BreedingChanceEvent> event;
};

// Real pens, animals and lairs as the park's factories make them, in the own park; one breeding
// manager over them with its own slot list.
class BreedingManagerTest : public ::testing::Test {
protected:
    // Templates and definitions go into the factories before any entity is made from them. The
    // species, the pen and the lair agree on "grass". The numbers the tests calculate with are a
    // chance of 30, a lair level of 1, a cooldown of 600 seconds and a duration of 3600 seconds.
    BreedingManagerTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        pen.Space = 40;
        stego.Id = "animal_stego";
        stego.AllowedEnclosureType = "grass";
        stego.NeededSpace = 1;
        stego.MaxMates = 8;
        stego.BreedingChance = 30;
        stego.RequiredLairLevel = 1;
        stego.BreedingCooldown = 600;
        stego.BreedingDuration = 3600;
        park::VOEnclosureObjectTemplate lair;
        lair.Id = "lair";
        lair.AllowedEnclosureType = "grass";
        lair.Type = park::EnclosureObjectTypes::Lair;
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        // The list holds a copy of stego. Changing the member later does not reach the animals, so
        // tests change the chance through an animal's Template().
        animals.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{stego});
        animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("animal_stego", 1, 1));
        objects.Templates().SetTemplates(std::vector<park::VOEnclosureObjectTemplate>{lair});
        objects.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("lair", 1, 1));
        // The breeding manager is left out of the locator on purpose of the tests: code that looks
        // it up finds none until a test provides it.
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<kernel::DateUtils>(&clock);
        batches.Initialize();
        constants.values = {{"breeding_default_fodder_factor", 2.0f},
                            {"breeding_premium_fodder_factor", 2.0f}};
    }

    // Called by the initialisers of the three factories, so rig and providers must be declared
    // before them.
    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        services.DataProviders = &providers;
        return services;
    }
    world::IEntityManager& Own() { return rig.parks.own->EntityManager(); }

    // The record is added before its position is worked out, so the first pen starts at x = 32 and
    // the second at 44. Pens are 10 cells wide, which leaves two free columns between neighbours.
    world::GameEntityPtr Pen(const std::string& id) {
        auto& record = *enclosureRecords.emplace_back(std::make_unique<park::VOEnclosure>());
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId(id);
        record.CellX = 20 + 12 * static_cast<std::int32_t>(enclosureRecords.size());
        record.CellY = 30;
        record.Space = 40;
        world::GameEntityPtr entity = enclosures.CreateEntity(record, {});
        Own().AddEntity(entity, false);
        return entity;
    }
    // Makes an adult, or a baby whose adult time lies an hour ahead. The animal is added to the
    // park and also registered with its pen, so that it can be found through the pen as a partner.
    AnimalDataProvider& Animal(const world::GameEntityPtr& enclosure, const char* gender, bool baby = false) {
        auto& record = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
        // Adding 10 keeps the changing end of the id at two digits: the first object made gets 11.
        record.InstanceId = kernel::MongoId("65a0000000000000000000" + std::to_string(10 + ++made));
        record.animal_id = "animal_stego";
        record.EnclosureInstanceId = Container(enclosure).DataProvider().Id();
        // The offset runs from 2 to 6 and then repeats, which stays inside the pen's ten columns.
        record.CellX = enclosure->Spatial()->GetCell().X() + 2 + made % 5;
        record.CellY = 32;
        record.Gender = gender;
        if (baby) {
            record.AdultTime = kernel::EpochTime(kNow + 3600);
        }
        world::GameEntityPtr entity = animals.CreateEntity(record, {});
        Own().AddEntity(entity, false);
        Container(enclosure).RegisterContainedEntity(entity);
        return *entity->GetModule<AnimalDataProvider>();
    }
    // Places a lair at column 7 and row 36, away from the animals in row 32. The stage is what
    // gets compared with the species' required lair level of 1.
    void Lair(const world::GameEntityPtr& enclosure, std::int32_t stage) {
        auto& record = *objectRecords.emplace_back(std::make_unique<park::VOEnclosureObject>());
        record.InstanceId = kernel::MongoId("o" + std::to_string(++made));
        record.EnclosureObjectId = kernel::MongoId(std::string("lair"));
        record.EnclosureInstanceId = Container(enclosure).DataProvider().Id();
        record.CellX = enclosure->Spatial()->GetCell().X() + 7;
        record.CellY = 36;
        record.UpgradeStage = stage;
        world::GameEntityPtr entity = objects.CreateEntity(record, {});
        Own().AddEntity(entity, false);
        Container(enclosure).RegisterContainedEntity(entity);
    }
    static EnclosureContainerModule& Container(const world::GameEntityPtr& enclosure) {
        return *enclosure->GetModule<EnclosureContainerModule>();
    }
    // The returned reference points into the manager's vector. Another call may move the elements,
    // so a reference from an earlier call must not be used after it.
    park::VOBreedingSlot& Slot(const std::string& id = "65a000000000000000000001") {
        park::VOBreedingSlot slot;
        slot.BreedingSlotID = kernel::MongoId(id);
        // The template id ends in the last digit of the slot's id, for example "breeding_slot_1".
        slot.TemplateId = "breeding_slot_" + id.substr(id.size() - 1);
        manager.GetCurrentBreedingSlots().push_back(slot);
        return manager.GetCurrentBreedingSlots().back();
    }
    // By default the breeding ends at the present second, so it is done at once and can be
    // answered without moving the clock.
    void Breed(park::VOBreedingSlot& slot, AnimalDataProvider& male, AnimalDataProvider& female,
               const world::GameEntityPtr& enclosure, std::int64_t end = kNow) {
        manager.StartBreedingInSlot(
            slot.BreedingSlotID, male.GetAnimalData().InstanceId, female.GetAnimalData().InstanceId,
            kernel::MongoId(Container(enclosure).DataProvider().Id()), kernel::EpochTime(end), 0);
    }

    testing::FactoryRig rig;
    testing::FakeServiceLocator locator;
    testing::FakeBatchService batchService;
    server::BatchManager batches{rig.bus, &batchService};
    testing::RecordedStatistics stats;
    testing::RecordingRemote remote;
    Constants constants;
    Events events;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // The source gives the same number each time, so a drawn roll does not change between runs.
    kernel::MirelontasticRandomNumbers random{[] { return std::optional<std::int32_t>(7); }};
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock), [] { return 0.5f; }};
    park::VOEnclosureTemplate pen;
    park::VOAnimalTemplate stego;
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    park::EnclosureObjectFactory objects{Services(), nullptr};
    // Holding the records by pointer keeps their addresses stable while the vector grows, so a
    // reference to one stays good when more are made.
    std::vector<std::unique_ptr<park::VOEnclosure>> enclosureRecords;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
    std::vector<std::unique_ptr<park::VOEnclosureObject>> objectRecords;
    // Shared by animals and enclosure objects, so their ids take different numbers.
    int made = 0;
    BreedingService service{remote};
    // Declared last because it is built from the service, bus, clock, statistics, park, random
    // numbers, constants and events above.
    BreedingManager manager{service,
                            rig.bus,
                            &clock,
                            kernel::Later<server::IStatistics>(stats),
                            kernel::Later<park::IInstanceManager>(rig.parks),
                            kernel::Later<kernel::MirelontasticRandomNumbers>(random),
                            kernel::Later<kernel::IGameConstants>(constants),
                            kernel::Later<server::IEventManager>(events)};
};

TEST_F(BreedingManagerTest, ChanceAddsBonusFodderAndPityTruncatingFactorsAndCapsAt100) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    Breed(slot, male, female, enclosure);
    struct Case {
        std::int32_t base;
        float defaultFactor;
        float premiumFactor;
        bool fodder;
        std::int32_t portions;
        float pity;
        std::int32_t bonus;
        std::int32_t chance;
    };
    // Each fodder adds the base times its whole-number factor less one, premium fodder once per
    // portion. In the third case that is 30 + 30 + 60 + 10 = 130, cut to 100. In the last, the
    // pity of 9.9 counts as 9, so 30 + 5 + 9 makes 44.
    const Case cases[] = {
        {40, 2.0f, 1.5f, true, 2, 0.0f, 0, 80},   // the premium factor truncates to 1: no gain
        {30, 2.0f, 2.0f, true, 1, 10.0f, 0, 100}, // 30 + 30 + 30 + 10
        {30, 2.0f, 2.0f, true, 2, 10.0f, 0, 100}, // capped
        {80, 2.0f, 2.0f, false, 0, -5.0f, 0, 75}, // negative pity lowers it
        {30, 2.0f, 2.0f, false, 0, 9.9f, 5, 44},  // bonus, pity truncated
    };
    for (const Case& c : cases) {
        male.Template().BreedingChance = c.base;
        constants.values["breeding_default_fodder_factor"] = c.defaultFactor;
        constants.values["breeding_premium_fodder_factor"] = c.premiumFactor;
        slot.CurrentBreeding->DefaultFodderUsed = c.fodder;
        slot.CurrentBreeding->UsedPremiumFodderAmount = c.portions;
        slot.CurrentBreeding->BonusChance = c.bonus;
        // Pity is a statistic kept per species, with the species id at the front of its name.
        stats.SetStat("animal_stego_breeding_bonus", c.pity);
        EXPECT_EQ(manager.GetBreedingChance(*slot.CurrentBreeding, true, true), c.chance) << c.base;
    }
    // The slot still holds a bonus of 5 and the pity is still 9.9 from the last case, yet with
    // both flags off the base of 30 is all that counts.
    EXPECT_EQ(manager.GetBreedingChance(*slot.CurrentBreeding, false, false), 30);
    // A father who is gone counts 0.
    slot.CurrentBreeding->MaleID = kernel::MongoId(std::string("65a0000000000000000000ff"));
    EXPECT_EQ(manager.GetBaseBreedingChance(*slot.CurrentBreeding), 0);
}

TEST_F(BreedingManagerTest, TheEventBonusGoesToItsTypeOrItsSpecies) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    using Ids = std::optional<std::vector<std::string>>;
    struct Case {
        std::optional<std::string> type;
        Ids ids;
        std::int32_t bonus;
    };
    // The text "null" counts as no type, and an empty id list as no species. With neither given,
    // the bonus goes to everyone; otherwise one match is enough, so "rock" together with
    // animal_stego still gives 7 while "rock" alone gives 0.
    const Case cases[] = {{std::nullopt, std::nullopt, 7},
                          {"null", std::nullopt, 7},
                          {"grass", Ids({}), 7},
                          {"rock", Ids({}), 0},
                          {"null", Ids({"animal_stego", "b"}), 7},
                          {"null", Ids({"a", "b"}), 0},
                          {"rock", Ids({"animal_stego"}), 7}};
    // Without an event the bonus is 0.
    EXPECT_EQ(manager.GetEventBonusBreedingChance(male), 0);
    for (const Case& c : cases) {
        events.event = server::BreedingChanceEvent{c.type, c.ids, 7};
        EXPECT_EQ(manager.GetEventBonusBreedingChance(male), c.bonus) << c.type.value_or("none");
    }
}

TEST_F(BreedingManagerTest, BreedabilityNeedsAnIdleAdultPartnerAndALairOfTheSpeciesLevel) {
    struct Case {
        const char* name;
        const char* partnerGender;
        bool partnerBaby;
        std::optional<std::int32_t> lairStage;
        bool possible;
    };
    // Each row after the first breaks one condition: the partner's gender, its age, the lair's
    // stage, or the lair's presence.
    const Case cases[] = {{"pair with lair", "female", false, 1, true},
                          {"one gender", "male", false, 1, false},
                          {"partner is a baby", "female", true, 1, false},
                          {"lair too low", "female", false, 0, false},
                          {"no lair", "female", false, std::nullopt, false}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh pen per case keeps animals and lairs of earlier cases from serving as partners
        // or as the needed lair.
        const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e" + std::to_string(++n));
        AnimalDataProvider& male = Animal(enclosure, "male");
        Animal(enclosure, c.partnerGender, c.partnerBaby);
        if (c.lairStage) {
            Lair(enclosure, *c.lairStage);
        }
        EXPECT_EQ(manager.IsBreedingPossible(male), c.possible) << c.name;
        // The question for one animal and the one for the whole enclosure have to agree, since the
        // male is the one who could start.
        EXPECT_EQ(manager.CheckIfEnclosureIsBreedable(&Container(enclosure)), c.possible) << c.name;
    }
}

TEST_F(BreedingManagerTest, ARunningBreedingMakesItsParentsAndEnclosureBusy) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    AnimalDataProvider& other = Animal(enclosure, "male");
    Lair(enclosure, 1);
    park::VOBreedingSlot& slot = Slot();
    // The slot is free before the start; the same question gives null further down, once the
    // breeding runs.
    EXPECT_EQ(manager.CheckForAvailabelBreedinSlot(), &slot);
    Breed(slot, male, female, enclosure, kNow + 60);
    ASSERT_TRUE(slot.CurrentBreeding);
    EXPECT_NE(slot.CurrentBreeding->Random, 0) << "the scrambled roll is drawn";
    EXPECT_TRUE(manager.IsAnimalBusy(male));
    EXPECT_TRUE(manager.IsAnimalBusy(female));
    EXPECT_FALSE(manager.IsAnimalBusy(other));
    // The container asks the manager registered in the locator. With none there it reports no
    // breeding animals, although the breeding is already running.
    EXPECT_FALSE(Container(enclosure).ContainesBreedingAnimals()) << "no manager registered";
    locator.Provide<IBreedingManager>(&manager);
    EXPECT_TRUE(Container(enclosure).ContainesBreedingAnimals());
    // Busyness belongs to the pen of the breeding, so an empty second pen stays free.
    EXPECT_FALSE(Container(Pen("65a0000000000000000000e2")).ContainesBreedingAnimals());
    // The parents keep their enclosure: its menu can neither sell it nor put it away, only move it.
    auto menu = std::make_shared<EnclosureContextMenu>(EnclosureContextMenu::Services{});
    enclosure->AddModule(menu);
    for (const ui::ContextMenuButtonConfig& button : menu->GetContextMenuButtonConfigs()) {
        // The comparison covers both directions: the sell button must be disabled and the others
        // must stay enabled.
        EXPECT_EQ(button.Enabled, button.Icon != std::string("icon_sell")) << button.Icon;
    }
    const std::vector<ui::ContextMenuBaseButtonConfig> base = menu->GetContextMenuBaseButtonConfigs();
    // Checked with an assertion because the next lines index both entries.
    ASSERT_EQ(base.size(), 2u);
    EXPECT_TRUE(base[0].Enabled) << "move";
    EXPECT_FALSE(base[1].Enabled) << "remove";
    EXPECT_TRUE(manager.IsEnclosureBusyByMongoId(kernel::MongoId(std::string("65a0000000000000000000e1"))));
    EXPECT_EQ(manager.GetBreedingSlotForEnclosure(&Container(enclosure)), &slot);
    // The father comes before the mother; the comparison depends on that order.
    EXPECT_EQ(manager.GetBussyAnimals(), (std::vector<AnimalDataProvider*>{&male, &female}));
    EXPECT_EQ(manager.GetBussyEnclosures(), (std::vector<EnclosureContainerModule*>{&Container(enclosure)}));
    EXPECT_EQ(manager.IsAnimalTypeBreeding("animal_stego"), &slot);
    // The only female is busy: nobody else can start.
    EXPECT_FALSE(manager.IsBreedingPossible(other));
    EXPECT_EQ(manager.CheckForAvailabelBreedinSlot(), nullptr);
    // The breeding has 60 seconds left, so it is busy but not done, and there is nothing to
    // collect.
    EXPECT_EQ(manager.GetNextDoneSlot(), nullptr);
    EXPECT_EQ(manager.DoneSlotCount(), 0u);
    EXPECT_EQ(manager.RunningBreedingEnd(*enclosure), kNow + 60);

    // A cleaning slot is free from the second its cleaning ends.
    park::VOBreedingSlot& cleaning = Slot("65a000000000000000000002");
    // With one second left the slot is still blocked; at an end equal to the present it is free.
    cleaning.CleaningTime = kernel::EpochTime(kNow + 1);
    EXPECT_EQ(manager.CheckForAvailabelBreedinSlot(), nullptr);
    cleaning.CleaningTime = kernel::EpochTime(kNow);
    EXPECT_EQ(manager.CheckForAvailabelBreedinSlot(), &cleaning);
}

TEST_F(BreedingManagerTest, TwoCollectionsSendOneInstantEntryThatFlushesTheWaitingLazyOnes) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    Breed(slot, male, female, enclosure, kNow + 5);
    // The breeding ends in five seconds, so the call must neither mark the slot nor send anything.
    manager.FinishBreeding(slot); // not done yet
    EXPECT_FALSE(slot.WaitingToFinish);
    slot.CurrentBreeding->BreedingTime = kernel::EpochTime(kNow);

    // Queues a lazy command that stays in the batch until something urgent sends it off.
    std::make_shared<TransgenderAnimalCommand>(Animal(enclosure, "male"))->Execute();
    EXPECT_TRUE(batchService.sent.empty()) << "a lazy entry waits";
    manager.FinishBreeding(slot);
    // The second call finds the slot already waiting for its answer and adds no further entry.
    manager.FinishBreeding(slot);
    EXPECT_TRUE(slot.WaitingToFinish);
    ASSERT_EQ(batchService.sent.size(), 1u);
    const nlohmann::json& entries = batchService.sent[0].payloads;
    ASSERT_EQ(entries.size(), 2u);
    // The waiting entry keeps its place in front, so the server handles the commands in the order
    // they were issued.
    EXPECT_EQ(entries[0]["command_name"], "transgenderAnimal");
    EXPECT_EQ(entries[1]["command_name"], "breedingFinished");
    EXPECT_EQ(entries[1]["slot_id"], "65a000000000000000000001");

    // A failed entry lets the slot be collected again.
    testing::LogCapture log;
    // The first entry succeeds and the second, the collection, fails. The slot loses its waiting
    // mark but keeps its breeding, so a new attempt sends a second batch.
    batchService.Reply({true, false}, batchService.sent[0].batchId);
    EXPECT_FALSE(slot.WaitingToFinish);
    EXPECT_TRUE(slot.CurrentBreeding);
    manager.FinishBreeding(slot);
    EXPECT_EQ(batchService.sent.size(), 2u);
}

TEST_F(BreedingManagerTest, FailuresRaiseThePityUpTo75LessTheChanceAndASuccessResetsIt) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    int changed = 0;
    // The checks inside the handler run while the message is being delivered, so they prove that
    // the slot was cleared before the change was announced.
    auto token = rig.bus.Subscribe<BreedingSlotChangedMessage>([&](const BreedingSlotChangedMessage& m) {
        ++changed;
        EXPECT_FALSE(m.ChangedSlot.CurrentBreeding);
        EXPECT_FALSE(m.ChangedSlot.WaitingToFinish);
    });
    BreedingFinishedResponse failure;
    failure.CleaningCooldownTime = 300;
    // Each failure adds 10 until the limit of 75 less the base chance of 30 is reached: after 40
    // the next step stops at 45 instead of 50.
    for (const float pity : {10.0f, 20.0f, 30.0f, 40.0f, 45.0f}) {
        // An answer empties the slot, so each round has to start a new breeding.
        Breed(slot, male, female, enclosure);
        auto command = std::make_shared<BreedingFinishedCommand>(manager, slot);
        // Creating the command already marks the slot as waiting, before any answer arrives.
        EXPECT_TRUE(slot.WaitingToFinish);
        command->ApplyAnswer(failure);
        EXPECT_FLOAT_EQ(stats.GetStatValue("animal_stego_breeding_bonus"), pity);
    }
    EXPECT_EQ(changed, 5);
    // Two separate times: the slot is cleaned for the 300 seconds the answer gives, while the
    // parents rest for the 600 seconds of their species.
    EXPECT_EQ(slot.CleaningTime->ToLong(), kNow + 300);
    EXPECT_EQ(male.GetAnimalData().BreedingCooldown->ToLong(), kNow + 600) << "the species' cooldown";
    EXPECT_EQ(female.GetAnimalData().BreedingCooldown->ToLong(), kNow + 600);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animals_bred"), 0.0f);

    // With a chance of 80 the limit is 75 - 80 = -5, so a failure sets the pity below zero and
    // lowers the next chance.
    male.Template().BreedingChance = 80;
    stats.ResetStat("animal_stego_breeding_bonus");
    Breed(slot, male, female, enclosure);
    std::make_shared<BreedingFinishedCommand>(manager, slot)->ApplyAnswer(failure);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animal_stego_breeding_bonus"), -5.0f);

    BreedingFinishedResponse success;
    success.Succeeded = true;
    success.CleaningCooldownTime = 60;
    // Neither baby is shiny. Both count towards the bred statistics, but the shiny chain grows by
    // one for the whole breeding, from 2 to 3.
    success.Babies.resize(2);
    success.Babies[0].EnclosureMessage = "not enough space";
    success.Babies[1].EnclosureMessage = "has needs";
    stats.SetStat("animal_stego_shiny_chain", 2.0f);
    Breed(slot, male, female, enclosure);
    auto command = std::make_shared<BreedingFinishedCommand>(manager, slot);
    command->ApplyAnswer(success);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animal_stego_breeding_bonus"), 0.0f);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animals_bred"), 2.0f);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animal_stego_bred"), 2.0f);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animal_stego_shiny_chain"), 3.0f);
    // With several babies the message of the last one stays.
    EXPECT_EQ(command->LastBabyMessage(), "has needs");
    EXPECT_EQ(slot.CleaningTime->ToLong(), kNow + 60);
    // Five failures, the one at a chance of 80 and the success make seven, so an answer announces
    // the slot once.
    EXPECT_EQ(changed, 7);
}

TEST_F(BreedingManagerTest, AnAnswerWhoseFatherIsGoneStillClearsTheSlot) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    Breed(slot, male, female, enclosure);
    // The id belongs to no animal in the park, so the father and with him the species cannot be
    // found when the answer arrives.
    slot.CurrentBreeding->MaleID = kernel::MongoId(std::string("65a0000000000000000000ff"));
    BreedingFinishedResponse success;
    success.Succeeded = true;
    success.Babies.resize(1);
    testing::LogCapture log;
    std::make_shared<BreedingFinishedCommand>(manager, slot)->ApplyAnswer(success);
    // The slot must be freed even so, or it would stay blocked. The general count of bred animals
    // still rises, while the mother gets no cooldown because its length comes from the species.
    EXPECT_FALSE(slot.CurrentBreeding);
    EXPECT_FALSE(slot.WaitingToFinish);
    EXPECT_FLOAT_EQ(stats.GetStatValue("animals_bred"), 1.0f);
    EXPECT_FALSE(female.GetAnimalData().BreedingCooldown) << "no species, no cooldown";
    EXPECT_TRUE(log.Contains("is gone"));
}

// A navigator that knows every window and has none open.
struct AnyWindow : kernel::INavigator {
    bool IsAnyWindowOpen() const override { return false; }
    std::optional<std::string> CurrentBaseWindowType() const override { return std::nullopt; }
    bool IsWindowOpen(std::string_view) const override { return false; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
};

TEST_F(BreedingManagerTest, BabiesLeftInTheWarehouseStillShowInTheBabyWindow) {
    AnyWindow navigator;
    locator.Provide<kernel::INavigator>(&navigator);
    std::shared_ptr<kernel::BaseWindowAction> shown;
    auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        // Other navigation messages may pass on the same bus; just the request for the baby window
        // is kept.
        if (m.WindowType == AnimalDataProvider::BabyWindow) {
            shown = m.TypedWindowAction;
        }
    });
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    Breed(slot, male, female, enclosure);
    BreedingFinishedResponse success;
    success.Succeeded = true;
    success.Babies.resize(2);
    // Both messages stand for babies that were not placed, so the window has to work from the
    // records in the answer and not from entities in the park.
    success.Babies[0].EnclosureMessage = "not enough space";
    success.Babies[0].Level = 0;
    success.Babies[1].EnclosureMessage = "has needs";
    success.Babies[1].Level = 3;
    success.Babies[1].Shiny = true;
    std::make_shared<BreedingFinishedCommand>(manager, slot)->ApplyAnswer(success);

    // The cast gives null both when no window was requested and when the action has another type,
    // so the assertion below covers both.
    const auto* action = dynamic_cast<const BreedingBabyWindowAction*>(shown.get());
    ASSERT_NE(action, nullptr) << "the baby window is asked for with the babies' records";
    ASSERT_EQ(action->Babies.size(), 2u) << "neither baby was placed, both are shown";
    // The answer carries no species for the babies here, so the record takes it from the father.
    EXPECT_EQ(action->Babies[0].animal_id, male.AnimalTemplateId());
    EXPECT_EQ(action->Babies[0].Level, 1) << "a level below 1 shows as 1";
    EXPECT_FALSE(action->Babies[0].Shiny);
    EXPECT_EQ(action->Babies[1].Level, 3);
    EXPECT_TRUE(action->Babies[1].Shiny);
    // The adult time is what marks a record as a baby.
    EXPECT_TRUE(action->Babies[1].AdultTime.has_value()) << "shown as a baby";
    EXPECT_EQ(action->Animal, nullptr) << "no baby was placed";
}

// The batch lets go of the command once the answer is handled; the window closes later and must
// still tell about a baby left in the warehouse.
TEST_F(BreedingManagerTest, TheBabyWindowsClosingStepOutlivesTheCommand) {
    struct Case {
        const char* lastMessage;
        const char* title; // empty: no popup
    };
    const Case cases[] = {{"has needs", "active_needs_baby_title"},
                          {"not enough space", "not_enough_space_for_baby_title"},
                          {"something else", ""}};
    AnyWindow navigator;
    locator.Provide<kernel::INavigator>(&navigator);
    std::shared_ptr<kernel::BaseWindowAction> shown;
    std::vector<std::string> titles;
    auto navigated = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        if (m.WindowType == AnimalDataProvider::BabyWindow) {
            shown = m.TypedWindowAction;
        }
    });
    auto popups = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        if (const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(m.Data().get())) {
            titles.push_back(data->Title);
        }
    });
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastMessage);
        // Cleared in each round, so a window or popup left from the previous case cannot satisfy
        // the checks.
        shown.reset();
        titles.clear();
        Breed(slot, male, female, enclosure);
        BreedingFinishedResponse success;
        success.Succeeded = true;
        success.Babies.resize(2);
        // The first baby has the same message in all three cases. The third case expects no popup
        // all the same, which shows that the last baby's message decides.
        success.Babies[0].EnclosureMessage = "has needs";
        success.Babies[1].EnclosureMessage = c.lastMessage;
        // Watches the command without keeping it alive.
        std::weak_ptr<BreedingFinishedCommand> released;
        {
            // The inner block drops the test's own pointer, as the batch would once the answer is
            // handled. From there on the window's action is what holds the command.
            auto command = std::make_shared<BreedingFinishedCommand>(manager, slot);
            released = command;
            command->ApplyAnswer(success);
        }
        const auto* action = dynamic_cast<const BabyWindowAction*>(shown.get());
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->CloseAction);
        EXPECT_TRUE(titles.empty()) << "nothing is told before the window closes";
        // Runs the step after the command's creator has let go of it, so the step must not rely on
        // a bare pointer to a command that may be gone.
        action->CloseAction();
        if (*c.title == '\0') {
            EXPECT_TRUE(titles.empty());
        } else {
            EXPECT_EQ(titles, std::vector<std::string>{c.title});
        }
        shown.reset();
        // Once the action is dropped the command has to go too; a cycle between the two would keep
        // it alive and fail this check.
        EXPECT_TRUE(released.expired()) << "the window's action was the command's last owner";
    }
}

// A cleaning shorter than the species' cooldown shows the premium account's cooldown bonus above
// the enclosure, on success and on failure alike.
TEST_F(BreedingManagerTest, AShortenedCleaningShowsThePremiumBonusAboveTheEnclosure) {
    struct Case {
        bool succeeded;
        std::int32_t cleaning;
        bool shown;
    };
    // The bonus shows just when the cleaning is shorter than the species' cooldown of 600: 300
    // shows it, while 600 and 900 do not.
    const Case cases[] = {{true, 300, true}, {false, 300, true}, {true, 600, false}, {false, 900, false}};
    // Replaces the duration answer of the base, which reacts to the breeding type alone, with one
    // for the cooldown type.
    struct BreedingCooldownBonus : PremiumBonuses {
        std::optional<park::PremiumAccountDurationBonus>
        GetActiveDurationBonus(park::PremiumDurationBonusType type) const override {
            return type == park::PremiumDurationBonusType::BreedingCooldown
                       ? std::optional(park::PremiumAccountDurationBonus{-50})
                       : std::nullopt;
        }
    } cooldownBonus;
    locator.Provide<park::IPremiumAccountBonusManager>(&cooldownBonus);
    std::vector<park::TriggerPremiumAccountEffectMessage> effects;
    auto token = rig.bus.Subscribe<park::TriggerPremiumAccountEffectMessage>(
        [&](const park::TriggerPremiumAccountEffectMessage& m) { effects.push_back(m); });
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e1");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    // The effect is expected at the middle of the pen's occupied cells, not at the pen's own
    // origin cell.
    const world::Cell centre = enclosure->Spatial()->OccupiedCells().CenterCell();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cleaning) + (c.succeeded ? " success" : " failure"));
        effects.clear();
        Breed(slot, male, female, enclosure);
        BreedingFinishedResponse answer;
        answer.Succeeded = c.succeeded;
        answer.CleaningCooldownTime = c.cleaning;
        std::make_shared<BreedingFinishedCommand>(manager, slot)->ApplyAnswer(answer);
        EXPECT_EQ(slot.CleaningTime->ToLong(), kNow + c.cleaning);
        // The parents' cooldown stays at 600 seconds even when the slot's cleaning is shorter or
        // longer.
        EXPECT_EQ(male.GetAnimalData().BreedingCooldown->ToLong(), kNow + 600);
        ASSERT_EQ(effects.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(effects[0].Bonus.DurationPercent, -50);
            EXPECT_EQ(effects[0].SourceText, "duration_bonus_animal_need_care");
            EXPECT_EQ(effects[0].CellX, centre.X());
            EXPECT_EQ(effects[0].CellY, centre.Y());
        }
    }
}

TEST_F(BreedingManagerTest, AStartForAPairTakesThePremiumBonusesOfTheFather) {
    const world::GameEntityPtr enclosure = Pen("65a0000000000000000000e7");
    AnimalDataProvider& male = Animal(enclosure, "male");
    AnimalDataProvider& female = Animal(enclosure, "female");
    park::VOBreedingSlot& slot = Slot();
    PremiumBonuses premium;
    struct Case {
        const char* name;
        std::optional<std::int32_t> durationPercent;
        std::optional<std::int32_t> chancePercent;
        std::int64_t end;
        std::int32_t bonus;
    };
    // Percentages are taken from the species' values: 25 % of 3600 seconds takes off 900, and 20 %
    // of the chance of 30 adds 6. With both at 50, the breeding ends after 1800 seconds and gains
    // 15.
    const Case cases[] = {
        {"no premium account", std::nullopt, std::nullopt, kNow + 3600, 0},
        {"a quarter shorter", 25, std::nullopt, kNow + 3600 - 900, 0},
        {"a fifth more chance of 30", std::nullopt, 20, kNow + 3600, 6},
        {"both", 50, 50, kNow + 1800, 15},
        // A bonus of 100 % or more ends the breeding now, never in the past.
        {"all of it", 100, std::nullopt, kNow, 0},
        {"more than all of it", 150, std::nullopt, kNow, 0},
    };
    for (const Case& c : cases) {
        // The same bonus object serves all cases, so both parts are cleared before the case sets
        // its own.
        premium.duration.reset();
        premium.chance.reset();
        if (c.durationPercent) {
            premium.duration = park::PremiumAccountDurationBonus{*c.durationPercent};
        }
        if (c.chancePercent) {
            premium.chance = park::PremiumAccountBreedingBonus{};
            premium.chance->ChancePercent = *c.chancePercent;
        }
        // Just builds the command and does not run it, so the slot stays free for the next case.
        const auto command = StartBreedingCommand::ForPair(
            manager, slot, male, female, kernel::MongoId(Container(enclosure).DataProvider().Id()), clock,
            &premium);
        StartValues values;
        // Reads the end time and the bonus through the command's own Visit, under the keys that
        // StartValues looks for.
        command->Visit(values);
        EXPECT_EQ(values.end, c.end) << c.name;
        EXPECT_EQ(values.bonus, c.bonus) << c.name;
    }
}

} // namespace
} // namespace mirelon::features
