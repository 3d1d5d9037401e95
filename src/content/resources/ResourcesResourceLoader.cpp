/*
 * Queues resource loads, starts a limited number from the front of the queue on each frame update
 * and handles their results. LoadResource only adds an entry; Update marks it Loading and asks the
 * catalogue, whose callback ends in ReportFinished, which removes the entry and checks the preload
 * counts. Manifest texts go to the manifest loader, everything else to the type handler attached
 * to the definition. Both the name sets and the counters must change together with the queue, or
 * duplicates and the end of preloading would be misjudged.
 */
#include "content/resources/ResourcesResourceLoader.h"

#include "content/resources/IManifestLoader.h"
#include "content/resources/IResourceTypeHandler.h"
#include "content/resources/PreloadDoneMessage.h"
#include "content/resources/ResourceMessages.h"
#include "kernel/services/IMessageBus.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::content {

ResourcesResourceLoader::ResourcesResourceLoader(platform::IFrameLoop& loop,
                                                 platform::IAssetCatalogue& catalogue,
                                                 IManifestLoader& manifests, kernel::IMessageBus& bus)
    : _catalogue(catalogue), _manifests(manifests), _bus(bus), _routines(loop) {
    _frame = loop.OnUpdate([this](float) { Update(); });
}

ResourcesResourceLoader::~ResourcesResourceLoader() {
    *_alive = false;
}

void ResourcesResourceLoader::LoadResource(ResourceDefinitionPtr def) {
    if (!def) {
        return;
    }
    platform::EngineLog::Info("Adressable Resource: Load " + def->Name);
    if (def->State != ResourceState::Unloaded) {
        return;
    }
    // A queued name is in the loaded set as well, so this test must come first to let a repeated
    // request pass without the duplicate warning below.
    if (_queuedNames.count(def->Name) > 0) {
        return;
    }
    if (_loadedResources.count(def->Name) > 0) {
        platform::EngineLog::Warning("Duplicate loading Attempt for: " + def->Name);
        // A reload registers the preloads again, which this session has loaded already: the
        // loading screen waits for the preload's end, which no load would announce otherwise.
        if (def->Preload) {
            CheckPreloadProgress();
        }
        return;
    }
    try {
        // The name enters the loaded set when it is queued, not when its asset arrives, and stays
        // there after a failure.
        _loadedResources.insert(def->Name);
        _queuedNames.insert(def->Name);
        auto handler = std::make_shared<LoadHandler>(LoadHandler{def, def->Preload});
        if (handler->Preload) {
            // Preloads go to the front, the newest first: adding preload p2 to the queue p1, n1
            // gives p2, p1, n1, while a normal entry n2 would go to the end.
            _currentLoadHandlers.insert(_currentLoadHandlers.begin(), std::move(handler));
            ++_preloadCount;
            ++_queuedPreloads;
        } else {
            _currentLoadHandlers.push_back(std::move(handler));
        }
    } catch (const std::exception&) {
        platform::EngineLog::Info("Could not Load Resource cause cache is invalid");
    }
}

void ResourcesResourceLoader::Update() {
    if (_currentLoadHandlers.empty()) {
        return;
    }
    // A snapshot: a start may finish an entry (and change the queue) while we walk.
    const std::size_t count =
        _currentLoadHandlers.size() > static_cast<std::size_t>(std::max(_maxAsynchCount, 0))
            ? static_cast<std::size_t>(std::max(_maxAsynchCount, 0))
            : _currentLoadHandlers.size();
    // With a limit of 3 and five entries the window holds the first three; a limit of 0 or less
    // starts nothing. Entries that are loading keep their places until they finish, so those
    // behind them wait.
    const std::vector<HandlerPtr> window(_currentLoadHandlers.begin(), _currentLoadHandlers.begin() + count);
    for (const HandlerPtr& handler : window) {
        // An earlier start in this walk may have finished and removed this entry, and entries from
        // earlier frames may still be loading.
        if (InQueue(handler) && handler->Definition->State != ResourceState::Loading) {
            LoadResourceFromQueue(handler);
        }
    }
}

bool ResourcesResourceLoader::InQueue(const HandlerPtr& handler) const {
    return std::find(_currentLoadHandlers.begin(), _currentLoadHandlers.end(), handler) !=
           _currentLoadHandlers.end();
}

void ResourcesResourceLoader::LoadResourceFromQueue(const HandlerPtr& handler) {
    const ResourceDefinitionPtr& def = handler->Definition;
    // The state is set before the catalogue is called: should the callback run inside that call,
    // setting Loading afterwards would overwrite its final state.
    def->State = ResourceState::Loading;
    std::weak_ptr<bool> alive = _alive;
    if (def->Type == "manifest") {
        // The callback shares ownership of the entry, so it outlives its removal from the queue,
        // and the weak flag stops it from using a destroyed loader.
        _catalogue.LoadTextAsync(def->Name, [this, alive, handler](const platform::AssetLoad& load) {
            if (!alive.expired()) {
                LoadTextAssetDone(handler, load);
            }
        });
    } else {
        _catalogue.LoadAsync(def->Name, [this, alive, handler](const platform::AssetLoad& load) {
            if (!alive.expired()) {
                LoadDone(handler, load);
            }
        });
    }
}

void ResourcesResourceLoader::Fail(const HandlerPtr& handler, const std::string& failure) {
    // Set before publishing, so that a subscriber looking at the definition already finds it
    // Failed.
    handler->Definition->State = ResourceState::Failed;
    _bus.Publish(ResourceFailedMessage(_sender, handler->Definition->Name, failure));
}

