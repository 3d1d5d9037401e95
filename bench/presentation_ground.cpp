// The ground renderer: rebuilding every chunk when a park's terrain is set, rebuilding after one
// cell's edit (one to four chunks), and the border mesh of a chunk full of borders.

#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/MessageBus.h"
#include "park/land/ITerrainManager.h"
#include "park/land/TerrainMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ground/GroundRenderComponent.h"
#include "presentation/ground/MeshBuilder.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace mirelon;

// Stands in for the resource manager without loading anything: preloading counts as done and each
// definition is null. The rig puts its textures straight into the repository instead.
class NoResources : public content::IResourceManager {
public:
    bool IsPreloadDone() const override { return true; }
    content::ResourceDefinitionPtr GetResourceDefinition(const std::string&) override { return nullptr; }
    void LoadResource(const std::string&) override {}
    void UnloadResource(const std::string&) override {}
    void SetResourceLoader(content::IResourceLoader*) override {}
    void AddResourceTypeHandler(const std::string&, content::IResourceTypeHandler*) override {}
    void Initialize() override {}
    void DeInitialize() override {}
    bool AssetLoadedInSession(const std::string&) const override { return false; }
};

// Drops every registration, so nothing is driven through the updater and rebuilds happen where the
// benchmarks ask for them.
class NoUpdater : public kernel::IUpdater {
public:
    void AddUpdatable(kernel::IUpdatable*) override {}
    void RemoveUpdatable(kernel::IUpdatable*) override {}
    void Update(float, bool) override {}
};

// Base terrain with a water lake and sand strips, as a grown park has them.
class MapTerrain : public park::ITerrainManager {
public:
    // Keeps references, not copies, so the three templates must outlive this object.
    MapTerrain(const park::ITerrainTemplate& base, const park::ITerrainTemplate& water,
               const park::ITerrainTemplate& sand)
        : _base(base), _water(water), _sand(sand) {}
    const park::VOTerrainTemplate* GetBaseTerrain() const override { return nullptr; }
    const park::ITerrainTemplate* GetTerrainAt(std::int32_t x, std::int32_t y) const override {
        // Valid cells run from -Offset up to, but not including, MapSize - Offset on both axes;
        // others have no terrain.
        if (x < -Offset || y < -Offset || x >= MapSize - Offset || y >= MapSize - Offset) {
            return nullptr;
        }
        // The lake covers x 40 to 89 and y 30 to 69, 2,000 cells. It is tested before the sand, so
        // no strip crosses it.
        if (x >= 40 && x < 90 && y >= 30 && y < 70) {
            return &_water;
        }
        // Halving groups cells into 2 by 2 blocks, and the sum picks diagonal strips of them: (26,
        // 0) and (27, 1) give 13 and are sand, (28, 0) gives 14 and is base. Division rounds
        // toward zero, so the blocks at zero also take in -1.
        return (x / 2 + y / 2) % 13 == 0 ? &_sand : &_base;
    }
    // Edits are ignored. The benchmarks announce changes by message only, so every rebuild sees
    // the same map and the passes stay comparable.
    void SetTerrainAt(std::int32_t, std::int32_t, const park::ITerrainTemplate*) override {}
    const park::ITerrainTemplate* GetTemplate(const std::string&) const override { return nullptr; }
    void SetPark(const std::shared_ptr<park::VOPark>&, const park::IParkTemplate*) override {}
    std::map<std::string, std::vector<std::uint8_t>> GetSerializedTerrainData() override { return {}; }
    const std::vector<park::VOTerrainTemplate>* GetTemplates() const override { return nullptr; }
    bool IsCellWater(std::int32_t, std::int32_t) const override { return false; }
    std::int32_t TerrainCount() const override { return 0; }

private:
    const park::ITerrainTemplate& _base;
    const park::ITerrainTemplate& _water;
    const park::ITerrainTemplate& _sand;
};

park::VOTerrainTemplate Terrain(const std::string& material, const std::string& border, std::uint8_t group) {
    park::TerrainDefinition definition;
    definition.MaterialId = material;
    definition.TransitionMaterialId = border;
    definition.GroupId = group;
    park::VOTerrainTemplate terrain;
    terrain.TerrainDefinition(definition);
    return terrain;
}

