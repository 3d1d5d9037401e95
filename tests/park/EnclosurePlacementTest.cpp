/*
 * Places animals and enclosure objects into an enclosure and checks the command text, the records
 * and the reactions of those already living there. A placement starts at the provider's
 * CommitEntityCreation, which uses the factory from InEnclosure to make the command. Joining the
 * enclosure and building the payload are finished when that call returns, while charges arrive one
 * loop step later and walks two steps later, so the tests step the frame loop by hand. The fakes
 * mostly record what they are asked to do, and the assertions read those records back.
 */
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PlacementFakes.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/IPathRouting.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IEnclosureObjectNeedModule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using namespace fakes;
using world::Cell;

// A cell as "x,y", which lets cells sit in ordered sets and be compared with literals in the
// tests.
std::string Text(Cell c) {
    return std::to_string(c.X()) + "," + std::to_string(c.Y());
}

// The animal's roles: its enclosure membership and its reactions.
class Animal : public world::GameEntityModule, public world::IAnimalDataProvider, public IPlacedAnimal {
public:
    std::string AllowedEnclosureType() const override { return "Savanna"; }
    // The link is weak, so an animal does not keep its enclosure alive; this returns null once the
    // enclosure is gone.
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return enclosure.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& e) override { enclosure = e; }
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AnimalTemplateId() const override { return "rex"; }
    void RefreshAnimations() override {}

    // Writes through `record`, so that pointer must be set before an animal is placed. Residents
    // leave it null because they are not committed themselves.
    void SetNextGender() override { record->Gender = "female"; }
    bool HasActiveNeed() const override { return hungry; }
    world::Vector3 ActorPosition() const override { return position; }
    // Stores the flag of every call, so comparing with {true} checks both that there was one cheer
    // and that it cancelled the current action.
    void Cheer(bool cancelCurrent) override { cheers.push_back(cancelCurrent); }
    void WalkThenCheer(std::vector<world::Vector3> path) override { walks.push_back(std::move(path)); }

    VOAnimal* record = nullptr;
    std::weak_ptr<world::GameEntity> enclosure;
    bool hungry = false;
    world::Vector3 position{};
    std::vector<bool> cheers;
    std::vector<std::vector<world::Vector3>> walks;
};

// One module answers for three roles, so a single instance shows what placement did to charges,
// validation and animation.
class Charges : public IEnclosureObjectCharges,
                public world::IEnclosureObjectNeedModule,
                public IAnimationTriggers {
public:
    void SetXpFactor(float factor) override { xpFactor = factor; }
    void SetCharges(std::int32_t value, bool force) override {
        charges = value;
        forced = force;
    }
    void ValidateCharges() override { ++validations; }
    void UpdatePins() override {}
    void SetTrigger(const std::string& name) override { triggers.push_back(name); }

    float xpFactor = 0;
    // -1 means SetCharges has not run. The charge test uses the same value for objects that must
    // stay untouched.
    std::int32_t charges = -1;
    bool forced = false;
    // Counts over the life of the module; a test that reuses it has to compare against an earlier
    // value.
    int validations = 0;
    std::vector<std::string> triggers;
};

// Blocked cells of the enclosure group, some for good; records what each search saw open.
class Routing : public park::IPathNetwork, public park::IPathRouting {
public:
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
    // A cell is blocked when either set names it, whichever group is asked about.
    bool IsCellBlocked(Cell cell, std::uint32_t) const override {
        return blocked.count(Text(cell)) > 0 || statics.count(Text(cell)) > 0;
    }
    // Opening removes a cell from `blocked` but leaves `statics` alone, so a static cell stays
    // blocked even after it was opened. `opened` logs every requested cell, including those.
    void SetAccessibleCells(const std::vector<Cell>& cells, std::uint32_t group) override {
        EXPECT_EQ(group, 8u);
        for (Cell c : cells) {
            blocked.erase(Text(c));
            opened.push_back(Text(c));
        }
    }
    // Adds whatever it is given to `blocked`. A static cell that is closed again therefore ends up
    // in both sets.
    void SetInaccessibleCells(const std::vector<Cell>& cells, std::uint32_t) override {
        for (Cell c : cells) {
            blocked.insert(Text(c));
        }
    }
    // Notes whether the target was open at the moment of the search, then returns the prepared
    // route whatever the end points are. This is how a test sees that cells were opened before
    // searching and not afterwards.
    std::vector<Cell> FindPath(Cell from, Cell to, std::uint32_t) override {
        searches.push_back(Text(from) + "->" + Text(to) + (IsCellBlocked(to, 8) ? " blocked" : " open"));
        return route;
    }
    bool IsCellConnectedWithEntrance(Cell) const override { return false; }
    void RefreshEntranceConnections() override {}
    std::optional<Cell> GetRandomFreeCellAmong(std::uint32_t,
                                               std::span<const world::CellSet* const>) override {
        return std::nullopt;
    }

