// The park's popularity on a park of 5,000 objects (400 enclosures holding nine decorations each,
// 1,000 plants): one build, one removal and one enclosure need change through the running total,
// beside the full recount of the park. Both rows come from one run.

#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/managers/PopularityService.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/PopularityManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SilentEntityManager.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkInstanceView.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace mirelon;

constexpr int Enclosures = 400;
constexpr int PerEnclosure = 9;
constexpr int Plants = 1000;

class NoRemote : public server::IRemoteServices {
public:
    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(1);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(server::IAsyncCall&, std::shared_ptr<server::WebMessage>) override {}
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

private:
    std::string _endpoint;
    server::StandardJsonConverter _converter;
};

class NoConstants : public kernel::IGameConstants {
public:
    // Throws for any key, in step with HasConstant answering false: a caller has to ask
    // HasConstant first and fall back on its own value.
    float GetNumber(std::string_view key) const override {
        throw std::out_of_range("no constant " + std::string(key));
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return false; }
    bool HasStringConstant(std::string_view) const override { return false; }

private:
    std::string _empty;
};

class OwnPark : public world::IParkInstanceView {
public:
    explicit OwnPark(world::IEntityManager& entities) : _entities(entities) {}
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return &_entities; }

private:
    world::IEntityManager& _entities;
};

// Holds an enclosure's items for the popularity code to walk. The Park constructor fills contained
// directly, and ContainedEntities returns the sequence by value, so a caller gets a copy.
// Unregistering does nothing, so items stay for the life of the module.
class Container : public world::GameEntityModule, public world::IEnclosureContainerModule {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return _inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contained; }
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { contained.push_back(entity); }
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    world::EntitySequence contained;

private:
    world::CellSet _inner;
};

class Connected : public world::GameEntityModule, public world::IEntranceConnectionModule {
public:
    bool IsConnected() const override { return true; }
};

class Need : public park::IEnclosureNeedState {
public:
    bool NeedActive() const override { return active; }
    // Flipped directly by the corrections benchmark, which must then tell the manager about the
    // change itself, since writing this field notifies nobody.
    bool active = false;
};

struct Park {
    kernel::MessageBus bus;
    NoRemote remote;
    park::PopularityService service{remote};
    world::SilentEntityManager entities{bus};
    OwnPark view{entities};
    NoConstants constants;
    park::PopularityManager manager{bus, service, view, &constants};
    // The clock stands still at 1'900'000'000, so a plant's water state cannot change between a
    // correction and the recount that checks it.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(1'900'000'000); },
                            [] { return kernel::TimeSpan{}; }};
    // Deques, because the data providers are handed references to these elements. Growing a deque
    // at its end leaves existing elements where they are; a vector would move them and break those
    // references.
    std::deque<park::VODecorationTemplate> plantTemplates;
    std::deque<park::VODecoration> plantRecords;
    std::deque<park::VOEnclosureDecorationTemplate> itemTemplates;
    std::deque<park::VOEnclosureDecoration> itemRecords;
    park::VOEnclosureTemplate enclosureTemplate;
    std::deque<park::VOEnclosure> enclosureRecords;
    std::vector<world::GameEntityPtr> enclosures;
    std::vector<Need*> needs;
    std::mt19937 random{2024};

    Park() {
        std::uniform_int_distribution<int> popularity(5, 40);
        for (int e = 0; e < Enclosures; ++e) {
            auto enclosure = world::GameEntity::Create();
            enclosure->AddModule(std::make_shared<park::ParkObjectDataProvider>(
                enclosureTemplate, enclosureRecords.emplace_back(), world::GameEntityTypes::ENCLOSURES(),
                park::ParkObjectDataProvider::Actions{}));
            auto container = std::make_shared<Container>();
            enclosure->AddModule(container);
            enclosure->AddModule(std::make_shared<Connected>());
            auto need = std::make_shared<Need>();
            enclosure->AddModule(need);
            // A raw pointer, usable only while the enclosure keeps its module. One is pushed per
            // enclosure, so needs[i] belongs to enclosures[i].
            needs.push_back(need.get());
            for (int i = 0; i < PerEnclosure; ++i) {
                // Items go only into the container, not into the entity manager, so a recount over
                // the manager has to reach them through their enclosure.
                container->contained.push_back(Item(enclosure, popularity(random)));
            }
            entities.AddEntity(enclosure, false);
            // Moved only after AddEntity, because the move leaves the local pointer empty.
            enclosures.push_back(std::move(enclosure));
        }
        for (int p = 0; p < Plants; ++p) {
            // Every third plant is thirsty: p = 0, 3, ... 999 gives 334 of the 1,000.
            entities.AddEntity(Plant(popularity(random), p % 3 == 0), false);
        }
        // Called last, when all enclosures, items and plants are in place, so the starting total
        // is set over the finished park.
        manager.SetNewPopularity();
    }

    world::GameEntityPtr Item(const world::GameEntityPtr& enclosure, int popularity) {
        park::VOEnclosureDecorationTemplate& templ = itemTemplates.emplace_back();
        templ.popularity = popularity;
        auto entity = world::GameEntity::Create();
        auto provider =
            std::make_shared<park::EnclosureDecorationDataProvider>(templ, itemRecords.emplace_back());
        entity->AddModule(provider);
        provider->SetEnclosureEntity(enclosure);
        return entity;
    }
    world::GameEntityPtr Plant(int popularity, bool thirsty) {
        park::VODecorationTemplate& templ = plantTemplates.emplace_back();
        templ.popularity = popularity;
        park::VODecoration& record = plantRecords.emplace_back();
        // Against the fixed clock, the thirsty value lies 1,000 before now and the other 9,000
        // after it.
        record.WaterTime = kernel::EpochTime(thirsty ? 1'899'999'000 : 1'900'009'000);
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::DecorationDataProvider>(
            templ, record, park::DecorationDataProvider::Services{&bus, &clock}));
        return entity;
    }
};

