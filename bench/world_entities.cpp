// Entity index queries on a park of 5,000 entities: by cell (placement checks ask this for many
// cells per pointer move) and by kind. BM_ModuleLookup: the role look-ups a park object's tick
// makes on an entity of 14 modules, answered by a dynamic_cast walk of the list (0, as entities
// answered before they kept an index) and by the entity (1), in one run.
#include "kernel/services/MessageBus.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mirelon;
using world::Cell;

// Times index queries on one shared park and role look-ups on one entity. ThePark() builds the
// park on first use, and the four query benchmarks then only read it, by cell or by kind.
// KindModule is what gives a park object its kind and id; path tiles go without one.
// BM_ModuleLookup leaves the park aside and builds its own entity, whose roles it finds either
// through the entity or by walking its modules.
class KindModule : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    explicit KindModule(world::GameEntityType kind, std::string id)
        : _kind(std::move(kind)), _id(std::move(id)) {}
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }
    std::string Id() const override { return _id; }
    std::string TemplateId() const override { return _kind.TypeString() + "_template"; }

private:
    world::GameEntityType _kind;
    std::string _id;
};

// 5,000 objects of six kinds with footprints of 1 x 1 to 3 x 3 cells over a 300 x 300 area,
// plus 500 path tiles; the same park every run.
struct Park {
    // Together with the path tiles this makes 5,000 entities.
    static constexpr int ObjectCount = 4500;
    static constexpr int PathCount = 500;
    static constexpr int Side = 300;

    // The manager takes the bus by reference, so bus is declared before it.
    Park() : manager(bus) {
        const std::array<world::GameEntityType, 6> kinds = {
            world::GameEntityTypes::ANIMALS(),           world::GameEntityTypes::BUILDINGS(),
            world::GameEntityTypes::DECORATIONS(),       world::GameEntityTypes::ENCLOSURES(),
            world::GameEntityTypes::ENCLOSURE_OBJECTS(), world::GameEntityTypes::ENCLOSURE_DECORATIONS()};
        // A fixed seed repeats the same draws each run, so timings from two runs can be compared.
        // Adding or removing a draw below shifts the later ones and gives a different park.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> position(0, Side - 1);
        std::uniform_int_distribution<int> size(1, 3);
        world::EntitySequence entities;
        for (int i = 0; i < ObjectCount + PathCount; ++i) {
            // Path tiles come last, from i = 4500 to 4999.
            const bool path = i >= ObjectCount;
            auto entity = world::GameEntity::Create();
            auto render = std::make_shared<world::MeshRenderModule>(bus);
            render->SetLayer(path ? "Path" : "GameObject");
            entity->SetRenderer(render);
            auto spatial = std::make_shared<world::SpatialModule>(entity.get());
            entity->SetSpatial(spatial);
            // A path tile is one cell and draws no size.
            const int side = path ? 1 : size(random);
            spatial->Init(static_cast<float>(position(random)), static_cast<float>(position(random)),
                          world::CellSet(0, 0, side, side));
            if (!path) {
                // The kinds take turns, 750 objects each. For example, i = 8 gives 8 % 6 = 2, a
                // decoration with id8.
                entity->AddModule(std::make_shared<KindModule>(
                    kinds[static_cast<std::size_t>(i) % kinds.size()], "id" + std::to_string(i)));
            }
            entities.push_back(entity);
        }
        // Entities are added only when their layer, footprint and kind are set, so the manager is
        // never handed a half-built one.
        manager.AddEntities(entities, "GameObject", false);
        // The cells to ask for are drawn ahead, which keeps the random generator out of the timed
        // loops.
        for (int i = 0; i < 1024; ++i) {
            probes.push_back(Cell::GetCell(position(random), position(random)));
        }
    }

    kernel::MessageBus bus;
    world::SilentEntityManager manager;
    std::vector<Cell> probes;
};

Park& ThePark() {
    // Built once, on the first call, and kept until the program ends. The benchmarks call this
    // before their timed loop, so the build is not measured. As they share the park, a benchmark
    // that changed it would alter the figures of those after it.
    static Park park;
    return park;
}

void BM_EntitiesAtCell(benchmark::State& state) {
    Park& park = ThePark();
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps round the 1,024 probes, so the figure is an average over many cells and
        // not the cost of a single one.
        benchmark::DoNotOptimize(
            park.manager.GetNonGroundEntitiesAt(park.probes[i++ % park.probes.size()], true));
    }
}
BENCHMARK(BM_EntitiesAtCell);