    std::set<std::string> blocked, statics;
    std::vector<std::string> opened, searches;
    std::vector<Cell> route;
};

class Instances : public IInstanceManager {
public:
    // Takes over the network, which the own instance then holds.
    Instances(kernel::IMessageBus& bus, std::unique_ptr<park::IPathNetwork> network)
        : _instance(std::make_unique<world::SilentEntityManager>(bus),
                    std::make_unique<testing::IdleParkManager>(), std::move(network), true,
                    InstanceType::Own) {}
    Instance& Own() const override { return _instance; }
    Instance* Friend() const override { return nullptr; }
    Instance& Current() const override { return _instance; }
    bool IsOwn() const override { return true; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &_instance.EntityManager(); }

private:
    // Mutable because Own and Current are const in the interface yet hand out a modifiable
    // instance.
    mutable Instance _instance;
};

class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// Lets a case table state a whole warehouse record in one expression. Both times left are in
// seconds, as the expected dates in the last test show.
WarehouseProductInfo Info(bool frozen, bool baby, std::int32_t adultLeft, std::int32_t cooldownLeft,
                          std::int32_t level) {
    WarehouseProductInfo info;
    info.Frozen = frozen;
    info.Baby = baby;
    info.AdultTimeLeft = adultLeft;
    info.BreedingCooldownLeft = cooldownLeft;
    info.Level(level);
    return info;
}

class EnclosurePlacementTest : public ::testing::Test {
protected:
    EnclosurePlacementTest()
        : routines(loop), clock([] { return kernel::UtcTime(std::chrono::seconds(1767225600)); },
                                [] { return kernel::TimeSpan{}; }),
          ids([] { return std::int64_t{1767225600000}; }, "device-1") {
        auto network = std::make_unique<Routing>();
        // The plain pointer has to be taken before the move below empties `network`. It stays
        // usable as long as `instances` lives.
        routing = network.get();
        instances = std::make_unique<Instances>(bus, std::move(network));
        // The locator receives plain pointers, mostly to members of this fixture, so what is
        // registered here has to outlive the placement that looks it up.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        locator.Provide<IInstanceManager>(instances.get());
        locator.Provide<server::ISoundManager>(&sounds);
        batches.Initialize();
        constants.factor = 3.9f; // truncated to 3 charges

        enclosure = savanna.entity;
        container = savanna.container;
    }

    // An entity at the cell carrying the provider and the given role modules.
    world::GameEntityPtr Entity(VOParkObjectTemplate& t, VOParkObject& d, const world::GameEntityType& kind,
                                const std::string& create, Provider::Factory f, Cell cell,
                                std::vector<std::shared_ptr<world::EntityModule>> roles) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // A footprint of one cell gives an object at (3, 3) exactly eight neighbours, (2..4, 2..4)
        // less itself, which the walking test relies on.
        spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
        // `create` is the command name that appears in the payload, and the factory builds the
        // command on commit. Entities that are put into the container directly pass an empty name
        // and a null factory, so they must not be committed.
        entity->AddModule(std::make_shared<Provider>(t, d, kind, create, std::move(f)));
        for (auto& role : roles) {
            entity->AddModule(role);
        }
        return entity;
    }

    // An animal already living in the enclosure.
    std::shared_ptr<Animal> Resident(world::Vector3 position, bool hungry = false) {
        auto role = std::make_shared<Animal>();
        // Reactions go by this actor position and not by the entity's cell, which is (0, 0) for
        // every resident. The ground axes are x and z: (3.7, 0, 1.2) stands on cell (3, 1).
        role->position = position;
        role->hungry = hungry;
        // Templates and records are allocated one by one, so the references passed to Entity stay
        // valid when a later resident makes these vectors grow.
        auto& t = residentTemplates.emplace_back(std::make_unique<VOAnimalTemplate>());
        auto& r = residentRecords.emplace_back(std::make_unique<VOAnimal>());
        container->contained.push_back(
            Entity(*t, *r, world::GameEntityTypes::ANIMALS(), "", nullptr, Cell::GetCell(0, 0), {role}));
        // The container keeps the entity; the test gets the role back to read its recorded cheers
        // and walks.
        return role;
    }

    // Returns the factory a provider calls on commit. It captures the fixture and reads
    // `enclosure` at that moment, so it must not outlive the fixture.
    Provider::Factory InEnclosure(bool animal) {
        return [this, animal](const IPlaceableProduct& p, Provider& d,
                              IWarehouseStack* s) -> std::shared_ptr<server::AbstractCommand> {
            if (animal) {
                return std::make_shared<CreateAnimalInEnclosureCommand>(p, d, enclosure, s);
            }
            return std::make_shared<CreateEnclosureObjectCommand>(p, d, enclosure, s);
        };
    }

    // Gives empty text when no command was made, so a search in it finds nothing instead of
    // reading through a null pointer.
    std::string Sent(const world::GameEntity& entity) {
        auto* provider = entity.GetModule<Provider>();
        return provider->lastCommand ? provider->lastCommand->TransferText() : "";
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    // Members are built in this order: the loop must precede the routine host that takes it, and
    // the bus and service must precede the batch manager. Destruction runs the other way round.
    platform::FrameLoop loop;
    platform::RoutineHost routines;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    Warehouse warehouse;
    testing::FakeGameConstants constants;
    kernel::DateUtils clock;
    kernel::MongoIdGenerator ids;
    Sounds sounds;
    // Not owned; it points at the network inside `instances`.
    Routing* routing = nullptr;
    std::unique_ptr<Instances> instances;
    Enclosure savanna{"encl-9"};
    world::GameEntityPtr enclosure;
    std::shared_ptr<EnclosureContainer> container;
    std::vector<std::unique_ptr<VOAnimalTemplate>> residentTemplates;
    std::vector<std::unique_ptr<VOAnimal>> residentRecords;
};

