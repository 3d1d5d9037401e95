#include "platform/scene/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"

#include <algorithm>

namespace mirelon::platform {

SceneObject::SceneObject(Key, SceneGraph& graph, std::string name)
    : _graph(graph), _name(std::move(name)), _alive(std::make_shared<const bool>(true)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const SceneObject* o = _parent; o; o = o->_parent) {
        path = o->_name + "/" + path;
    }
    return path;
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent || _destroyed) {
        return;
    }
    for (const SceneObject* o = parent; o; o = o->_parent) {
        if (o == this) {
            EngineLog::Error("SceneObject: cannot parent \"" + _name + "\" under its own descendant \"" +
                             parent->_name + "\"");
            return;
        }
    }
    Scene* scene = parent ? parent->_scene : _scene;
    Detach();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    } else if (scene) {
        scene->_roots.push_back(this);
    }
    SetSceneRecursive(scene);
    if (parent) {
        _keepAcrossScenes = false; // only roots are kept; a child lives and dies with its new root
    }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Siblings may share a name, so every match is tried.
    for (SceneObject* child : _children) {
        if (child->_name == part) {
            if (rest.empty()) {
                return child;
            }
            if (auto* found = child->FindChild(rest)) {
                return found;
            }
        }
    }
    return nullptr;
}

void SceneObject::DestroyChildren() {
    // Destroy from the last child to the first, then detach all at once: the object has no
    // children from this moment on, though they go only at the end of the frame.
    auto children = std::exchange(_children, {});
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->_parent = nullptr;
        (*it)->SetSceneRecursive(nullptr);
        _graph.Destroy(**it);
    }
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (!o->_active) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (SceneObject* child : _children) {
        child->SetSceneRecursive(scene);
    }
}

void SceneObject::Detach() {
    if (_parent) {
        std::erase(_parent->_children, this);
        _parent = nullptr;
    } else if (_scene) {
        std::erase(_scene->_roots, this);
    }
}

} // namespace mirelon::platform