void BM_PathEntitiesAtCell(benchmark::State& state) {
    Park& park = ThePark();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(park.manager.GetPathEntities(park.probes[i++ % park.probes.size()]));
    }
}
BENCHMARK(BM_PathEntitiesAtCell);

void BM_EntitiesOfKind(benchmark::State& state) {
    Park& park = ThePark();
    for (auto _ : state) {
        // One object in six of the 4,500 is a decoration, so each call answers with 750 entities.
        benchmark::DoNotOptimize(park.manager.GetEntitiesOfType(world::GameEntityTypes::DECORATIONS()));
    }
}
BENCHMARK(BM_EntitiesOfKind);

// The live view without the copy the manager's contract makes.
void BM_EntitiesOfKindView(benchmark::State& state) {
    Park& park = ThePark();
    for (auto _ : state) {
        // Only the address is taken, so neither copying nor walking the list is part of the time.
        benchmark::DoNotOptimize(&park.manager.Collection().GetEntitiesOfTypeName("decoration"));
    }
}
BENCHMARK(BM_EntitiesOfKindView);

// Roles as the park's modules have them: interfaces on modules with a virtual owner base.
class ITickRole : public virtual world::EntityModule {};
class IPinRole : public virtual world::EntityModule {};
// No module below has this role, so looking for it shows the cost of a miss.
class IAbsentRole : public virtual world::EntityModule {};
// The number makes each filler a type of its own, so the entity holds twelve distinct types with
// no role.
template <int N> class FillerModule : public world::GameEntityModule {};
class TickModule : public world::GameEntityModule, public ITickRole {};
// Carries both roles, so it answers the pin look-up and is also one of the two tick listeners.
class PinRoleModule : public world::GameEntityModule, public IPinRole, public ITickRole {};

// The order of the modules matters to the walk: the pin module is fourth and the plain tick module
// eleventh of 14. Moving them changes what the walking row measures.
std::shared_ptr<world::GameEntity> ParkObjectEntity() {
    auto entity = world::GameEntity::Create();
    entity->AddModule(std::make_shared<FillerModule<0>>());
    entity->AddModule(std::make_shared<FillerModule<1>>());
    entity->AddModule(std::make_shared<FillerModule<2>>());
    entity->AddModule(std::make_shared<PinRoleModule>());
    entity->AddModule(std::make_shared<FillerModule<3>>());
    entity->AddModule(std::make_shared<FillerModule<4>>());
    entity->AddModule(std::make_shared<FillerModule<5>>());
    entity->AddModule(std::make_shared<FillerModule<6>>());
    entity->AddModule(std::make_shared<FillerModule<7>>());
    entity->AddModule(std::make_shared<FillerModule<8>>());
    entity->AddModule(std::make_shared<TickModule>());
    entity->AddModule(std::make_shared<FillerModule<9>>());
    entity->AddModule(std::make_shared<FillerModule<10>>());
    entity->AddModule(std::make_shared<FillerModule<11>>());
    return entity;
}

// Returns the first module in list order that has the role, or null when none has. A hit ends the
// walk early, while a miss costs a cast for each module.
template <class T> T* WalkFirst(const world::GameEntity& entity) {
    for (const auto& module : entity.Modules()) {
        if (auto* found = dynamic_cast<T*>(module.get())) {
            return found;
        }
    }
    return nullptr;
}

void BM_ModuleLookup(benchmark::State& state) {
    const auto entity = ParkObjectEntity();
    // Read once before the loop; both branches below ask the same three questions, so the two rows
    // can be compared.
    const bool kept = state.range(0) != 0;
    for (auto _ : state) {
        // A pin module, a role the entity lacks, and the two tick listeners.
        if (kept) {
            benchmark::DoNotOptimize(entity->GetModule<IPinRole>());
            benchmark::DoNotOptimize(entity->HasModule<IAbsentRole>());
            for (ITickRole* role : entity->GetModules<ITickRole>()) {
                benchmark::DoNotOptimize(role);
            }
        } else {
            benchmark::DoNotOptimize(WalkFirst<IPinRole>(*entity));
            benchmark::DoNotOptimize(WalkFirst<IAbsentRole>(*entity) != nullptr);
            // Both listeners are wanted, so this walk does not stop at the first. With 4 casts for
            // the pin role and 14 for the absent one, its 14 bring a round to 32.
            for (const auto& module : entity->Modules()) {
                if (auto* role = dynamic_cast<ITickRole*>(module.get())) {
                    benchmark::DoNotOptimize(role);
                }
            }
        }
    }
}
// The argument is named, so the rows read kept:0 for the walk and kept:1 for the entity's own
// answer.
BENCHMARK(BM_ModuleLookup)->ArgName("kept")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