TEST_F(EnclosurePlacementTest, ObjectsJoinTheEnclosureAndOnlyANewNonTroughIsChargedOneFrameLater) {
    // A count of 0 in the stack stands for an object that was placed before, and it suppresses the
    // charges. With a count of 1 or 2, a water hole or toy gets 3.9 truncated to 3, whereas a
    // trough gets none.
    const struct {
        const char* what;
        EnclosureObjectTypes type;
        std::int32_t xpCount;
        std::int32_t charges; // -1: untouched
    } cases[] = {
        {"new water hole", EnclosureObjectTypes::Drinking, 1, 3},
        {"new toy", EnclosureObjectTypes::Toy, 2, 3},
        {"new trough", EnclosureObjectTypes::Feeding, 1, -1},
        {"water hole placed again", EnclosureObjectTypes::Drinking, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VOEnclosureObjectTemplate t;
        t.Id = "obj";
        t.Type = c.type;
        VOEnclosureObject d;
        d.InstanceId = kernel::MongoId("obj-1");
        Stack stack("stack-1", 1, c.xpCount);
        Product product("product_obj");
        auto charges = std::make_shared<Charges>();
        auto object = Entity(t, d, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
                             InEnclosure(false), Cell::GetCell(3, 3), {charges});
        // All cases share one enclosure, so it is emptied first and the size check below counts
        // this case's object alone.
        container->contained.clear();

        object->GetModule<Provider>()->CommitEntityCreation(product, &stack);
        // Matching the three keys as one run fixes their order and shows that an absent
        // construction id is written as null and not left out.
        EXPECT_NE(Sent(*object).find(
                      R"("construction_id":null,"enclosure_instance_id":"encl-9","user_product_id")"),
                  std::string::npos)
            << Sent(*object);
        EXPECT_EQ(d.EnclosureInstanceId, "encl-9");
        ASSERT_EQ(container->contained.size(), 1u);
        EXPECT_EQ(container->contained[0], object);
        EXPECT_EQ(charges->charges, -1) << "not before the frame is over";

        loop.Step(0.016f);
        EXPECT_EQ(charges->charges, c.charges);
        if (c.charges >= 0) {
            // The factor is 1 for the toy as well, although its stack count is 2, so the count
            // does not scale it.
            EXPECT_EQ(charges->xpFactor, 1.0f);
            EXPECT_TRUE(charges->forced);
        }
        // Runs the work due on the second frame while this case's template, record and stack still
        // exist.
        loop.Step(0.016f);
    }
}

TEST_F(EnclosurePlacementTest, AnimalsWalkToANewObjectThroughARingOpenedForTheirSearchOnly) {
    // Standing on cell (3, 1), this animal is expected to walk; the other one is at the origin,
    // which counts as having no place yet.
    auto near = Resident({3.7f, 0, 1.2f});
    auto unplaced = Resident({0, 0, 0});
    // The object at (3, 3) is bordered by (2..4, 2..4) less itself; (3, 2) is the nearest to (3, 1).
    routing->blocked = {"3,2", "4,4"};
    // A cell that stays blocked even when opened. It belongs to the ring, so it has to be opened
    // and closed like the others without disturbing the search.
    routing->statics = {"2,2"};
    // A prepared answer in search order, target first, with its last cell doubled to check that
    // the walk drops repeats.
    routing->route = {Cell::GetCell(3, 2), Cell::GetCell(3, 1), Cell::GetCell(3, 1)};

    VOEnclosureObjectTemplate t;
    t.Id = "obj";
    VOEnclosureObject d;
    Stack stack("stack-1", 1, 0);
    Product product("product_obj");
    auto object = Entity(t, d, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
                         InEnclosure(false), Cell::GetCell(3, 3), {});
    object->GetModule<Provider>()->CommitEntityCreation(product, &stack);

    loop.Step(0.016f);
    EXPECT_TRUE(near->walks.empty()) << "two frames later";
    loop.Step(0.016f);

    // One search for one placed animal, and its target was open at that moment although (3, 2)
    // started out blocked.
    EXPECT_EQ(routing->searches, std::vector<std::string>{"3,1->3,2 open"});
    ASSERT_EQ(near->walks.size(), 1u);
    // The route comes from the target back to the animal; the walk runs the other way, without the
    // repeated cell.
    ASSERT_EQ(near->walks[0].size(), 2u);
    // Walk points lie in cell centres: cell (3, 1) gives z = 1.5 and cell (3, 2) gives z = 2.5.
    EXPECT_FLOAT_EQ(near->walks[0][0].z, 1.5f);
    EXPECT_FLOAT_EQ(near->walks[0][1].z, 2.5f);
    EXPECT_TRUE(unplaced->walks.empty()) << "an actor at the origin is left alone";
    // Exactly the blocked ring cells were opened for the search and closed right after it.
    EXPECT_EQ(std::set<std::string>(routing->opened.begin(), routing->opened.end()),
              (std::set<std::string>{"2,2", "3,2", "4,4"}));
    // Had the whole ring been closed, all eight cells would be listed. (2, 2) is new here because
    // the fake adds each cell it is told to close, static or not.
    EXPECT_EQ(routing->blocked, (std::set<std::string>{"2,2", "3,2", "4,4"}));
}

TEST_F(EnclosurePlacementTest, AHungryFirstAnimalStopsEveryReaction) {
    // Must be added before the calm one, since this case is about the need of the first animal in
    // the container. The calm one stands away from the origin, so its position is no reason for it
    // to stay.
    auto hungry = Resident({5, 0, 5}, true);
    auto calm = Resident({6, 0, 6});
    VOEnclosureObjectTemplate t;
    t.Id = "obj";
    VOEnclosureObject d;
    Stack stack("stack-1", 1, 0);
    Product product("product_obj");
    auto object = Entity(t, d, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "createEnclosureObject",
                         InEnclosure(false), Cell::GetCell(3, 3), {});
    object->GetModule<Provider>()->CommitEntityCreation(product, &stack);
    loop.Step(0.016f);
    // Walks start on the second step, so stepping twice shows that they are really absent and not
    // just still due.
    loop.Step(0.016f);
    EXPECT_TRUE(calm->walks.empty());
    EXPECT_TRUE(routing->searches.empty());
}

TEST_F(EnclosurePlacementTest, AnAnimalJoinsWithItsPayloadAndEveryoneCheers) {
    auto resident = Resident({5, 0, 5});
    VOEnclosureObjectTemplate toyT;
    toyT.Id = "toy";
    toyT.Type = EnclosureObjectTypes::Toy;
    VOEnclosureObject toyD;
    auto toyRole = std::make_shared<Charges>();
    // Put into the container directly, so the toy causes no command or statistics of its own and
    // is present as a bystander.
    container->contained.push_back(Entity(toyT, toyD, world::GameEntityTypes::ENCLOSURE_OBJECTS(), "",
                                          nullptr, Cell::GetCell(1, 1), {toyRole}));

    // The three cases separate two influences. A first placement (count 1) reports statistics,
    // with extra frozen entries for a thawed animal, while a count of 0 reports none. The sound is
    // expected just for the animal without warehouse information.
    const struct {
        const char* what;
        std::optional<WarehouseProductInfo> info;
        std::int32_t xpCount;
        std::string payloadTail;
        std::vector<std::string> stats;
        bool sound;
    } cases[] = {
        {"new",
         std::nullopt,
         1,
         R"("is_baby":false,"gender":"female"})",
         {"animal_savanna_built", "animal_built", "rex_built"},
         true},
        {"frozen",
         Info(true, false, 0, 0, 4),
         1,
         R"("is_baby":false,"gender":"female"})",
         {"animal_savanna_built", "animal_built", "animal_frozen_rex_built", "animal_frozen_savanna_built",
          "animal_frozen_built", "rex_built"},
         false},
        {"baby placed again",
         Info(false, true, 0, 60, 2),
         0,
         R"("is_baby":true,"gender":"female"})",
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Statistics stats;
        locator.Provide<server::IStatistics>(&stats);
        // The sounds, the toy and the resident are shared by the cases, so their records are
        // cleared to keep an earlier case from satisfying a later check.
        sounds.played.clear();
        toyRole->triggers.clear();
        resident->cheers.clear();
        VOAnimalTemplate t;
        t.Id = "rex";
        t.AllowedEnclosureType = "Savanna";
        t.GrowDuration = 600;
        VOAnimal d;
        Stack stack("stack-1", 1, c.xpCount);
        stack.info = c.info;
        Product product("product_rex");
        auto role = std::make_shared<Animal>();
        // Needed before the commit: choosing the gender writes into this record, and the payload
        // is expected to end with it.
        role->record = &d;
        auto construction = std::make_shared<Construction>();
        auto animal = Entity(t, d, world::GameEntityTypes::ANIMALS(), "createAnimalInEnclosure",
                             InEnclosure(true), Cell::GetCell(4, 4), {role, construction});
        container->resets.clear();
        // The counter is not reset between cases, so the check below looks for an increase of
        // exactly one.
        const int validationsBefore = toyRole->validations;

        animal->GetModule<Provider>()->CommitEntityCreation(product, &stack);
        const std::string sent = Sent(*animal);
        EXPECT_NE(sent.find(R"({"command_name":"createAnimalInEnclosure","prototype_id":"rex")"),
                  std::string::npos)
            << sent;
        EXPECT_NE(sent.find(R"("enclosure_instance_id":"encl-9")"), std::string::npos);
        // Compares the end of the text, which also fixes is_baby and gender as the last two keys.
        EXPECT_EQ(sent.substr(sent.size() - c.payloadTail.size()), c.payloadTail) << sent;
        EXPECT_EQ(sent.find("variant_id"), std::string::npos) << "no variant, no key";
        // The vector is compared in order, so the sequence of the statistics matters as well as
        // their names.
        EXPECT_EQ(stats.order, c.stats);
        EXPECT_EQ(sounds.played.size(), c.sound ? 1u : 0u);

        // Membership is kept twice, as a live link on the role and as an id in the record, and
        // placement has to set both.
        EXPECT_EQ(role->EnclosureEntity(), enclosure);
        EXPECT_EQ(d.EnclosureInstanceId, "encl-9");
        EXPECT_EQ(toyRole->triggers, std::vector<std::string>{"InterruptPlay"});
        EXPECT_EQ(resident->cheers, std::vector<bool>{true});
        EXPECT_EQ(role->cheers, std::vector<bool>{true}) << "the new animal cheers too";
        // The reset must reach the new animal alone, not the resident or the toy.
        EXPECT_EQ(container->resets, std::vector<world::GameEntity*>{animal.get()});
        EXPECT_EQ(toyRole->validations, validationsBefore + 1);
        // Construction starts once for a frozen animal and not at all for the others, including
        // the case without warehouse information.
        EXPECT_EQ(construction->starts, c.info && c.info->Frozen ? 1 : 0);
        // Levels 4 and 2 come over from the warehouse; without information the record is expected
        // at 0.
        EXPECT_EQ(d.Level, c.info ? c.info->Level() : 0);
        if (c.info && c.info->Baby) {
            ASSERT_TRUE(d.AdultTime.has_value());
            // The two times treat their input differently: 0 left until adulthood becomes the full
            // 600 seconds of growing, while the 60 seconds of cooldown are added to the clock's
            // time as they are.
            EXPECT_EQ(d.AdultTime->ToLong(), 1767225600 + 600) << "no time left: the full growing time";
            ASSERT_TRUE(d.BreedingCooldown.has_value());
            EXPECT_EQ(d.BreedingCooldown->ToLong(), 1767225600 + 60);
        }
        // The new animal was added last, so this removes it and leaves the resident and the toy.
        // Otherwise it would take part in the next case while its record, a local of this loop, is
        // gone.
        container->contained.pop_back(); // the new animal leaves for the next case
    }
}

} // namespace
} // namespace mirelon::park
