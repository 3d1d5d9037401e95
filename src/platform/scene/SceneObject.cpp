/*
 * Keeps a tree of named objects consistent while it is edited: parent links, sibling order,
 * transforms, and the component lifecycle that depends on them. Structural edits first fix the
 * links, scene pointers and cached active flags, and then let UpdateEnableStates deliver OnEnable
 * and OnDisable, so handlers see the finished tree. Changes are recorded as stamps drawn from two
 * counters shared through the graph, one for tree changes and one for transforms. Readers compare
 * stamps instead of being notified, except for move listeners, which are called at once. Handlers
 * may edit the tree again, which is why state flags are set before calls.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"

#include <algorithm>
#include <string>

namespace mirelon::platform {

SceneObject::SceneObject(Key, SceneGraph& graph, std::string name)
    : _graph(graph), _name(std::move(name)), _serial(graph._objectSerials++) {}

SceneObject::~SceneObject() = default;

// One shared empty list lets Children() return a reference for objects that have never had a
// child, without a vector for each of them.
const std::vector<SceneObject*>& SceneObject::NoChildren() {
    static const std::vector<SceneObject*> none;
    return none;
}

// The children still point to this object as their parent afterwards, so the caller has to clear
// or replace those links.
std::vector<SceneObject*> SceneObject::TakeChildren() {
    std::vector<SceneObject*> children;
    if (_children) {
        children = std::move(*_children);
        _children.reset();
    }
    return children;
}

std::weak_ptr<const void> SceneObject::AliveToken() const {
    // No token is made once the object is destroyed. If none existed by then, the result is an
    // empty weak_ptr, which already counts as expired.
    if (!_alive && !_destroyed) {
        _alive = std::make_shared<const bool>(true);
    }
    return _alive;
}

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
    // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
    // null parent skips the loop.
    for (const SceneObject* o = parent; o; o = o->_parent) {
        if (o == this) {
            EngineLog::Error("SceneObject: cannot parent \"" + _name + "\" under its own descendant \"" +
                             parent->_name + "\"");
            return;
        }
    }
    // Only the target scene is worked out here. _scene must keep its old value until Detach has
    // run, because Detach uses it to find the root list to leave.
    Scene* scene = parent ? parent->_scene : _scene;
    Detach();
    _parent = parent;
    // Needs the new _parent, while Detach subtracted along the old one. Moving a subtree with 3
    // enabled renderers from A to B takes 3 off A and its ancestors and adds 3 to B and its
    // ancestors.
    JoinParentCount();
    if (parent) {
        if (!parent->_children) {
            parent->_children = std::make_unique<std::vector<SceneObject*>>();
        }
        parent->_children->push_back(this);
    } else if (scene) {
        scene->_roots.push_back(this);
    }
    _graph.NoteStructureChange();
    // Scene and active flags are settled before TransformChanged, whose move listeners may read
    // them.
    SetSceneRecursive(scene);
    RefreshActiveInHierarchy();
    TransformChanged();
    if (parent) {
        _keepAcrossScenes = false; // only roots are kept; a child lives and dies with its new root
    }
    UpdateEnableStates(); // the new parent may be inactive, or active where the old one was not
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (!worldPositionStays) {
        SetParent(parent);
        return;
    }
    // The world values have to be read before the parent changes, since afterwards they would be
    // computed through the new chain.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    SceneObject* const before = _parent;
    SetParent(parent);
    if (_parent == before) {
        return; // refused or unchanged
    }
    if (_parent) {
        const Vector3 parentScale = _parent->LossyScale();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. Where the
        // parent's axis is 0 no quotient exists, so the world value is taken as it is.
        const auto ratio = [](float a, float b) { return b == 0.0f ? a : a / b; };
        _localScale = {ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y),
                       ratio(scale.z, parentScale.z)};
        // Rotation() is parent * local, so the parent's inverse has to stand on the left to solve
        // for local.
        _localRotation = _parent->Rotation().Inverse() * rotation;
    } else {
        _localScale = scale;
        _localRotation = rotation;
    }
    SetPosition(position);
}

SceneObject& SceneObject::Root() {
    SceneObject* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return *root;
}

const SceneObject& SceneObject::Root() const {
    const SceneObject* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return *root;
}

void SceneObject::NoteTreeChange() {
    StampTree(false);
}

// The walk up to the root that the tree's stamp needs anyway leaves the stamp on every ancestor.
void SceneObject::StampTree(bool moveOnly) {
    // With the count at 41 and a chain A/B/C, a move of C gives 42 to C's move stamp, to B's child
    // stamp and to the tree stamps of C, B and A. Other branches keep their older stamps, so work
    // derived from them can be reused.
    const std::uint64_t stamp = ++_graph._treeChanges;
    (moveOnly ? _moveStamp : _changeStamp) = stamp;
    if (_parent) {
        _parent->_childStamp = stamp;
    }
    for (SceneObject* o = this; o; o = o->_parent) {
        o->_treeStamp = stamp;
    }
}

void SceneObject::TransformChanged() {
    StampTree(false);
    ListMoved();
}

void SceneObject::Moved() {
    StampTree(true);
    ListMoved();
}

void SceneObject::ListMoved() {
    // Descendants are not stamped, though their world transforms change as well. MovedSince makes
    // up for that by checking the ancestors.
    _transformStamp = ++_graph._transformCount;
    // The flag keeps an object that moves repeatedly from being listed more than once while it is
    // set.
    if (!_inMovedList) {
        _inMovedList = true;
        _graph._moved.push_back(this);
    }
    if (_destroyed) {
        return; // also while the graph is torn down: listeners may be gone already
    }
    // The common single listener is called without allocating a copy. Its pointer is taken out
    // first, so the list is not read again after the handler may have changed it.
    if (_moveListeners && _moveListeners->size() == 1) {
        Component* listener = _moveListeners->front();
        GuardedCall("OnObjectMoved", [&] { listener->OnObjectMoved(*this); });
    } else if (_moveListeners && !_moveListeners->empty()) {
        // A copy: a listener told may start or stop listening here.
        const std::vector<Component*> listeners = *_moveListeners;
        for (Component* listener : listeners) {
            GuardedCall("OnObjectMoved", [&] { listener->OnObjectMoved(*this); });
        }
    }
}

void SceneObject::AddMoveListener(Component& listener) {
    if (!_moveListeners) {
        _moveListeners = std::make_unique<std::vector<Component*>>();
    }
    // A listener added twice is stored once, so it is told once per change and a single removal is
    // enough.
    if (std::find(_moveListeners->begin(), _moveListeners->end(), &listener) == _moveListeners->end()) {
        _moveListeners->push_back(&listener);
    }
}

void SceneObject::RemoveMoveListener(Component& listener) {
    if (_moveListeners) {
        std::erase(*_moveListeners, &listener);
    }
}

bool SceneObject::MovedSince(std::uint64_t count) const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        // The comparison is strict: a stamp of 7 is not a move since count 7, but a stamp of 8 is.
        if (o->_transformStamp > count) {
            return true;
        }
    }
    return false;
}

// Writing the same value is no change: callers that re-set a transform every frame do not make
// the visibility pass re-test the subtree.
void SceneObject::SetLocalPosition(Vector3 position) {
    if (position != _localPosition) {
        _localPosition = position;
        Moved();
    }
}

void SceneObject::SetLocalRotation(Quaternion rotation) {
    if (!(rotation == _localRotation)) {
        _localRotation = rotation;
        Moved();
    }
}

void SceneObject::SetLocalScale(Vector3 scale) {
    if (scale != _localScale) {
        _localScale = scale;
        Moved();
    }
}

Vector3 SceneObject::TransformPoint(Vector3 localPoint) const {
    // Scale, then rotation, then offset. With scale 2, no rotation and local position (10,0,0),
    // the point (1,0,0) becomes (12,0,0) in the parent's space, and the parent then continues the
    // chain.
    const Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, localPoint);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 SceneObject::InverseTransformPoint(Vector3 worldPoint) const {
    // Undoes TransformPoint in reverse, so the ancestors' transforms come off first. In the same
    // example 12 becomes (12 - 10) / 2 = 1.
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(worldPoint) : worldPoint;
    const Vector3 unrotated = _localRotation.Inverse() * (inParent - _localPosition);
    const auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {divide(unrotated.x, _localScale.x), divide(unrotated.y, _localScale.y),
            divide(unrotated.z, _localScale.z)};
}

Vector3 SceneObject::Position() const {
    if (!_parent) {
        return _localPosition;
    }
    // A position computed at count 7 is stored with 8 and checked by MovedSince(7), so it stands
    // until something in this chain is stamped 8 or higher. Moves elsewhere raise the count but
    // not these stamps. The test for 0 must come first: 0 - 1 wraps to the largest value, and the
    // unset position would pass as current.
    if (_worldPositionAt == 0 || MovedSince(_worldPositionAt - 1)) {
        _worldPosition = _parent->TransformPoint(_localPosition);
        _worldPositionAt = _graph._transformCount + 1;
    }
    return _worldPosition;
}

void SceneObject::SetPosition(Vector3 worldPosition) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition);
}

Quaternion SceneObject::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void SceneObject::SetRotation(Quaternion worldRotation) {
    SetLocalRotation(_parent ? _parent->Rotation().Inverse() * worldRotation : worldRotation);
}

Vector3 SceneObject::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        EngineLog::Error("SceneObject: layer " + std::to_string(layer) + " of \"" + _name +
                         "\" is not in 0..31");
        return;
    }
    // The renderer count covers descendants, so the change is counted even when only they hold
    // renderers. The layer itself is not passed down to them.
    if (layer != _layer && _renderersInSubtree > 0) {
        ++_graph._rendererLayerChanges;
    }
    _layer = layer;
}

void SceneObject::CountRenderers(SceneObject* from, std::int64_t delta) {
    for (SceneObject* o = from; o; o = o->_parent) {
        // The sum is done in signed 64 bits, so a negative delta works on the unsigned count: 5
        // and -3 give 2.
        o->_renderersInSubtree = static_cast<std::uint32_t>(o->_renderersInSubtree + delta);
    }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const auto slash = path.find('/');
    // "B/C" splits into "B" and "C". Without a slash the whole path is the part and the rest is
    // empty; "B/" also leaves an empty rest and so finds B itself.
    const std::string_view part = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Siblings may share a name, so every match is tried.
    for (SceneObject* child : Children()) {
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
    NoteTreeChange();
    _graph.NoteStructureChange();
    // The list is taken over before any child is touched, so the loop does not depend on this
    // object's own child list.
    auto children = TakeChildren();
    // The renderer count must be subtracted while _parent is still set, and the active flag
    // refreshed after it is cleared. With neither parent nor scene, a child belongs to no sibling
    // list.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->LeaveParentCount();
        (*it)->_parent = nullptr;
        (*it)->RefreshActiveInHierarchy();
        (*it)->SetSceneRecursive(nullptr);
        _graph.Destroy(**it);
    }
}

void SceneObject::DetachChildren() {
    // Iterates over a copy because each SetParent(nullptr) erases the child from the original
    // list.
    for (SceneObject* child : std::vector<SceneObject*>(Children())) {
        child->SetParent(nullptr);
    }
}

bool SceneObject::IsChildOf(const SceneObject& parent) const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (o == &parent) {
            return true;
        }
    }
    return false;
}

std::vector<SceneObject*>* SceneObject::Siblings() const {
    if (_parent) {
        return _parent->_children.get(); // made when this one joined
    }
    return _scene ? &_scene->_roots : nullptr; // detached for destruction: no siblings
}

std::size_t SceneObject::SiblingIndex() const {
    const auto* siblings = Siblings();
    if (!siblings) {
        return 0;
    }
    const auto it = std::find(siblings->begin(), siblings->end(), this);
    // 0 is also the answer when there is no sibling list or the object is not in it, so it does
    // not prove that the object comes first.
    return it == siblings->end() ? 0 : static_cast<std::size_t>(it - siblings->begin());
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    auto* siblings = Siblings();
    if (!siblings) {
        return;
    }
    const auto it = std::find(siblings->begin(), siblings->end(), this);
    if (it == siblings->end()) {
        return;
    }
    // Erasing first makes index the final position: moving A to 2 in [A, B, C] leaves [B, C], then
    // gives [B, C, A]. The limit is therefore the size after removal.
    siblings->erase(it);
    index = std::min(index, siblings->size());
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(index), this);
    NoteTreeChange();
    _graph.NoteStructureChange();
}

void SceneObject::SetAsLastSibling() {
    if (const auto* siblings = Siblings()) {
        SetSiblingIndex(siblings->size());
    }
}

void SceneObject::SetActive(bool active) {
    if (_active == active) {
        return;
    }
    _active = active;
    NoteTreeChange();
    _graph.NoteStructureChange();
    // The flags of the whole subtree are refreshed before any handler runs, so OnEnable and
    // OnDisable do not meet a half-updated hierarchy.
    RefreshActiveInHierarchy();
    UpdateEnableStates();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    // Owner and serial are set, and the component is stored, before Awake, which can therefore
    // already use its object.
    added._owner = this;
    added._serial = _graph._componentSerials++;
    _components.push_back(std::move(component));
    ++_componentChanges;
    NoteTreeChange();
    _graph.NoteStructureChange();
    if (_template) {
        return; // a template's components wake in each instance
    }
    added.Awake(); // an exception reaches the caller, who asked for the component
    UpdateEnableState(added);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    Attach(std::move(component));
    return added;
}

void SceneObject::RemoveComponent(Component& component) {
    if (component._owner != this || component._removed) {
        return;
    }
    // Clearing the flag before the call keeps a nested state update from delivering OnDisable a
    // second time.
    if (component._enableDelivered) {
        component._enableDelivered = false;
        _graph.Relist(component);
        GuardedCall("OnDisable", [&] { component.OnDisable(); });
    }
    component.StopAllRoutines();
    // Set before OnDestroy, so lookups made by that handler skip the component and removing it
    // again there returns at once.
    component._removed = true;
    ++_componentChanges;
    NoteTreeChange();
    _graph.NoteStructureChange();
    _graph.Relist(component);
    if (!_template) {
        GuardedCall("OnDestroy", [&] { component.OnDestroy(); });
    }
    // The component stays in _components until the sweep, so loops over the list and pointers to
    // it hold while handlers run.
    _hasRemoved = true;
    _graph.ScheduleSweep(*this);
}

std::vector<Component*> SceneObject::Components() const {
    std::vector<Component*> all;
    for (const auto& component : _components) {
        if (!component->_removed) {
            all.push_back(component.get());
        }
    }
    return all;
}

bool SceneObject::SendMessage(std::string_view method, const MethodArgument& argument) {
    bool received = false;
    for (Component* component : Components()) {
        // The call stands left of || so that it is made even after an earlier component has
        // answered. Components() returned a separate list, so a method may add components during
        // the loop.
        received = component->CallMethod(method, argument) || received;
    }
    return received;
}

bool SceneObject::SendMessageUpwards(std::string_view method, const MethodArgument& argument) {
    bool received = false;
    for (SceneObject* o = this; o; o = o->_parent) {
        received = o->SendMessage(method, argument) || received;
    }
    return received;
}

Component* SceneObject::GetComponentByClassName(std::string_view name) const {
    const ComponentRegistry& registry = _graph.Components();
    for (const auto& component : _components) {
        if (!component->_removed && registry.ClassNameOf(*component) == name) {
            return component.get();
        }
    }
    return nullptr;
}

void SceneObject::UpdateEnableState(Component& component) {
    const bool should =
        !_template && !_destroyed && !component._removed && component._enabled && ActiveInHierarchy();
    // Only a difference between the wanted and the delivered state triggers a handler, so repeated
    // calls are harmless and OnEnable and OnDisable alternate.
    if (should && !component._enableDelivered) {
        component._enableDelivered = true;
        _graph.Relist(component);
        GuardedCall("OnEnable", [&] { component.OnEnable(); });
    } else if (!should && component._enableDelivered) {
        component._enableDelivered = false;
        _graph.Relist(component);
        GuardedCall("OnDisable", [&] { component.OnDisable(); });
    }
    // A component switched off by its own flag on an active object keeps its routines.
    if (!should && !ActiveInHierarchy()) {
        component.StopAllRoutines(); // routines die with a deactivated host
    }
}

void SceneObject::UpdateEnableStates() {
    // Index loops: a handler may add components or children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        UpdateEnableState(*_components[i]);
    }
    // Children() is fetched anew on each pass because a handler may have caused the list to be
    // reallocated or dropped.
    for (std::size_t i = 0; i < ChildCount(); ++i) {
        Children()[i]->UpdateEnableStates();
    }
}

void SceneObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag rather than walking up, so the parent must be refreshed
    // first; the recursion below goes top down for that reason.
    const bool active = _active && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) {
        return; // the subtree's flags follow from this one's and are already right
    }
    _activeInHierarchy = active;
    for (SceneObject* child : Children()) {
        child->RefreshActiveInHierarchy();
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (SceneObject* child : Children()) {
        child->SetSceneRecursive(scene);
    }
}

void SceneObject::Detach() {
    NoteTreeChange(); // the tree it leaves
    _graph.NoteStructureChange();
    if (_parent) {
        // Has to precede clearing _parent, since it subtracts along that chain. _scene is left as
        // it was for SetParent to replace.
        LeaveParentCount();
        std::erase(*_parent->_children, this);
        _parent = nullptr;
    } else if (_scene) {
        std::erase(_scene->_roots, this);
    }
}

} // namespace mirelon::platform
