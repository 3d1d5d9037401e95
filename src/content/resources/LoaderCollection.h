#pragma once

#include "content/resources/IGraphLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::content {

class IContentHost;

// Hands the elements of manifests to their element loaders, one top-level child per frame, and
// ends the manifest phase once the last manifest's children have been handed out and every
// element loader started so far (by any manifest) has reported back.
class LoaderCollection {
public:
    explicit LoaderCollection(IContentHost& host);
    ~LoaderCollection();
    LoaderCollection(const LoaderCollection&) = delete;
    LoaderCollection& operator=(const LoaderCollection&) = delete;

    // A later registration for a name replaces the earlier one.
    void AddLoader(const std::string& elementName, IGraphLoader* loader);
    void RemoveLoader(const std::string& elementName);

    // The manifest routine over the children of data (the top-level element).
    platform::Routine Load(GraphNode data, std::function<void()> callbackAction, bool isLastManifest);

private:
    void Dispatch(const GraphNode& child, IGraphLoader& loader);
    void Finished(std::uint64_t id);
    platform::Routine Watch(platform::RoutineHandle routine, std::uint64_t id, std::string elementName);

    IContentHost& _host;
    std::map<std::string, IGraphLoader*, std::less<>> _loaders;
    std::vector<std::pair<std::uint64_t, GraphNode>> _loadingList;
    std::uint64_t _nextId = 1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::content
