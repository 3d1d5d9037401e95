#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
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
    // Keeps the local position, rotation and scale, so the object moves with its new parent.
    void SetParent(SceneObject* parent);
    // worldPositionStays: recomputes the local values so that world position and rotation stay
    // (and the scale as far as a per-axis scale can express it).
    void SetParent(SceneObject* parent, bool worldPositionStays);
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

    // Transform, relative to the parent (to the world for a root): the world point of a local
    // point p is position + rotation * (scale * p), applied up the parent chain.
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation) { _localRotation = rotation; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }
    // World values through the parent chain.
    Vector3 Position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion Rotation() const;
    void SetRotation(Quaternion worldRotation);
    // The product of the scales up the chain (exact while rotations are axis-aligned).
    Vector3 LossyScale() const;
    // A point in this object's local space to world space, and back. An axis scaled to 0 maps
    // back to 0.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;

    // Render and ray-cast layer, 0 to 31.
    int Layer() const { return _layer; }
    // Out-of-range layers are refused with an error line.
    void SetLayer(int layer);

    bool KeepAcrossScenes() const { return _keepAcrossScenes; }
    bool DestroyRequested() const { return _destroyRequested; }

    SceneRef<SceneObject> Ref() { return SceneRef<SceneObject>(this, _alive); }
    std::weak_ptr<const void> AliveToken() const { return _alive; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        static_cast<Component&>(added)._owner = this;
        _components.push_back(std::move(component));
        added.Awake();
        return added;
    }

    template <class T> T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T> std::vector<T*> GetComponents() const {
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
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        return FindInSubtree<T>(*this, includeInactive);
    }

    // This object, then its ancestors; inactive ones are skipped unless includeInactive.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (includeInactive || o->ActiveInHierarchy()) {
                if (auto* found = o->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    template <class T> static T* FindInSubtree(const SceneObject& root, bool includeInactive) {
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
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    int _layer = 0;
    bool _active = true;
    bool _keepAcrossScenes = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
};

// A reference to a component that reports destroyed with its object.
template <class T> SceneRef<T> RefTo(T& component) {
    return SceneRef<T>(&component, component.Owner().AliveToken());
}

} // namespace mirelon::platform
