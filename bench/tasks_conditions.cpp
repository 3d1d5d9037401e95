// The condition family on a 5,000-object own park: 1,000 registered conditions, 50 of them
// counting animals in the park. A statistics change reaches every registered condition through
// the bus, beside the bus's delivery of the same message to 1,000 empty subscribers; a build
// reaches the 50 park counters; the own park's arrival makes those 50 recount the whole park.
#include "kernel/services/IInitializable.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticsMessages.h"
#include "tasks/conditions/ConditionReader.h"
#include "world/entities/EntityManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"

#include <array>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace mirelon;

// Times how long one bus message takes to pass through 1,000 live conditions. Rig does the setup:
// it installs a locator, fills a park with 5,000 objects, then reads the conditions from JSON and
// registers them. The stubs here keep state in memory, while the bus, entity manager, frame loop
// and conditions are the real ones. Each benchmark that uses Rig builds its own before the timed
// loop, so setup cost stays out of the figures; the empty-subscriber peer needs only a bare bus.
class Locator final : public kernel::IServiceLocator {
public:
    // The key is ignored, so a type has one entry whatever key it is asked for.
    bool HasEntry(std::type_index service, const kernel::ServiceKey&) const override {
        return _entries.count(service) > 0;
    }
    void* GetInstance(std::type_index service, const kernel::ServiceKey&) override {
        // A lookup with find leaves the map as it is on a miss and answers null; operator[] would
        // insert an empty entry that HasEntry then reports as present.
        const auto it = _entries.find(service);
        return it != _entries.end() ? it->second : nullptr;
    }
    void RegisterInstanceOf(std::type_index service, const kernel::ServiceKey&,
                            void* implementation) override {
        // A second registration of a type replaces the first. The pointer is not owned, so the
        // service must outlive its use through the locator.
        _entries[service] = implementation;
    }

private:
    std::map<std::type_index, void*> _entries;
};

// Statistics kept in a plain map. Writing one publishes nothing, so a benchmark that wants
// conditions to hear of a change must send the message itself.
class StatStore final : public server::IStatistics {
public:
    float GetStatValue(const std::string& name) const override {
        const auto it = _stats.find(name);
        // An unknown statistic reads as 0 and is not added to the map.
        return it == _stats.end() ? 0 : it->second;
    }
    // A missing entry starts at 0, so a first increment of 2 leaves 2.
    void IncrementStat(const std::string& name, float amount) override { _stats[name] += amount; }
    // Erasing makes the value read 0 again and also drops the name from Stats().
    void ResetStat(const std::string& name) override { _stats.erase(name); }
    void SetStat(const std::string& name, float amount) override { _stats[name] = amount; }
    void GetStatisticFieldFromServer(const std::string&) override {}
    const std::map<std::string, float>& Stats() const override { return _stats; }

private:
    std::map<std::string, float> _stats;
};

class ParkManager final : public park::IParkManager, public kernel::IInitializable {
public:
    // The record exists from construction on, so ParkData() can be called at once and keeps
    // returning the same one.
    ParkManager() : _park(std::make_shared<park::VOPark>()) { _park->TemplateId(kernel::MongoId("main")); }
    const std::vector<park::VOParkTemplate>& ParkTemplates() const override { return _templates; }
    const std::shared_ptr<park::VOPark>& ParkData() const override { return _park; }
    const std::shared_ptr<world::GameEntity>& AdvisorEntity() const override { return _advisor; }
    void AdvisorEntity(std::shared_ptr<world::GameEntity> advisor) override { _advisor = std::move(advisor); }
    const park::VOParkTemplate* Template() const override { return nullptr; }
    void Initialize(Callback) override {}
    void GetAllParkData(Callback) override {}
    // Neither callback is run here, nor in the two calls above, so code that waits for a load to
    // finish would wait forever.
    void Load(Callback, FailureCallback) override {}
    void RefreshPark() override {}
    bool PrototypesComplete() const override { return true; }
    kernel::IInitializable& Initialization() override { return *this; }
    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void InitPhase(kernel::InitPriority) override {}
    void DeInitialize() override {}

private:
    std::vector<park::VOParkTemplate> _templates;
    std::shared_ptr<park::VOPark> _park;
    std::shared_ptr<world::GameEntity> _advisor;
};

