/*
 * Walks the children of a manifest, starts the registered loader for each element name and tracks
 * which loaders have yet to report. Each start adds an entry to a pending list shared by all
 * manifests; the loader's callback removes it, or Watch does when the routine fails. The routine
 * of the last manifest waits until that list is empty and then tells the host.
 */
#include "content/resources/LoaderCollection.h"

#include "content/resources/IContentHost.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace mirelon::content {

LoaderCollection::LoaderCollection(IContentHost& host) : _host(host) {}

LoaderCollection::~LoaderCollection() {
    *_alive = false;
}

void LoaderCollection::AddLoader(const std::string& elementName, IGraphLoader* loader) {
    _loaders[elementName] = loader;
}

void LoaderCollection::RemoveLoader(const std::string& elementName) {
    _loaders.erase(elementName);
}

void LoaderCollection::Finished(std::uint64_t id) {
    auto it =
        std::find_if(_loadingList.begin(), _loadingList.end(), [id](const auto& e) { return e.first == id; });
    // An id that is already gone is ignored, so a loader may report twice without harm.
    if (it != _loadingList.end()) {
        _loadingList.erase(it);
    }
}

void LoaderCollection::Dispatch(const GraphNode& child, IGraphLoader& loader) {
    const std::uint64_t id = _nextId++;
    // The entry must exist before the loader starts: ResourceManager::Load calls back before its
    // first wait, and an entry added afterwards would never be removed.
    _loadingList.emplace_back(id, child);
    std::weak_ptr<bool> alive = _alive;
    auto callback = [this, alive, id] {
        if (!alive.expired()) {
            Finished(id);
        }
    };
    platform::RoutineHandle routine = _host.StartRoutine(loader.Load(child, std::move(callback), false));
    if (routine.Failed() || routine.Running()) {
        _host.StartRoutine(Watch(routine, id, child->Name()));
    }
}

// A loader whose routine fails before it reports back would keep the manifest phase open for
// ever; its element counts as finished instead.
platform::Routine LoaderCollection::Watch(platform::RoutineHandle routine, std::uint64_t id,
                                          std::string elementName) {
    std::weak_ptr<bool> alive = _alive;
    co_await routine;
    if (alive.expired() || !routine.Failed()) {
        co_return;
    }
    // The loader may have reported before it failed; then nothing is pending and the failure is
    // not logged here.
    const bool pending =
        std::any_of(_loadingList.begin(), _loadingList.end(), [id](const auto& e) { return e.first == id; });
    if (pending) {
        platform::EngineLog::Error("[Manifest] loader of \"" + elementName +
                                   "\" failed without reporting back: " + routine.Error());
        Finished(id);
    }
}

platform::Routine LoaderCollection::Load(GraphNode data, std::function<void()> callbackAction,
                                         bool isLastManifest) {
    (void)callbackAction; // the manifest routine reports through the kernel's flag, not a callback
    std::weak_ptr<bool> alive = _alive;
    for (IGraphSerializer::Ptr& child : data->GetChildNodes("*")) {
        GraphNode element(std::move(child));
        auto it = _loaders.find(element->Name());
        if (it != _loaders.end() && it->second != nullptr) {
            Dispatch(element, *it->second);
        }
        // The collection can be destroyed during the wait, so the flag is tested before any member
        // is touched again.
        co_await platform::NextFrame();
        if (alive.expired()) {
            co_return;
        }
    }
    if (!isLastManifest) {
        co_return;
    }
    while (!_loadingList.empty()) {
        co_await platform::NextFrame();
        if (alive.expired()) {
            co_return;
        }
    }
    _host.ManifestPhaseFinished();
}

} // namespace mirelon::content
