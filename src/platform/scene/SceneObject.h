#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirelon::platform {

class Scene;
class SceneGraph;

// A named node of the scene graph. The graph owns every object; hold a SceneRef (Ref()) to learn
// when one has been destroyed.
class SceneObject {
public:
    // Only the graph makes objects.
    class Key {
        friend class SceneGraph;
        Key() = default;
    };
    SceneObject(Key, SceneGraph& graph, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    SceneGraph& Graph() const { return _graph; }
    // The scene holding the object (its root's scene); null once destroyed or detached for
    // destruction.
    Scene* GetScene() const { return _scene; }
    // "Root/Child/Object".
    std::string Path() const;

    SceneObject* Parent() const { return _parent; }
    // Null makes the object a root of the scene it is in; a parent in another scene moves the
    // whole subtree there. Making an object its own ancestor is refused with an error.
    void SetParent(SceneObject* parent);
    std::size_t ChildCount() const { return _children.size(); }
    // Null when i is out of range.
    SceneObject* Child(std::size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    const std::vector<SceneObject*>& Children() const { return _children; }
    // A descendant by relative path ("B/C"), inactive ones included.
    SceneObject* FindChild(std::string_view path) const;
    // Detaches every child at once and destroys them at the end of the frame.
    void DestroyChildren();

    bool ActiveSelf() const { return _active; }
    void SetActive(bool active) { _active = active; }
    // Its own flag and that of every ancestor are on.
    bool ActiveInHierarchy() const;

    bool KeepAcrossScenes() const { return _keepAcrossScenes; }
    bool DestroyRequested() const { return _destroyRequested; }

    SceneRef<SceneObject> Ref() { return SceneRef<SceneObject>(this, _alive); }
    std::weak_ptr<const void> AliveToken() const { return _alive; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        static_cast<Component&>(added)._owner = this;
        _components.push_back(std::move(component));
        added.Awake();
        return added;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }

    // This object, then its descendants depth first; objects not active in the hierarchy are
    // skipped (with their subtrees) unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        return FindInSubtree<T>(*this, includeInactive);
    }

    // This object, then its ancestors; inactive ones are skipped unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (includeInactive || o->ActiveInHierarchy()) {
                if (auto* found = o->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    template <class T>
    static T* FindInSubtree(const SceneObject& root, bool includeInactive) {
        if (auto* found = root.GetComponent<T>()) {
            return found;
        }
        for (const SceneObject* child : root._children) {
            if (includeInactive || child->_active) {
                if (auto* found = FindInSubtree<T>(*child, includeInactive)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

private:
    friend class SceneGraph;

    void SetSceneRecursive(Scene* scene);
    void Detach();

    SceneGraph& _graph;
    std::string _name;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<const bool> _alive;
    bool _active = true;
    bool _keepAcrossScenes = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
};

// A reference to a component that reports destroyed with its object.
template <class T>
SceneRef<T> RefTo(T& component) {
    return SceneRef<T>(&component, component.Owner().AliveToken());
}

} // namespace mirelon::platform