struct NoPaths final : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

// The own park is also the current one and there is no friend park, so nothing here ever switches.
class Parks final : public park::IInstanceManager {
public:
    // The entity manager receives this while own is still being built. Own(), Current() and
    // CurrentEntityManager() dereference own, so they can be called only once this constructor is
    // done.
    explicit Parks(kernel::IMessageBus& bus)
        : own(std::make_unique<park::Instance>(std::make_unique<world::EntityManager>(bus, this),
                                               std::make_unique<ParkManager>(), std::make_unique<NoPaths>(),
                                               true, park::InstanceType::Own)) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { return *own; }
    bool IsOwn() const override { return true; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &own->EntityManager(); }

    std::unique_ptr<park::Instance> own;
};

struct Rig {
    static constexpr int Objects = 5000;
    static constexpr int Conditions = 1000;
    static constexpr int InPark = 50;

    Rig() {
        // The locator is installed and filled before the park and the conditions are built, so a
        // lookup made during their setup already finds these services.
        kernel::ServiceLocator::SetInstance(&locator);
        locator.RegisterInstance<kernel::IMessageBus>(std::nullopt, &bus);
        locator.RegisterInstance<server::IStatistics>(std::nullopt, &stats);
        locator.RegisterInstance<park::IInstanceManager>(std::nullopt, &parks);
        locator.RegisterInstance<platform::IFrameLoop>(std::nullopt, &loop);

        // One object in five an animal of one of ten species, the rest buildings.
        for (int i = 0; i < Objects; ++i) {
            // For example, i = 15 is an animal of level 15 % 7 = 1 with id species_5, and i = 7 is
            // a building with id building_7. In total that makes 1,000 animals and 4,000
            // buildings.
            const bool animal = i % 5 == 0;
            std::unique_ptr<park::VOParkObjectTemplate> templ;
            std::unique_ptr<park::VOParkObject> record;
            if (animal) {
                templ = std::make_unique<park::VOAnimalTemplate>();
                auto a = std::make_unique<park::VOAnimal>();
                a->Level = i % 7;
                record = std::move(a);
            } else {
                templ = std::make_unique<park::VOBuildingTemplate>();
                record = std::make_unique<park::VOBuilding>();
            }
            templ->Id = (animal ? "species_" : "building_") + std::to_string(i % 10);
            auto entity = world::GameEntity::Create();
            // The provider is given the objects themselves, not the unique_ptrs. Moving those into
            // the vectors below, or growing the vectors, leaves the objects at the same address.
            entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
                *templ, *record,
                animal ? world::GameEntityTypes::ANIMALS() : world::GameEntityTypes::BUILDINGS(),
                park::ParkObjectDataProvider::Actions{}));
            parks.own->EntityManager().AddEntity(entity, false);
            templates.push_back(std::move(templ));
            records.push_back(std::move(record));
            entities.push_back(entity);
        }
        // Statistic counters over 50 keys, park counters over the species and levels.
        const std::array<const char*, 5> kinds = {"AnimalsBredCondition", "PetAnimalCondition",
                                                  "BoosterOpenedCondition", "AnimalsFreedCondition",
                                                  "AnimalNeedFulfilledCondition"};
        for (int i = 0; i < Conditions; ++i) {
            nlohmann::json record;
            // The first 50 conditions count animals in the park, with species from i % 10 and
            // level from i % 4: i = 13 asks for species_3 at level 1.
            if (i < InPark) {
                record = {{"type", "AnimalInParkCondition"},
                          {"object_id", "species_" + std::to_string(i % 10)},
                          {"level", i % 4},
                          {"target", 1000}};
            } else {
                // The other 950 take the five kinds in turn, 190 of each. For i = 52 the kind is
                // 52 % 5 = 2, BoosterOpenedCondition, and the booster is booster_2.
                const char* kind = kinds[i % kinds.size()];
                record = {
                    {"type", kind}, {"animal_id", "species_" + std::to_string(i % 10)}, {"target", 1000}};
                // The std::string makes this compare text; two const char pointers would compare
                // addresses.
                if (std::string(kind) == "BoosterOpenedCondition") {
                    record["booster_type"] = "booster_" + std::to_string(i % 10);
                }
            }
            auto condition = tasks::ReadCondition(record);
            // Registering comes before the move, which leaves condition empty.
            condition->Register();
            conditions.push_back(std::move(condition));
        }
    }
    ~Rig() {
        // Members are destroyed only after this body, so without the clear the conditions would go
        // after the locator is reset. Cleared here, they can still reach the services while they
        // are torn down.
        conditions.clear();
        kernel::ServiceLocator::ResetForTests();
    }

    Locator locator;
    kernel::MessageBus bus;
    StatStore stats;
    // Takes the bus by reference, so bus must stay declared above it: members are built in this
    // order and destroyed in reverse.
    Parks parks{bus};
    platform::FrameLoop loop;
    kernel::MessageSender sender{this};
    std::vector<std::unique_ptr<park::VOParkObjectTemplate>> templates;
    std::vector<std::unique_ptr<park::VOParkObject>> records;
    world::EntitySequence entities;
    std::vector<std::unique_ptr<tasks::VOCondition>> conditions;
};

