#pragma once

#include "platform/assets/IAssetCatalogue.h"
#include "platform/scene/SceneRef.h"

#include <functional>
#include <memory>
#include <string>

namespace mirelon::platform {

class SceneGraph;
class SceneObject;

// The outcome of an asynchronous instantiation, as its completion callback receives it.
struct InstantiateOperation {
    std::string DebugName; // the template name or address asked for
    AsyncStatus Status = AsyncStatus::Failed;
    SceneObject* Result = nullptr; // set when Succeeded
    std::string Exception;         // why it failed; empty when it succeeded
};

// Instantiates a template by name or by address without blocking the caller. A name the graph
// knows as a template is instantiated at the end of the frame; any other name is an address of
// the asset catalogue, whose stored template (a Prefab asset) becomes a new object when the load
// completes. The completion always runs in a later step than the call, on the main thread, and
// never after the graph is gone. A parent destroyed meanwhile leaves the result a root.
//
// One per graph: graph.Extension<AsyncInstantiator>().
class AsyncInstantiator {
public:
    using Done = std::function<void(const InstantiateOperation&)>;

    explicit AsyncInstantiator(SceneGraph& graph);

    // Addresses unknown to the graph are looked up here; without a catalogue they fail.
    void SetCatalogue(IAssetCatalogue* catalogue) { _catalogue = catalogue; }
    void InstantiateAsync(std::string nameOrAddress, SceneObject* parent, Done done);

private:
    void Complete(const std::string& name, const SceneRef<SceneObject>& parent, bool hadParent,
                  const Done& done, const AssetLoad* load);

    SceneGraph& _graph;
    IAssetCatalogue* _catalogue = nullptr;
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace mirelon::platform