void ResourcesResourceLoader::LoadDone(const HandlerPtr& handler, const platform::AssetLoad& load) {
    const ResourceDefinitionPtr& def = handler->Definition;
    if (load.Status == platform::AsyncStatus::Failed) {
        platform::EngineLog::Info(load.Failure);
        Fail(handler, load.Failure);
    } else {
        // The type handler's first step announces the asset, so the state must be Loaded before it
        // starts for listeners to see it.
        def->State = ResourceState::Loaded;
        StartTypeHandler(def, load.Result);
        AddHandle(def->Name, load.Handle);
    }
    // Failures are reported too; otherwise a failed preload would stay queued and the end of
    // preloading would never be announced.
    ReportFinished(handler);
}

// The single asset is wrapped in a list of one, so a type handler started from here receives the
// AssetList alternative of LoadedData.
void ResourcesResourceLoader::StartTypeHandler(const ResourceDefinitionPtr& def,
                                               std::shared_ptr<platform::Asset> asset) {
    if (def->TypeHandler == nullptr) {
        platform::EngineLog::Error("[Resources] no type handler attached to \"" + def->Name + "\"");
        return;
    }
    // A throwing first step ends only the handler's routine; the host logs it.
    _routines.Start(def->TypeHandler->Handle(def, AssetList{std::move(asset)}));
}

void ResourcesResourceLoader::LoadTextAssetDone(const HandlerPtr& handler, const platform::AssetLoad& load) {
    const ResourceDefinitionPtr& def = handler->Definition;
    if (load.Status == platform::AsyncStatus::Failed) {
        platform::EngineLog::Info(load.Failure);
        Fail(handler, load.Failure);
        ReportFinished(handler);
        return;
    }
    // The cast gives null both for a missing result and for an asset that is not text.
    const auto* text = dynamic_cast<const platform::TextAsset*>(load.Result.get());
    try {
        if (text == nullptr) {
            throw std::invalid_argument("\"" + def->Name + "\" is not a text asset");
        }
        // Parsing happens inside this call, so malformed text throws here and ends as Failed.
        // Loaded therefore means that the manifest was parsed and its routine started, not that
        // its elements are done.
        _manifests.LoadManifest(text->Text(), def->LastManifest);
        def->State = ResourceState::Loaded;
    } catch (const std::exception& e) {
        const std::string failure = "nested manifest \"" + def->Name + "\" not processed: " + e.what();
        platform::EngineLog::Error(failure);
        Fail(handler, failure);
    }
    // No handle is kept for text assets.
    _catalogue.Release(load.Handle);
    ReportFinished(handler);
}

void ResourcesResourceLoader::ReportFinished(const HandlerPtr& handler) {
    auto it = std::find(_currentLoadHandlers.begin(), _currentLoadHandlers.end(), handler);
    // The counters change only if the entry was still queued, so a second report of the same entry
    // cannot count a preload twice.
    if (it != _currentLoadHandlers.end()) {
        _currentLoadHandlers.erase(it);
        _queuedNames.erase(handler->Definition->Name);
        if (handler->Preload) {
            --_queuedPreloads;
            ++_preloadDoneCount;
        }
    }
    CheckPreloadProgress();
}

// With two preloads, the first finish leaves one queued and returns; the second leaves none, the
// done count 2 matches the total 2, and the message goes out. If no preload has finished, nothing
// is sent. The same tests pass again when a normal load finishes later, so subscribers must accept
// repeated messages.
void ResourcesResourceLoader::CheckPreloadProgress() {
    if (_queuedPreloads > 0) {
        return;
    }
    if (_preloadDoneCount < 1 || _preloadDoneCount < _preloadCount) {
        return;
    }
    _bus.Publish(content::PreloadDoneMessage(_sender));
}

void ResourcesResourceLoader::UnloadResource(const std::string& name) {
    std::weak_ptr<bool> alive = _alive;
    _catalogue.GetDownloadSizeAsync(name, [this, alive, name](std::int64_t size) {
        if (alive.expired()) {
            return;
        }
        platform::EngineLog::Info("Preload progress = " + name + " / " + std::to_string(size));
        // Only a reported download size of 0 leads to a release; with any other size the asset and
        // its handle are kept.
        if (size != 0) {
            return;
        }
        // GetHandleForName throws without a kept handle, hence the test first. The release must
        // precede the removal, which forgets the handle.
        if (AssetUnloadable(name)) {
            _catalogue.Release(GetHandleForName(name));
            RemoveFromLoadedList(name);
        }
    });
}

void ResourcesResourceLoader::UnloadInstance(platform::SceneObject& instance) {
    _catalogue.ReleaseInstance(instance);
}

void ResourcesResourceLoader::RemoveFromLoadedList(const std::string& name) {
    _loadedHandles.erase(name);
    _loadedResources.erase(name);
}

// True from the moment a name is queued until RemoveFromLoadedList, so it does not prove that the
// asset has arrived.
bool ResourcesResourceLoader::AssetLoadedInSession(const std::string& location) const {
    return _loadedResources.count(location) > 0;
}

void ResourcesResourceLoader::AddHandle(const std::string& name, platform::AssetHandle handle) {
    _loadedHandles[name] = handle;
}

// Text assets and failed loads have no kept handle, so UnloadResource leaves them in the loaded
// list.
bool ResourcesResourceLoader::AssetUnloadable(const std::string& name) const {
    return _loadedHandles.count(name) > 0 && AssetLoadedInSession(name);
}

platform::AssetHandle ResourcesResourceLoader::GetHandleForName(const std::string& name) const {
    auto it = _loadedHandles.find(name);
    if (it == _loadedHandles.end()) {
        throw std::out_of_range("no handle kept for \"" + name + "\"");
    }
    return it->second;
}

} // namespace mirelon::content
