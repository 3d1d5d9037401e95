// Steady frames of the pin layer: 2,000 pins on screen beside the same frame without pins.
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "ui/pins/PinLayer.h"
#include "ui/pins/PinUIRenderManager.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinConfig.h"

#include <benchmark/benchmark.h>
#include <list>
#include <map>
#include <typeindex>

namespace {

using namespace mirelon;

// Times one frame step of the pin layer once its pins have been shown. Locator makes itself the
// global service instance for as long as it lives and hands out the bus, and Provider stands
// behind each pin with a fixed position and no entity. The benchmark shows the pins, steps the
// loop until they have settled, checks their number and only then starts timing.
class Locator final : public kernel::IServiceLocator {
public:
    Locator() {
        kernel::ServiceLocator::ResetForTests();
        kernel::ServiceLocator::SetInstance(this);
    }
    ~Locator() override { kernel::ServiceLocator::ResetForTests(); }
    bool HasEntry(std::type_index service, const kernel::ServiceKey&) const override {
        return _entries.count(service) > 0;
    }
    void* GetInstance(std::type_index service, const kernel::ServiceKey&) override {
        const auto it = _entries.find(service);
        return it != _entries.end() ? it->second : nullptr;
    }
    void RegisterInstanceOf(std::type_index service, const kernel::ServiceKey&,
                            void* implementation) override {
        _entries[service] = implementation;
    }

private:
    std::map<std::type_index, void*> _entries;
};

struct Provider : world::IPinProvider {
    void PinClicked(world::PinConfig&) override {}
    world::Vector3 GetPinPosition(float) override { return {1, 0, 1}; }
    world::GameEntity* Entity() const override { return nullptr; }
    void HidePin(world::PinConfig&) override {}
};

void BM_PinLayerFrame(benchmark::State& state) {
    // The layer logs each frame step that gives views out; the setup's 200 would bury the figures.
    platform::EngineLog::SetEchoToStderr(false);
    // Declared before the services and the scene so that it is destroyed after them, and lookups
    // made during their teardown still have a locator.
    Locator locator;
    kernel::MessageBus bus;
    locator.RegisterInstanceOf(typeid(kernel::IMessageBus), std::nullopt, &bus);
    // The tweens and the graph take the loop by reference, so it has to come first and go last.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    ui::PinUIRenderManager& pins = ui::CreatePinLayer(graph);
    pins.Tweens = &tweens;
    // Lists keep their elements in place as they grow. Each config holds a pointer to its
    // provider, which a growing vector would leave dangling.
    std::list<Provider> providers;
    std::list<world::PinConfig> configs;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Provider& provider = providers.emplace_back();
        world::PinConfig& config = configs.emplace_back("xp", i % 2 == 0 ? world::PinBaseType::CollectXpPin
                                                                         : world::PinBaseType::StandardPin);
        config.PinProvider = &provider;
        pins.ShowPin(config);
    }
    // Every pin given out and popped in.
    for (int frame = 0; frame < count / ui::PinUIRenderManager::PIN_SPAWN_LIMIT_PER_FRAME + 120; ++frame) {
        loop.Step(1.0f / 30.0f);
    }
    if (pins.VisiblePinViews().size() != static_cast<std::size_t>(count)) {
        // After this call the timed loop below runs no iterations, so a half-filled layer yields
        // an error and not a misleading time.
        state.SkipWithError("not every pin was shown");
    }
    for (auto _ : state) {
        loop.Step(1.0f / 30.0f);
    }
    state.counters["views"] = static_cast<double>(pins.VisiblePinViews().size());
}
BENCHMARK(BM_PinLayerFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
