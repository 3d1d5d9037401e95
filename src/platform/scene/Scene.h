#pragma once

#include <string>
#include <vector>

namespace mirelon::platform {

class SceneObject;
class SceneGraph;

// A named set of root objects.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    // Root objects in creation order, inactive ones included.
    const std::vector<SceneObject*>& RootObjects() const { return _roots; }

private:
    friend class SceneGraph;
    friend class SceneObject;

    std::string _name;
    bool _loaded = false;
    std::vector<SceneObject*> _roots;
};

// The progress of an asynchronous scene load or unload; completes in the cleanup stage of a
// later frame step.
class SceneOperation {
public:
    explicit SceneOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}

    const std::string& SceneName() const { return _sceneName; }
    bool IsDone() const { return _done; }
    bool Failed() const { return _failed; }

private:
    friend class SceneGraph;

    std::string _sceneName;
    bool _done = false;
    bool _failed = false;
};

} // namespace mirelon::platform
