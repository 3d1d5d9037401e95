/*
 * Keeps the registry of loadable names, fills it from "resources" elements and passes load
 * requests on to the resource loader. A name requested before its registration is remembered and
 * loaded as soon as a manifest registers it. Type handlers are attached at lookup, so they must be
 * registered before the first load of their type, including preloads that start during
 * registration. Separately, messages about park switches create and track one handler per visit.
 */
#include "content/resources/ResourceManager.h"

#include "content/resources/FriendAssetsHandler.h"
#include "content/resources/IContentHost.h"
#include "content/resources/IResourceLoader.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "content/xml/XmlHelper.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/IMessageBus.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mirelon::content {

ResourceManager::ResourceManager(IContentHost& host, kernel::IMessageBus* bus,
                                 kernel::Later<kernel::IParkLocation> park,
                                 kernel::Later<platform::IAssetCatalogue> assets)
    : _host(host), _bus(bus), _park(park), _assets(assets) {
    if (_bus == nullptr) {
        return;
    }
    _subscriptions.push_back(_bus->Subscribe<server::SwitchToOtherUserParkMessage>([this](const auto&) {
        // Finished handlers are cleared out only when the next visit starts. The current one is
        // spared even if done, because _currentFriendAssetsHandler still points to it at this
        // moment.
        std::erase_if(_friendAssetsHandlers, [this](const auto& handler) {
            return handler->Done() && handler.get() != _currentFriendAssetsHandler;
        });
        _friendAssetsHandlers.push_back(std::make_unique<FriendAssetsHandler>(
            *_bus,
            // Without a park location the own park counts as shown.
            [park = _park] { return park.Get() == nullptr || park.Get()->IsOwnParkShown(); },
            [assets = _assets] {
                if (auto* catalogue = assets.Get()) {
                    catalogue->UnloadUnusedAssets();
                }
            }));
        // The raw pointer stays valid when the vector grows, since only the owning pointers move
        // and not the handler itself.
        _currentFriendAssetsHandler = _friendAssetsHandlers.back().get();
    }));
    // Only the pointer is cleared here; the handler stays owned by the list because it may still
    // be waiting for its moment to act.
    _subscriptions.push_back(_bus->Subscribe<content::SwitchToOwnParkMessage>(
        [this](const auto&) { _currentFriendAssetsHandler = nullptr; }));
}

// Defined here because the header only forward declares FriendAssetsHandler, and destroying the
// unique_ptr members needs the complete type.
ResourceManager::~ResourceManager() = default;

// Only Loaded counts, so a preload that is Failed keeps this false. With no preload registered the
// result is true.
bool ResourceManager::IsPreloadDone() const {
    return std::all_of(_resources.begin(), _resources.end(), [](const auto& entry) {
        return !entry.second->Preload || entry.second->State == ResourceState::Loaded;
    });
}

ResourceDefinitionPtr ResourceManager::GetResourceDefinition(const std::string& name) {
    auto it = _resources.find(name);
    if (it == _resources.end()) {
        return nullptr;
    }
    auto handler = _typeHandlers.find(it->second->Type);
    if (handler == _typeHandlers.end()) {
        throw std::out_of_range("no type handler for the type \"" + it->second->Type +
                                "\" of the resource \"" + name + "\"");
    }
    // The definition is shared, so everyone holding it sees the handler. Setting it on each lookup
    // means a handler registered later for the type is picked up by the next lookup.
    it->second->TypeHandler = handler->second;
    return it->second;
}

void ResourceManager::LoadResource(const std::string& name) {
    ResourceDefinitionPtr def = GetResourceDefinition(name);
    if (!def) {
        platform::EngineLog::Error("Unknown resource \"" + name + "\" requested.");
        // RegisterResource looks in this set and starts the load once the name becomes known.
        _unknownRequestedResources.insert(name);
        return;
    }
    // Loading, Loaded and Failed all end here, so repeated requests for a name cost nothing and a
    // failed one is not tried again.
    if (def->State != ResourceState::Unloaded) {
        return;
    }
    if (_resourceLoader == nullptr) {
        platform::EngineLog::Error("[Resources] no resource loader set: \"" + name + "\" not loaded");
        return;
    }
    _resourceLoader->LoadResource(def);
}

void ResourceManager::UnloadResource(const std::string& name) {
    if (_resourceLoader != nullptr) {
        _resourceLoader->UnloadResource(name);
    }
}

