#pragma once

#include "content/resources/IGraphLoader.h"
#include "content/resources/IResourceManager.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/assets/IAssetCatalogue.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::content {

class FriendAssetsHandler;
class IContentHost;

// The registry of loadable names and the loader of the manifest element "resources".
class ResourceManager : public IResourceManager, public IGraphLoader {
public:
    using Inject =
        kernel::Inject<IContentHost, kernel::Optional<kernel::IMessageBus>,
                       kernel::Later<kernel::IParkLocation>, kernel::Later<platform::IAssetCatalogue>>;
    // Without a bus there are no visits to follow (the registry works the same).
    explicit ResourceManager(IContentHost& host, kernel::IMessageBus* bus = nullptr,
                             kernel::Later<kernel::IParkLocation> park = {},
                             kernel::Later<platform::IAssetCatalogue> assets = {});
    ~ResourceManager() override;

    bool IsPreloadDone() const override;
    ResourceDefinitionPtr GetResourceDefinition(const std::string& name) override;
    void LoadResource(const std::string& name) override;
    void UnloadResource(const std::string& name) override;
    void SetResourceLoader(IResourceLoader* loader) override { _resourceLoader = loader; }
    void AddResourceTypeHandler(const std::string& type, IResourceTypeHandler* handler) override;
    void Initialize() override {}
    void DeInitialize() override { _resources.clear(); }
    bool AssetLoadedInSession(const std::string& location) const override;

    // Registers every resource of a "resources" element: the plain category first, then one
    // per "duplicator", each over the resources in document order. A resource with a malformed
    // value is logged and left out; a malformed value on the element leaves the element out.
    // The callback is always called.
    platform::Routine Load(GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override;
    void RegisterResource(const IGraphSerializer& resourceNode, const std::string& type, bool preload,
                          const std::string& namePrefix, const std::string& nameSuffix);

    std::size_t DefinitionCount() const { return _resources.size(); }
    const FriendAssetsHandler* CurrentFriendAssetsHandler() const { return _currentFriendAssetsHandler; }
    bool IsUnknownRequested(const std::string& name) const {
        return _unknownRequestedResources.count(name) > 0;
    }

private:
    void RegisterAll(const IGraphSerializer& element);

    IContentHost& _host;
    std::map<std::string, ResourceDefinitionPtr, std::less<>> _resources;
    std::map<std::string, IResourceTypeHandler*, std::less<>> _typeHandlers;
    std::set<std::string, std::less<>> _unknownRequestedResources;
    IResourceLoader* _resourceLoader = nullptr;
    kernel::IMessageBus* _bus;
    kernel::Later<kernel::IParkLocation> _park;
    kernel::Later<platform::IAssetCatalogue> _assets;
    // Each visit's handler waits until the loading screen hides in the own park; several may wait.
    std::vector<std::unique_ptr<FriendAssetsHandler>> _friendAssetsHandlers;
    FriendAssetsHandler* _currentFriendAssetsHandler = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::content