void BM_StatisticChange_1000Conditions(benchmark::State& state) {
    Rig rig;
    float value = 0;
    for (auto _ : state) {
        value += 1;
        // The store is written before the message goes out, so a handler that reads the statistic
        // back sees the new value. The first round stores 1 and reports a change from 0 to 1.
        rig.stats.SetStat("species_3_bred", value);
        rig.bus.Publish(server::StatisticChangedMessage(rig.sender, "species_3_bred", value, value - 1));
    }
}
BENCHMARK(BM_StatisticChange_1000Conditions);

// The peer: the same message to 1,000 subscribers that do nothing.
void BM_StatisticChange_1000EmptySubscribers(benchmark::State& state) {
    kernel::MessageBus bus;
    kernel::MessageSender sender(&bus);
    std::vector<kernel::MessageSubscriptionToken> tokens;
    int heard = 0;
    for (int i = 0; i < Rig::Conditions; ++i) {
        // DoNotOptimize keeps the compiler from dropping the handler's only work, so each publish
        // really makes 1,000 calls.
        tokens.push_back(bus.Subscribe<server::StatisticChangedMessage>(
            [&heard](const server::StatisticChangedMessage&) { benchmark::DoNotOptimize(++heard); }));
    }
    float value = 0;
    for (auto _ : state) {
        value += 1;
        bus.Publish(server::StatisticChangedMessage(sender, "species_3_bred", value, value - 1));
    }
}
BENCHMARK(BM_StatisticChange_1000EmptySubscribers);

void BM_Build_1000Conditions(benchmark::State& state) {
    Rig rig;
    // The first entity is an animal, since 0 % 5 is 0. It is already in the park and is announced
    // again each round, so the park's size stays the same from one iteration to the next.
    const world::GameEntityPtr& animal = rig.entities.front();
    for (auto _ : state) {
        rig.bus.Publish(world::EntityBuiltMessage(rig.sender, animal));
    }
}
BENCHMARK(BM_Build_1000Conditions);

// The own park arrives: the 50 park counters walk all 5,000 objects.
void BM_OwnParkRecount_5000Objects(benchmark::State& state) {
    Rig rig;
    const auto park = rig.parks.own->ParkManager().ParkData();
    for (auto _ : state) {
        rig.bus.Publish(park::ParkMessage(rig.sender, park));
        // The step is inside the timed loop, so work that the message leaves for the next frame is
        // counted too.
        rig.loop.Step(0.016f);
    }
}
BENCHMARK(BM_OwnParkRecount_5000Objects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
