#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneRef.h"

#include <cstddef>
#include <cstdint>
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
    std::size_t ChildCount() const { return Children().size(); }
    // Null when i is out of range.
    SceneObject* Child(std::size_t i) const { return i < ChildCount() ? Children()[i] : nullptr; }
    const std::vector<SceneObject*>& Children() const { return _children ? *_children : NoChildren(); }
    // A descendant by relative path ("B/C"), inactive ones included.
    SceneObject* FindChild(std::string_view path) const;
    // Detaches every child at once and destroys them at the end of the frame.
    void DestroyChildren();
    // Every child becomes a root of this object's scene, in child order.
    void DetachChildren();
    // This object is parent or an ancestor below it (an object counts as a child of itself).
    bool IsChildOf(const SceneObject& parent) const;

    // Position among the siblings (the scene's roots for a root object).
    std::size_t SiblingIndex() const;
    // Clamped to the last position.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    bool ActiveSelf() const { return _active; }
    // Components of the subtree that become active in the hierarchy get OnEnable, those that stop
    // being so get OnDisable and lose their routines.
    void SetActive(bool active);
    // Its own flag and that of every ancestor are on (kept as flags and parents change).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }

    // Transform, relative to the parent (to the world for a root): the world point of a local
    // point p is position + rotation * (scale * p), applied up the parent chain.
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);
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
    // The graph's transform count (SceneGraph::TransformCount) when this object's own local
    // transform or parent last changed; its world transform has changed since count c when it or
    // an ancestor has a stamp above c.
    std::uint64_t TransformStamp() const { return _transformStamp; }
    bool MovedSince(std::uint64_t count) const;
    // Components told (Component::OnObjectMoved) whenever this object's own transform or parent
    // changes, at once: a listener that follows a chain listens on each of its objects, and
    // stops before it goes. One stopped while the others are told may still be told that once.
    void AddMoveListener(Component& listener);
    void RemoveMoveListener(Component& listener);

    // The object at the top of this one's parent chain (itself for a root).
    SceneObject& Root();
    const SceneObject& Root() const;
    // The graph's tree-change count (SceneGraph::TreeChangeCount) when something last changed in
    // this object's tree (its root's SubtreeStamp): a transform, parent, child order, active
    // flag, component added, removed, enabled or disabled, or a component's own NoteChange. What
    // derives from a whole tree (the UI layout and draw order) is redone only when it moved.
    std::uint64_t TreeStamp() const { return Root()._treeStamp; }
    // Notes a change of this object itself (anything but a move: see MoveStamp).
    void NoteTreeChange();
    // The same count, kept per object so that what derives from a tree can redo only the part
    // that changed: the last change in this object's subtree; of the object itself, a move aside
    // (its parent, active flag, components, child order); of its local position, rotation or
    // scale; and of any of its children (one joined, left or changed in any way).
    std::uint64_t SubtreeStamp() const { return _treeStamp; }
    std::uint64_t OwnChangeStamp() const { return _changeStamp; }
    std::uint64_t MoveStamp() const { return _moveStamp; }
    std::uint64_t ChildChangeStamp() const { return _childStamp; }

    // Render and ray-cast layer, 0 to 31.
    int Layer() const { return _layer; }
    // Out-of-range layers are refused with an error line.
    void SetLayer(int layer);

    // The enabled renderers of this object and its descendants: the visibility pass looks for
    // renderers under a moved object only where there are some.
    std::uint32_t RenderersInSubtree() const { return _renderersInSubtree; }

    // Marks an object that never moves once placed; a hint for batching, nothing here reads it.
    bool IsStatic() const { return _static; }
    void SetStatic(bool isStatic) { _static = isStatic; }

    bool KeepAcrossScenes() const { return _keepAcrossScenes; }
    bool DestroyRequested() const { return _destroyRequested; }
    // A stored template's object: its components are not awake and never updated.
    bool IsTemplate() const { return _template; }

    SceneRef<SceneObject> Ref() { return SceneRef<SceneObject>(this, AliveToken()); }
    // Expires when the object is destroyed; made on first use, as most objects are never watched.
    std::weak_ptr<const void> AliveToken() const;

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    // Adds a component made elsewhere (by the class-name registry), with the same lifecycle.
    Component& AddComponent(std::unique_ptr<Component> component);
    // OnDisable (if it was enabled) and OnDestroy run at once; the component is freed at the end
    // of the frame and no lookup finds it from now on.
    void RemoveComponent(Component& component);
    std::vector<Component*> Components() const;
    // Counts the components added to and removed from this object: while it stands, a search
    // by type finds what it found before.
    std::uint64_t ComponentChanges() const { return _componentChanges; }

    // The first component of class T or a class derived from it; T may be an interface that the
    // component's class implements besides Component.
    template <class T> T* GetComponent() const {
        for (const auto& component : _components) {
            if (component->_removed) {
                continue;
            }
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // Calls the named method on every component of this object that has one; false when none has.
    bool SendMessage(std::string_view method, const MethodArgument& argument = {});
    // The same on this object, then on every ancestor in turn.
    bool SendMessageUpwards(std::string_view method, const MethodArgument& argument = {});

    // The first component whose registered class name is name (exact class; see ComponentRegistry).
    Component* GetComponentByClassName(std::string_view name) const;

    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }

    template <class T> void AppendComponents(std::vector<T*>& found) const {
        for (const auto& component : _components) {
            if (component->_removed) {
                continue;
            }
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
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

    // Every match in this object and its descendants, in hierarchy order (depth first, parents
    // before children); objects not active in the hierarchy are skipped unless includeInactive.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        if (includeInactive || ActiveInHierarchy()) {
            CollectInSubtree(*this, includeInactive, found);
        }
        return found;
    }

    template <class T> static T* FindInSubtree(const SceneObject& root, bool includeInactive) {
        if (auto* found = root.GetComponent<T>()) {
            return found;
        }
        for (const SceneObject* child : root.Children()) {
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
    friend class Component;
    friend class Renderer;

    template <class T>
    static void CollectInSubtree(const SceneObject& root, bool includeInactive, std::vector<T*>& found) {
        root.AppendComponents(found);
        for (const SceneObject* child : root.Children()) {
            if (includeInactive || child->_active) {
                CollectInSubtree(*child, includeInactive, found);
            }
        }
    }

    static const std::vector<SceneObject*>& NoChildren();
    // Leaves the object without children and gives the list it had.
    std::vector<SceneObject*> TakeChildren();
    void Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    void Detach();
    std::vector<SceneObject*>* Siblings() const;
    // OnEnable or OnDisable for a component whose active-and-enabled state may have changed.
    void UpdateEnableState(Component& component);
    void UpdateEnableStates();
    // Parent changed (or the object was copied): a change of the object itself.
    void TransformChanged();
    // Local position, rotation or scale changed.
    void Moved();
    void StampTree(bool moveOnly);
    void ListMoved();
    // After its own flag or its parent changed: the cached hierarchy flag of it and its subtree.
    void RefreshActiveInHierarchy();
    // Adds delta to the renderer count of from and each of its ancestors.
    static void CountRenderers(SceneObject* from, std::int64_t delta);
    // Before the object leaves its parent, and after it joins one.
    void LeaveParentCount() { CountRenderers(_parent, -static_cast<std::int64_t>(_renderersInSubtree)); }
    void JoinParentCount() { CountRenderers(_parent, _renderersInSubtree); }

    SceneGraph& _graph;
    std::string _name;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    // Made for the first child: most objects have none.
    std::unique_ptr<std::vector<SceneObject*>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::unique_ptr<std::vector<Component*>> _moveListeners; // made for the first
    mutable std::shared_ptr<const bool> _alive;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    std::uint64_t _transformStamp = 0;
    // The world position as last worked out, and the transform count then plus one (0: none):
    // it stands while nothing up the chain has a later stamp.
    mutable Vector3 _worldPosition;
    mutable std::uint64_t _worldPositionAt = 0;
    std::uint64_t _treeStamp = 0; // see TreeStamp and SubtreeStamp
    std::uint64_t _changeStamp = 0;
    std::uint64_t _moveStamp = 0;
    std::uint64_t _childStamp = 0;
    std::uint64_t _serial = 0; // creation order among the graph's objects
    std::uint32_t _renderersInSubtree = 0;
    int _layer = 0;
    bool _active = true;
    bool _activeInHierarchy = true;
    bool _inMovedList = false; // in the graph's list of moved objects
    bool _keepAcrossScenes = false;
    bool _static = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
    bool _template = false;
    bool _hasRemoved = false; // some component waits to be freed at the end of the frame
    std::uint64_t _componentChanges = 0;
};

// A reference to a component that reports destroyed with its object.
template <class T> SceneRef<T> RefTo(T& component) {
    return SceneRef<T>(&component, component.Owner().AliveToken());
}

// A borrowed pointer to something that may be an attached component, seen through one of its
// interfaces: a component reads null from the moment its object is destroyed (its memory goes at
// the end of that frame); anything else is its holder's to keep alive.
template <class T> class WatchedPtr {
public:
    WatchedPtr() = default;
    explicit WatchedPtr(T* target) : _target(target) {
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            _alive = component->Owner().AliveToken();
            _watched = true;
        }
    }

    T* Get() const { return _watched && _alive.expired() ? nullptr : _target; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _alive;
    bool _watched = false;
};

} // namespace mirelon::platform
