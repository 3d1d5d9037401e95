// "gameobjects" manifest elements from the asset host, read by the game-object definitions loader
// into a factory manager. Whatever the element holds, the loader finishes and calls back once, a
// footprint never exceeds the park, and only "gameobject" children become definitions. Input: the
// element's document.

#include "FuzzSupport.h"
#include "content/xml/XmlGraphSerializerFactory.h"
#include "park/definitions/GameObjectDefinitionsLoader.h"
#include "park/factories/FactoryManager.h"
#include "park/factories/FactoryRig.h"
#include "world/factories/GameObjectDefinition.h"

#include <memory>
#include <string>

namespace content = mirelon::content;
namespace park = mirelon::park;
namespace world = mirelon::world;

namespace {

// The cells of two rectangles of at most 512 x 512 each.
constexpr std::int32_t MaxFootprintCells = 2 * 512 * 512;

// Sits between the loader and the real manager, checks each definition on its way through and
// forwards every call. It holds only a reference, so the target must outlive it.
class CheckedFactories : public park::IInitializableFactoryManager {
public:
    explicit CheckedFactories(park::IInitializableFactoryManager& target) : _target(target) {}
    void DeInitialize() override { _target.DeInitialize(); }
    void ClearProtoypes() override { _target.ClearProtoypes(); }
    void HandlePrototypes(const park::GetGamePrototypesResponse& response) override {
        _target.HandlePrototypes(response);
    }
    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition> def) override {
        FUZZ_CHECK(def != nullptr, "");
        for (const auto* cells : {&def->Occupation, &def->BabyOccupation}) {
            // A definition without a footprint passes; one that is present may hold at most 524288
            // cells.
            FUZZ_CHECK(!cells->has_value() || (*cells)->Count() <= MaxFootprintCells, def->Id);
        }
        for (const auto& component : def->Components) {
            FUZZ_CHECK(component != nullptr, def->Id);
        }
        // Counts what the loader hands over, whether or not the target keeps it.
        ++handed;
        // The move comes last because the checks above still read the definition, and def is empty
        // afterwards.
        _target.ConditionallyAddGameObjectDefinition(std::move(def));
    }
    std::size_t handed = 0;

private:
    park::IInitializableFactoryManager& _target;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string document(reinterpret_cast<const char*>(data), size);
    content::XmlGraphSerializerFactory factory;
    content::GraphNode element;
    try {
        element = content::GraphNode(factory.CreateSerializer("gameobjects", document));
    } catch (const content::XmlParseError&) {
        // Text that is not well-formed XML never reaches the loader. Only this exception is
        // expected here; another type would escape and count as a crash.
        return 0;
    }
    // Counted before loading, as the upper bound for the definitions handed over.
    const std::size_t objects = element->GetChildNodes("gameobject").size();

    mirelon::testing::FactoryRig rig;
    // The rig, manager, checker and loader each use the one before, so this order also keeps them
    // alive long enough on the way out.
    park::FactoryManager manager{rig.Services(), false};
    CheckedFactories checked(manager);
    park::GameObjectDefinitionsLoader loader(
        mirelon::kernel::Later<park::IInitializableFactoryManager>(checked), nullptr);
    int callbacks = 0;
    mirelon::platform::Routine routine = loader.Load(
        element, [&] { ++callbacks; }, false);
    // The step limit turns a routine that never ends into a failed check below, where an open loop
    // would hang.
    for (int step = 0; step < 4 && !routine.Done(); ++step) {
        const mirelon::platform::RoutineStep result = routine.Step();
        FUZZ_CHECK(!result.failed, result.error);
    }
    FUZZ_CHECK(routine.Done(), "the loader finishes within two steps");
    // Zero calls would leave a caller waiting for good, and a second would run its follow-up work
    // twice.
    FUZZ_CHECK(callbacks == 1, std::to_string(callbacks));
    // Not an equality, because the loader may skip a child it cannot use; it must not hand over
    // more definitions than there are children.
    FUZZ_CHECK(checked.handed <= objects, std::to_string(checked.handed) + " of " + std::to_string(objects));
    return 0;
}
