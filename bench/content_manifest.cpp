// Loading a manifest of 2,000 resource definitions: parsing, dispatch of the "resources" element
// and registration (plain category, then one duplicator), and the same with every definition a
// preload, which also queues each one in the load queue.
#include "content/resources/IContentHost.h"
#include "content/resources/ManifestLoader.h"
#include "content/resources/ResourceManager.h"
#include "content/resources/ResourcesResourceLoader.h"
#include "content/xml/XmlGraphSerializerFactory.h"
#include "kernel/services/MessageBus.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mirelon;

// Routines and scene both run on the loop passed in, so that loop must outlive the host.
class Host final : public content::IContentHost {
public:
    explicit Host(platform::FrameLoop& loop) : routines(loop), scene(loop) {}
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    bool LowGraphicsMode() const override { return false; }
    platform::SceneGraph& Scene() override { return scene; }
    void ManifestPhaseFinished() override {}
    platform::RoutineHost routines;
    platform::SceneGraph scene;
};

// Loads are accepted and never finish: the benchmark measures the queueing only.
class IdleCatalogue final : public platform::IAssetCatalogue {
public:
    void Initialize() override {}
    bool IsReady() const override { return true; }
    bool Contains(std::string_view) const override { return false; }
    void LoadTextAsync(const std::string&, LoadDone) override {}
    void LoadAsync(const std::string&, LoadDone) override {}
    void GetDownloadSizeAsync(const std::string&, std::function<void(std::int64_t)>) override {}
    void Release(platform::AssetHandle) override {}
    void ReleaseInstance(platform::SceneObject&) override {}
    void UnloadUnusedAssets() override {}
};

// A coroutine that ends without touching the definition or the loaded data. It gives the "prefab"
// type a handler to be registered with.
class NullHandler final : public content::IResourceTypeHandler {
public:
    platform::Routine Handle(content::ResourceDefinitionPtr, content::LoadedData) override { co_return; }
};

// 1,000 resources with a "_winter" duplicator: 2,000 definitions.
std::string Manifest(bool preload) {
    // The preload flag and the duplicator sit on the shared resources element and so cover all
    // 1,000 entries. The text names building.object_7 once, and the duplicator accounts for its
    // "_winter" twin.
    std::string text = std::string("<manifest><resources type=\"prefab\" preload=\"") +
                       (preload ? "true" : "false") + "\"><duplicator prefix=\"\" suffix=\"_winter\"/>";
    for (int i = 0; i < 1000; ++i) {
        text += "<resource name=\"building.object_" + std::to_string(i) + "\"/>";
    }
    return text + "</resources></manifest>";
}

// Times LoadManifest on a text that is built once, before the loop. The objects around it are
// built anew for each iteration with the clock paused, so every load meets a resource manager
// without definitions and the count below can be compared with an exact number.
void Load(benchmark::State& state, bool preload) {
    const std::string text = Manifest(preload);
    // The queue writes one line per accepted load; keep the engine log out of the measurement.
    platform::EngineLog::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        // The order follows the references: the host needs the loop, the manifest loader needs the
        // factory and the host, and the queue needs the loop, catalogue, manifest loader and bus.
        // Locals are destroyed in reverse, so none outlives what it was given.
        platform::FrameLoop loop;
        Host host(loop);
        kernel::MessageBus bus;
        content::XmlGraphSerializerFactory factory;
        content::ManifestLoader manifests(factory, host);
        content::ResourceManager resources(host);
        IdleCatalogue catalogue;
        content::ResourcesResourceLoader queue(loop, catalogue, manifests, bus);
        NullHandler handler;
        // The wiring must be done before LoadManifest. The name "resources" matches the element in
        // the text and "prefab" matches its type attribute, so a change to either string in
        // Manifest() needs the same change here.
        manifests.AddLoader("resources", &resources);
        resources.SetResourceLoader(&queue);
        resources.AddResourceTypeHandler("prefab", &handler);
        state.ResumeTiming();

        manifests.LoadManifest(text, false);
        benchmark::DoNotOptimize(resources.DefinitionCount());

        state.PauseTiming();
        // The check runs off the clock. 1,000 entries times two must give 2,000, so a manifest
        // that was not fully registered is reported as an error instead of as a fast time.
        if (resources.DefinitionCount() != 2000) {
            state.SkipWithError("expected 2000 definitions");
        }
        state.ResumeTiming();
    }
    // Items are definitions, not resource elements: 2,000 for each load.
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_ManifestRegister2000(benchmark::State& state) {
    Load(state, false);
}
// The text differs from that of BM_ManifestRegister2000 in the preload attribute alone, so the gap
// between the two times is what preloading adds.
void BM_ManifestPreload2000(benchmark::State& state) {
    Load(state, true);
}

} // namespace

BENCHMARK(BM_ManifestRegister2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManifestPreload2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