// Member order matters: the graph takes the loop, the textures take the bus, and the terrain
// refers to the three templates declared before it.
struct GroundRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    content::TextureRepository textures{bus};
    NoResources resources;
    NoUpdater updater;
    park::VOTerrainTemplate base = Terrain("terrain.base", "", 0);
    park::VOTerrainTemplate water = Terrain("terrain.water", "terrain.water_border", 1);
    park::VOTerrainTemplate sand = Terrain("terrain.sand", "terrain.sand_border", 2);
    MapTerrain terrain{base, water, sand};
    presentation::GroundRenderComponent* ground = nullptr;

    GroundRig() {
        ground = &graph.CreateObject("Ground").AddComponent<presentation::GroundRenderComponent>();
        ground->GroundMaterial = std::make_shared<platform::Material>("Ground", "terrain", "");
        ground->TransitionMaterial = std::make_shared<platform::Material>("Transition", "terrain", "");
        ground->SpecialTransitionMaterials.push_back(
            {"transitions.ground_water_waves", std::make_shared<platform::Material>("Waves", "waves", "")});
        // The services point at members of this rig, and they are handed over before Init is
        // called.
        ground->SetServices({&textures, &resources, &bus, &terrain, &updater});
        ground->Init();
        // These five names cover every material and border id used by the three templates, and are
        // added before the messages that announce those materials.
        for (const char* name : {"terrain.base", "terrain.water", "terrain.water_border", "terrain.sand",
                                 "terrain.sand_border"}) {
            textures.Add(name, {std::make_shared<platform::Texture>(name, 4, 4)});
        }
        for (const park::VOTerrainTemplate* kind : {&base, &water, &sand}) {
            bus.Publish(park::EnsureTerrainMatMessage(sender, *kind->TerrainDefinition()));
        }
        bus.Publish(park::ParkMessage(sender, nullptr));
        // The first build is done here, so the benchmarks measure rebuilding and not the initial
        // setup.
        ground->ConditionallyRebuildGrounds();
    }
};

void GroundRebuildAll(benchmark::State& state) {
    GroundRig rig;
    for (auto _ : state) {
        // Publishing the change and rebuilding are timed together, as both belong to the cost of
        // setting a terrain.
        rig.bus.Publish(park::TerrainChangedMessage(rig.sender, 0, 0, 0, true));
        rig.ground->ConditionallyRebuildGrounds();
        state.PauseTiming();
        rig.loop.Step(0.0f); // frees the replaced meshes' children at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(GroundRebuildAll)->Unit(benchmark::kMillisecond);

void GroundRebuildAfterOneCellEdit(benchmark::State& state) {
    GroundRig rig;
    std::int32_t i = 0;
    for (auto _ : state) {
        // The strides spread the edits over x 20 to 319 and y 20 to 219, so they fall at varied
        // places within the chunks. Pass 50 edits (70, 170); the pairs repeat after 600 passes.
        const std::int32_t x = 20 + (i * 7) % 300;
        const std::int32_t y = 20 + (i * 11) % 200;
        ++i;
        rig.bus.Publish(park::TerrainChangedMessage(rig.sender, x, y, 1, false));
        rig.ground->ConditionallyRebuildGrounds();
    }
}
BENCHMARK(GroundRebuildAfterOneCellEdit)->Unit(benchmark::kMicrosecond);

void GroundBorderMeshOfABusyChunk(benchmark::State& state) {
    GroundRig rig;
    // The chunk at (40, 20) holds the lake's upper shore.
    presentation::GroundRenderChunk& chunk = *rig.ground->GetChunkFor(40, 20, false);
    // The id is looked up by name, which relies on the rig having announced the water material
    // already.
    const std::uint8_t waterId = rig.ground->FindEntry("terrain.water")->internalId;
    // Read once before the loop, since the chunk is not rebuilt between passes. The same number
    // goes to the mesh builder and into the report, where the time can be set against it.
    const std::int32_t count = chunk.GetTransitionIdCount(waterId);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            presentation::MeshBuilder::CreateGroundBorderMesh(40, 20, 20, 20, chunk, waterId, count));
    }
    state.counters["border_cells"] = count;
}
BENCHMARK(GroundBorderMeshOfABusyChunk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
