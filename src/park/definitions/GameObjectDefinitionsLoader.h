#pragma once

#include "content/resources/IGraphLoader.h"
#include "kernel/services/ServiceManager.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::content {
class IManifestLoader;
}
namespace mirelon::world {
class CellSet;
class GameObjectDefinition;
} // namespace mirelon::world

namespace mirelon::park {

class IInitializableFactoryManager;

// The loader of the manifest element "gameobjects": one definition per "gameobject" child, each
// handed to the factory manager, whose factory for the definition's type keeps it under its id
// (a later definition of the same id replaces the earlier one).
//
// Manifests come from the asset host, so the loader does not trust them: a number that does not
// parse is logged and its default is used, a definition whose type has no factory is logged and
// left out, and the callback always runs, so the manifest phase ends.
class GameObjectDefinitionsLoader : public content::IGraphLoader {
public:
    static constexpr const char* ElementName = "gameobjects";

    using Inject = kernel::Inject<kernel::Later<IInitializableFactoryManager>,
                                  kernel::Optional<content::IManifestLoader>>;
    // With a manifest loader, registers itself there for its element.
    GameObjectDefinitionsLoader(kernel::Later<IInitializableFactoryManager> factories,
                                content::IManifestLoader* manifests);

    // Reads and hands over every definition in the first step, then waits one frame and calls
    // back; isLastManifest is not used.
    platform::Routine Load(content::GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override;

    // The definitions of one element, in document order, as they are handed over.
    static std::vector<std::shared_ptr<world::GameObjectDefinition>>
    ReadDefinitions(const content::IGraphSerializer& element);

private:
    void HandOver(std::shared_ptr<world::GameObjectDefinition> definition);

    kernel::Later<IInitializableFactoryManager> _factories;
};

} // namespace mirelon::park