void ResourceManager::AddResourceTypeHandler(const std::string& type, IResourceTypeHandler* handler) {
    _typeHandlers[type] = handler;
}

bool ResourceManager::AssetLoadedInSession(const std::string& location) const {
    return _resourceLoader != nullptr && _resourceLoader->AssetLoadedInSession(location);
}

void ResourceManager::RegisterResource(const IGraphSerializer& resourceNode, const std::string& type,
                                       bool preload, const std::string& namePrefix,
                                       const std::string& nameSuffix) {
    auto def = std::make_shared<ResourceDefinition>();
    // With prefix "old_", name "tree" and suffix "_low" the registered name is "old_tree_low".
    def->Name = namePrefix + resourceNode.GetAttribute("name", "") + nameSuffix;
    // The default passed in holds the element's type, so there is a value to dereference even
    // without the attribute.
    def->Type = *resourceNode.GetAttribute("overrideType", std::optional<std::string>(type));
    const auto overridePreload = resourceNode.GetAttribute("overridePreload", std::optional<std::string>());
    def->Preload = overridePreload ? ReadBoolean(*overridePreload) : preload;
    def->LastManifest = ReadBoolean(resourceNode.GetAttribute("lastManifest", "false"));
    def->State = ResourceState::Unloaded;
    const std::string name = def->Name;
    // A name registered again gets a new definition in state Unloaded; whoever holds the earlier
    // one keeps an object the registry no longer updates.
    _resources[name] = def;

    // The definition is stored before this point, otherwise LoadResource would treat the name as
    // unknown again. An earlier request starts the load even when the resource is not a preload.
    if (auto unknown = _unknownRequestedResources.find(name); unknown != _unknownRequestedResources.end()) {
        _unknownRequestedResources.erase(unknown);
        LoadResource(name);
    } else if (def->Preload) {
        LoadResource(name);
    }
}

void ResourceManager::RegisterAll(const IGraphSerializer& element) {
    const std::string type = element.GetAttribute("type", "");
    bool preload = false;
    bool lowAssets = false;
    try {
        preload = ReadBoolean(element.GetAttribute("preload", "false"));
        lowAssets = ReadBoolean(element.GetAttribute("lowAssets", "false"));
    } catch (const XmlFormatError& e) {
        platform::EngineLog::Error(std::string("[Manifest] \"resources\" element of type \"") + type +
                                   "\" left out: " + e.what());
        return;
    }
    // The first category has an empty prefix and suffix and stands for the plain names. Resources
    // a and b with one duplicator of prefix "x_" give a, b, x_a and x_b, in that order.
    std::vector<ResourceCategory> categories{ResourceCategory{}};
    for (const auto& duplicator : element.GetChildNodes("duplicator")) {
        categories.push_back(
            ResourceCategory{duplicator->GetAttribute("prefix", ""), duplicator->GetAttribute("suffix", "")});
    }
    // The ending goes after the duplicator's own suffix: "_big" becomes "_big_low", and the plain
    // category becomes "_low". It needs both the element's flag and the host's low graphics mode.
    if (lowAssets && _host.LowGraphicsMode()) {
        for (ResourceCategory& category : categories) {
            category.Suffix += "_low";
        }
    }
    const auto resources = element.GetChildNodes("resource");
    for (const ResourceCategory& category : categories) {
        for (const auto& resource : resources) {
            // The try block sits inside the loop so that one bad resource does not stop those
            // after it.
            try {
                RegisterResource(*resource, type, preload, category.Prefix, category.Suffix);
            } catch (const std::exception& e) {
                platform::EngineLog::Error("[Manifest] resource \"" + category.Prefix +
                                           resource->GetAttribute("name", "") + category.Suffix +
                                           "\" left out: " + e.what());
            }
        }
    }
}

platform::Routine ResourceManager::Load(GraphNode element, std::function<void()> callbackAction,
                                        bool isLastManifest) {
    (void)isLastManifest;
    try {
        RegisterAll(*element);
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Manifest] \"resources\" element stopped: ") + e.what());
    }
    // LoaderCollection keeps the element pending until this call, so exceptions from the
    // registration are caught above rather than passed on.
    if (callbackAction) {
        callbackAction();
    }
    co_await platform::NextFrame();
}

} // namespace mirelon::content
