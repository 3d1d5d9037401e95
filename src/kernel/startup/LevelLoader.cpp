/*
 * Swaps the additional scene in play for another, over several frames. LoadScene clears away the
 * earlier content and starts the coroutine Load, which moves a name from _loading to _loaded once
 * its scene has arrived.
 */
#include "kernel/startup/LevelLoader.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"

#include <algorithm>

namespace mirelon::kernel {

LevelLoader::LevelLoader(platform::IFrameLoop& loop) : _routines(loop) {}

void LevelLoader::LoadScene(const std::string& scene) {
    // Asking for a scene that is already loaded changes nothing.
    if (std::find(_loaded.begin(), _loaded.end(), scene) != _loaded.end()) {
        return;
    }
    // A Load stopped here no longer reaches its own unload, so the loop below unloads scenes it
    // had already brought in.
    _routines.StopAll();
    platform::SceneGraph& graph = Owner().Graph();
    for (const std::string& name : _loading) {
        if (name != "default" && graph.IsSceneLoaded(name)) {
            graph.UnloadSceneAsync(name);
        }
    }
    if (std::find(_loading.begin(), _loading.end(), scene) == _loading.end()) {
        _loading.push_back(scene);
    }
    for (const std::string& name : _loaded) {
        if (_root != nullptr) {
            if (platform::SceneObject* content = _root->FindChild(name)) {
                graph.Destroy(*content);
            }
        }
    }
    _loaded.clear();
    _routines.Start(Load(scene));
}

// The name is taken by value because the coroutine runs on after the caller's string may be gone.
platform::Routine LevelLoader::Load(std::string level) {
    platform::EngineLog::Info("[LvlLdr] loading: " + level);
    platform::SceneGraph& graph = Owner().Graph();
    auto operation = graph.LoadSceneAsync(level);
    auto loaded = platform::WaitUntil([operation] { return operation->IsDone(); });
    co_await loaded;
    // The earlier content is already destroyed by now, so after a failure _loaded stays empty.
    if (operation->Failed()) {
        _loading.erase(std::remove(_loading.begin(), _loading.end(), level), _loading.end());
        co_return;
    }
    platform::EngineLog::Info("[LvlLdr] done: " + level);
    co_await platform::EndOfFrame();
    _loaded.push_back(level);
    if (platform::Scene* scene = graph.GetScene(level)) {
        for (platform::SceneObject* top : scene->RootObjects()) {
            if (top->Name() == level) {
                top->SetParent(_root);
                break;
            }
        }
    }
    // Must follow the move above: whatever is still in the scene goes away with it.
    graph.UnloadSceneAsync(level);
    _loading.erase(std::remove(_loading.begin(), _loading.end(), level), _loading.end());
}

} // namespace mirelon::kernel
