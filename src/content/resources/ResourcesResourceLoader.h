#pragma once

#include "content/resources/IResourceLoader.h"
#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "platform/loop/RoutineHost.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace mirelon::platform {
class IAssetCatalogue;
class IFrameLoop;
} // namespace mirelon::platform
namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::content {

class IManifestLoader;

// The active resource loader: a queue of loads by address from the asset catalogue. Each frame
// it starts the entries among the first five that have not started; preloads go to the front.
// Loaded assets go to their definition's type handler, nested manifests to the manifest loader.
// A failed load is Failed for good and announced with ResourceFailedMessage.
class ResourcesResourceLoader final : public IResourceLoader {
public:
    static constexpr int DefaultWindow = 5;

    ResourcesResourceLoader(platform::IFrameLoop& loop, platform::IAssetCatalogue& catalogue,
                            IManifestLoader& manifests, kernel::IMessageBus& bus);
    ~ResourcesResourceLoader() override;

    void LoadResource(ResourceDefinitionPtr def) override;
    void UnloadResource(const std::string& name) override;
    void UnloadInstance(platform::SceneObject& instance) override;
    void RemoveFromLoadedList(const std::string& name) override;
    bool AssetLoadedInSession(const std::string& location) const override;
    void AddHandle(const std::string& name, platform::AssetHandle handle) override;
    bool AssetUnloadable(const std::string& name) const override;
    platform::AssetHandle GetHandleForName(const std::string& name) const override;

    // The per-frame step (called by the frame loop).
    void Update();

    void SetWindow(int window) { _maxAsynchCount = window; }
    std::size_t QueueLength() const { return _currentLoadHandlers.size(); }
    int PreloadCount() const { return _preloadCount; }
    int PreloadDoneCount() const { return _preloadDoneCount; }
    platform::RoutineHost& Routines() { return _routines; }

private:
    struct LoadHandler {
        ResourceDefinitionPtr Definition;
        bool Preload = false; // as queued: a later change of the definition does not move it
    };
    using HandlerPtr = std::shared_ptr<LoadHandler>;

    void LoadResourceFromQueue(const HandlerPtr& handler);
    void LoadDone(const HandlerPtr& handler, const platform::AssetLoad& load);
    void LoadTextAssetDone(const HandlerPtr& handler, const platform::AssetLoad& load);
    void Fail(const HandlerPtr& handler, const std::string& failure);
    void StartTypeHandler(const ResourceDefinitionPtr& def, std::shared_ptr<platform::Asset> asset);
    void ReportFinished(const HandlerPtr& handler);
    void CheckPreloadProgress();
    bool InQueue(const HandlerPtr& handler) const;

    platform::IAssetCatalogue& _catalogue;
    IManifestLoader& _manifests;
    kernel::IMessageBus& _bus;
    platform::RoutineHost _routines;
    int _maxAsynchCount = DefaultWindow;
    std::vector<HandlerPtr> _currentLoadHandlers;
    // Names of the queued handlers and every accepted name: the duplicate checks of each request
    // are lookups, so a manifest of thousands of preloads queues in linear time.
    std::unordered_set<std::string> _queuedNames;
    std::unordered_set<std::string> _loadedResources;
    std::map<std::string, platform::AssetHandle, std::less<>> _loadedHandles;
    int _preloadCount = 0;
    int _queuedPreloads = 0; // preload handlers in the queue
    int _preloadDoneCount = 0;
    kernel::MessageSender _sender{this};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    platform::Subscription _frame;
};

} // namespace mirelon::content