Park& SharedPark() {
    // Built on the first call and kept until the program ends, so the cost of filling the park
    // falls outside both timed loops.
    static Park park;
    return park;
}

// One built plant, one plant removed and one enclosure's need turning, as the messages correct the
// running total.
void BM_PopularityCorrections(benchmark::State& state) {
    Park& park = SharedPark();
    // The plant's template and record are added to the shared park's deques on each call of this
    // function, but the plant itself enters the entity manager only inside the loop.
    const world::GameEntityPtr plant = park.Plant(25, false);
    std::size_t turn = 0;
    for (auto _ : state) {
        // The plant is in the entity manager during both popularity calls, and each step is undone
        // within the pass, so only the need change below outlasts an iteration.
        park.entities.AddEntity(plant, false);
        park.manager.AddPopularityOfEntity(*plant);
        park.manager.RemovePopularityForEntity(*plant);
        park.entities.RemoveEntity(plant, false);
        // Walks the enclosures in turn: pass 0 and pass 400 both reach enclosure 0, and the second
        // visit turns its need back.
        const std::size_t at = turn++ % park.enclosures.size();
        Need& need = *park.needs[at];
        need.active = !need.active;
        // The need is flipped first and its new value passed on, so the module and the correction
        // agree.
        park.manager.CorrectForEnclosureNeed(*park.enclosures[at]->GetModule<Container>(), need.active, true);
        benchmark::DoNotOptimize(park.manager.RunningTotal());
    }
    // Runs outside the timing. A mismatch marks the benchmark as failed, so a fast but wrong
    // correction is not reported as a result.
    if (park.manager.RunningTotal() != park.manager.GetTotalPopularityForInstance(park.entities, false)) {
        state.SkipWithError("the running total left the recount");
    }
}
BENCHMARK(BM_PopularityCorrections)->Unit(benchmark::kMicrosecond);

// The full recount of the park that the corrections stand in for.
void BM_PopularityRecount(benchmark::State& state) {
    Park& park = SharedPark();
    for (auto _ : state) {
        benchmark::DoNotOptimize(park.manager.GetTotalPopularityForInstance(park.entities, false));
    }
    // 400 enclosures with nine items each, counted as ten objects, plus 1,000 plants: 400 * 10 +
    // 1,000 = 5,000.
    state.counters["objects"] = static_cast<double>(Enclosures * (PerEnclosure + 1) + Plants);
}
BENCHMARK(BM_PopularityRecount)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
