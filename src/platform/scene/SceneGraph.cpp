/*
 * Owns objects and scenes and drives them from three frame-loop callbacks: an update pass, a
 * late-update pass and an end-of-frame cleanup. Changes in a component's state go through Relist,
 * which feeds two key-ordered lists that the passes walk; entries no longer due are only counted
 * as stale and swept later by Compact. DestroyNow detaches an object and runs its hooks, while
 * DestroyPending frees the memory once the lists have dropped their raw pointers. Scene loads and
 * unloads are queued and complete between two destroy passes. Searches by type are remembered
 * against a structure counter, so a change that could alter an answer must call
 * NoteStructureChange.
 */
#include "platform/scene/SceneGraph.h"

#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"
#include "platform/loop/RoutineHost.h"

#include <algorithm>
#include <limits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace mirelon::platform {
namespace {

// Linear search in a vector of name and value pairs. The iterator it returns dies when the vector
// grows.
template <class Entries> auto FindEntry(Entries& entries, std::string_view name) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
}

// Tests the object before its children. An inactive object hides its whole subtree, so checking
// ActiveSelf on the way down from a root is enough to know that the match is active in the
// hierarchy.
SceneObject* FindByName(SceneObject& object, std::string_view name, bool includeInactive) {
    if (!includeInactive && !object.ActiveSelf()) {
        return nullptr;
    }
    if (object.Name() == name) {
        return &object;
    }
    for (SceneObject* child : object.Children()) {
        if (auto* found = FindByName(*child, name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

// Path parts below a root; names may repeat among siblings, so every match is tried.
SceneObject* FindByPath(SceneObject& object, std::string_view rest, bool includeInactive) {
    if (!includeInactive && !object.ActiveSelf()) {
        return nullptr;
    }
    if (rest.empty()) {
        return &object;
    }
    // For "B/C" the part is "B" and the tail "C". One level down there is no slash, so the part is
    // all of "C", the tail is empty, and the next call returns that child. A trailing slash
    // changes nothing: "B/" also leaves an empty tail.
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    const std::string_view tail =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    for (SceneObject* child : object.Children()) {
        if (child->Name() == part) {
            if (auto* found = FindByPath(*child, tail, includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

// The start scene is marked loaded here directly, without an operation. The three callbacks
// capture this, so their subscriptions must be disposed before the graph's state goes.
SceneGraph::SceneGraph(IFrameLoop& loop, std::string startScene)
    : _kept(std::make_unique<Scene>("KeptAcrossScenes")), _loop(loop),
      _templateScene(std::make_unique<Scene>("Templates")) {
    auto scene = std::make_unique<Scene>(std::move(startScene));
    scene->_loaded = true;
    _active = scene.get();
    _scenes.push_back(std::move(scene));
    _update = loop.OnUpdate([this](float dt) { UpdateComponents(dt, false); });
    _lateUpdate = loop.OnStage(FrameStage::LateUpdate, [this] { UpdateComponents(_loop.DeltaTime(), true); });
    _cleanup = loop.OnStage(FrameStage::Cleanup, [this] { ProcessEndOfFrame(); });
}

SceneGraph::~SceneGraph() {
    _kepts.clear();
    NoteStructureChange(); // nothing found from here on is kept
    _update.Dispose();
    _lateUpdate.Dispose();
    _cleanup.Dispose();
    _globalRoutines.reset();
    // Every object is marked before the first one is freed, so whatever runs while the members are
    // released finds them all destroyed.
    for (auto& object : _objects) {
        object->_alive.reset();
        object->_destroyed = true;
    }
}

SceneObject& SceneGraph::CreateObject(std::string name, SceneObject* parent) {
    if (parent) {
        _objects.push_back(std::make_unique<SceneObject>(SceneObject::Key{}, *this, std::move(name)));
        SceneObject& object = *_objects.back();
        object.SetParent(parent);
        return object;
    }
    return CreateObjectIn(*_active, std::move(name));
}

// Each object has its own allocation, so the returned reference stays valid when _objects grows.
SceneObject& SceneGraph::CreateObjectIn(Scene& scene, std::string name) {
    _objects.push_back(std::make_unique<SceneObject>(SceneObject::Key{}, *this, std::move(name)));
    SceneObject& object = *_objects.back();
    object._scene = &scene;
    // No structure change for FindComponent: an object without components or children is found
    // by no search.
    scene._roots.push_back(&object);
    return object;
}

// Queues a reference and not a pointer: an object that DestroyImmediate takes before the cleanup
// is then simply skipped there. Repeated requests are ignored.
void SceneGraph::Destroy(SceneObject& object) {
    if (object._destroyRequested || object._destroyed) {
        return;
    }
    object._destroyRequested = true;
    _pendingDestroy.push_back(object.Ref());
}

// Checks only _destroyed, so an object already queued by Destroy can still be taken at once.
void SceneGraph::DestroyImmediate(SceneObject& object) {
    if (object._destroyed) {
        return;
    }
    // Set first, so that a Destroy call on this object from one of its own hooks does nothing.
    object._destroyRequested = true;
    DestroyNow(object);
    _sweep.push_back({}); // the memory goes in the next cleanup pass
}

RoutineHost& SceneGraph::GlobalRoutines() {
    if (!_globalRoutines) {
        _globalRoutines = std::make_unique<RoutineHost>(_loop);
    }
    return *_globalRoutines;
}

// A removed component stays allocated until DestroyPending erases it, so an update pass that still
// holds its entry can read _removed.
void SceneGraph::ScheduleSweep(SceneObject& object) {
    _sweep.push_back(object.Ref());
}

// Tells whether a component belongs in a list. One with only an OnStart hook counts as due for
// updates until it has started, then drops out. Hidden objects are not looked at here; the pass
// checks those itself.
bool SceneGraph::Due(const Component& component, bool late) {
    if (!component._enableDelivered || component._removed) {
        return false;
    }
    if (late) {
        return (component._hooks & Component::LateUpdateHook) != 0 && !component._lateUpdatesOff;
    }
    return ((component._hooks & Component::UpdateHook) != 0 && !component._updatesOff) ||
           ((component._hooks & Component::StartHook) != 0 && !component._started);
}

namespace {

// Compares the object first, then the component: {3, 9} comes before {4, 2}.
struct UpdateKey {
    std::uint64_t object;
    std::uint64_t component;
    auto operator<=>(const UpdateKey&) const = default;
};

} // namespace

// Must run after a change to anything Due reads. The two in-list flags keep a component from being
// entered twice. The stale counts are upper estimates: disabling and enabling a component again
// before a sweep reuses its entry but leaves the count at 1 until Compact resets it.
void SceneGraph::Relist(Component& component) {
    if (Due(component, false)) {
        if (!component._inUpdates) {
            component._inUpdates = true;
            Insert(_updates, component, false);
        }
    } else if (component._inUpdates) {
        ++_updates.stale;
    }
    if (Due(component, true)) {
        if (!component._inLateUpdates) {
            component._inLateUpdates = true;
            Insert(_lateUpdates, component, true);
        }
    } else if (component._inLateUpdates) {
        ++_lateUpdates.stale;
    }
}

namespace {

template <class Entry> UpdateKey KeyOf(const Entry& entry) {
    return {entry.object, entry.serial};
}

} // namespace

// Appends and never shifts the list. The update list gets the rhythm 1 and 0, so its entries are
// never skipped by frame.
void SceneGraph::Insert(UpdateList& list, Component& component, bool late) {
    const UpdateEntry added{&component, component._owner->_serial, component._serial,
                            late ? component._lateEvery : 1, late ? component._latePhase : 0};
    // Must be worked out before the push, which changes what back() refers to.
    const bool inOrder = list.entries.empty() || KeyOf(list.entries.back()) < KeyOf(added);
    list.entries.push_back(added);
    // With (1,1) and (2,2) sorted, adding (3,3) makes sorted 3 and leaves the version alone.
    // Adding (1,4) instead leaves sorted at 2 and bumps the version, which tells a running pass to
    // sort and find its place again.
    if (list.sorted + 1 == list.entries.size() && inOrder) {
        list.sorted = list.entries.size(); // the usual case: a component of the newest object
        return;
    }
    ++list.version;
}

// Sorts only the tail and merges it into the sorted front. It need not bump the version, because a
// tail waits here only after Insert has already bumped it.
void SceneGraph::Order(UpdateList& list) {
    if (list.sorted == list.entries.size()) {
        return;
    }
    const auto byKey = [](const UpdateEntry& a, const UpdateEntry& b) { return KeyOf(a) < KeyOf(b); };
    const auto middle = list.entries.begin() + static_cast<std::ptrdiff_t>(list.sorted);
    std::sort(middle, list.entries.end(), byKey);
    std::inplace_merge(list.entries.begin(), middle, list.entries.end(), byKey);
    list.sorted = list.entries.size();
}

// The pass reads the rhythm from the entry and not from the component, so a change has to be
// copied over. A component not in the list needs nothing: Insert takes the current values when it
// is entered.
void SceneGraph::SetLateRhythm(Component& component) {
    // The binary search below needs a fully sorted list.
    Order(_lateUpdates);
    const UpdateKey key{component._owner->_serial, component._serial};
    const auto at = std::lower_bound(_lateUpdates.entries.begin(), _lateUpdates.entries.end(), key,
                                     [](const UpdateEntry& e, const UpdateKey& k) { return KeyOf(e) < k; });
    // The search gives the first entry not below the key, which is another component's when this
    // one is not listed.
    if (at != _lateUpdates.entries.end() && at->component == &component) {
        at->every = component._lateEvery;
        at->phase = component._latePhase;
    }
}

// Drops the entries no longer due and clears their in-list flags; without that, Relist would take
// them for listed and never enter them again. The late argument must match the list.
void SceneGraph::Compact(UpdateList& list, bool late) {
    // Sorted before erasing, because erasing keeps the order and the whole list is then declared
    // sorted.
    Order(list);
    std::erase_if(list.entries, [late](const UpdateEntry& entry) {
        Component* component = entry.component;
        if (Due(*component, late)) {
            return false;
        }
        (late ? component->_inLateUpdates : component->_inUpdates) = false;
        return true;
    });
    list.stale = 0;
    list.sorted = list.entries.size();
    ++list.version;
}

void SceneGraph::UpdateComponents(float dt, bool late) {
    // Objects made during the pass get their first update in the next frame, as do components
    // added to an object once the pass has reached it.
    UpdateList& list = late ? _lateUpdates : _updates;
    Order(list);
    // With the counter at 10 when the pass begins, objects with serial 10 and above wait for the
    // next frame.
    const std::uint64_t objectLimit = _objectSerials;
    const std::uint64_t frame = _loop.FrameCount();
    // No object below the limit can have this serial, so the first entry always sets
    // componentLimit.
    std::uint64_t reached = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t componentLimit = 0;
    std::uint64_t version = list.version;
    for (std::size_t i = 0; i < list.entries.size();) {
        // A copy, since a hook may enter components and reallocate the vector.
        const UpdateEntry entry = list.entries[i];
        const UpdateKey key = KeyOf(entry);
        if (key.object >= objectLimit) {
            break; // the rest belong to objects made during the pass
        }
        if (key.object != reached) {
            reached = key.object;
            componentLimit = _componentSerials;
        }
        // With every 3 and phase 1, frame 2 gives 3 % 3 = 0 and runs, frames 3 and 4 are skipped,
        // and frame 5 runs again. Values of 0 or 1 mean each frame and never reach the modulo.
        if (entry.every > 1 && (frame + entry.phase) % entry.every != 0) {
            ++i; // not its frame: its component is not even looked at
            continue;
        }
        Component& component = *entry.component;
        SceneObject& object = *component._owner;
        // State is read afresh for each entry, because a hook earlier in the pass may have
        // disabled, removed or destroyed what is listed here.
        if (key.component < componentLimit && !object._destroyed && !object._template && object._scene &&
            object.ActiveInHierarchy() && component._enabled && !component._removed &&
            component._enableDelivered) {
            if (late) {
                if (!component._lateUpdatesOff) {
                    GuardedCall("OnLateUpdate", [&] { component.OnLateUpdate(dt); });
                }
            } else {
                bool updates = true;
                if (!component._started) {
                    // Set before the call, so nothing that happens inside the hook can bring
                    // OnStart a second time.
                    component._started = true;
                    GuardedCall("OnStart", [&] { component.OnStart(); });
                    updates = component._enableDelivered; // OnStart may have disabled it
                    Relist(component);
                }
                // The hook bit is tested again because a component may be listed for its OnStart
                // alone.
                if (updates && (component._hooks & Component::UpdateHook) != 0 && !component._updatesOff) {
                    GuardedCall("OnUpdate", [&] { component.OnUpdate(dt); });
                }
            }
        }
        if (list.version == version) {
            ++i;
            continue;
        }
        // An insertion before the end or a compaction moved the entries: go on after this one.
        Order(list);
        version = list.version;
        // Say (1,1), (2,5), (3,6) are listed and the hook of (2,5) adds (1,9). The order becomes
        // (1,1), (1,9), (2,5), (3,6), and the search gives index 3, so (3,6) is next; a plain step
        // to index 2 would run (2,5) twice. It also works if the handled entry itself has been
        // swept.
        i = static_cast<std::size_t>(
            std::upper_bound(list.entries.begin(), list.entries.end(), key,
                             [](const UpdateKey& k, const UpdateEntry& e) { return k < KeyOf(e); }) -
            list.entries.begin());
    }
    // Entries no longer due still cost a visit a frame: sweep them once they are an eighth.
    if (list.stale > 16 && list.stale * 8 > list.entries.size()) {
        Compact(list, late);
    }
}

// Clearing the flags lets the objects be listed again at their next move.
std::vector<SceneObject*> SceneGraph::TakeMovedObjects() {
    for (SceneObject* object : _moved) {
        object->_inMovedList = false;
    }
    return std::exchange(_moved, {});
}

// Walks all objects. Those waiting for the end of the frame after Destroy still count; those
// already destroyed but not yet freed do not.
std::size_t SceneGraph::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(
        _objects.begin(), _objects.end(), [](const auto& o) { return !o->_destroyed && !o->_template; }));
}

// There is one record for each pair of type and flag, so the first match decides. A record whose
// found is null is a valid answer too: it remembers that nothing was found. The pointer is good
// only until the next Keep.
const SceneGraph::KeptFind* SceneGraph::Kept(const std::type_info& type, bool includeInactive) const {
    for (const KeptFind& kept : _kepts) {
        if (*kept.type == type && kept.includeInactive == includeInactive) {
            return kept.structure == _structureChanges ? &kept : nullptr;
        }
    }
    return nullptr;
}

// Overwrites an outdated record instead of adding one, so the list grows only with new pairs of
// type and flag. Types are compared by value, since one type may have several type_info objects.
void SceneGraph::Keep(const std::type_info& type, bool includeInactive, void* found) const {
    for (KeptFind& kept : _kepts) {
        if (*kept.type == type && kept.includeInactive == includeInactive) {
            kept.structure = _structureChanges;
            kept.found = found;
            return;
        }
    }
    _kepts.push_back({&type, includeInactive, _structureChanges, found});
}

std::vector<const Scene*> SceneGraph::SearchOrder() const {
    std::vector<const Scene*> order;
    for (const auto& scene : _scenes) {
        order.push_back(scene.get());
    }
    order.push_back(_kept.get());
    return order;
}

SceneObject* SceneGraph::Find(std::string_view nameOrPath, bool includeInactive) const {
    // Decided before the leading slash is cut, so "/A" looks only at roots named A while "A"
    // searches at every depth. "/" alone ends up empty and finds nothing.
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath && nameOrPath.front() == '/') {
        nameOrPath.remove_prefix(1);
    }
    if (nameOrPath.empty()) {
        return nullptr;
    }
    // For "A/B/C" the root name is "A" and the rest "B/C". "A/" leaves an empty rest, so
    // FindByPath returns the root itself.
    const auto slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (const Scene* scene : SearchOrder()) {
        for (SceneObject* root : scene->RootObjects()) {
            SceneObject* found = nullptr;
            if (!isPath) {
                found = FindByName(*root, nameOrPath, includeInactive);
            } else if (root->Name() == first) {
                found = FindByPath(*root, rest, includeInactive);
            }
            if (found) {
                return found;
            }
        }
    }
    return nullptr;
}

SceneObject* SceneGraph::FindRootObject(std::string_view name) const {
    for (SceneObject* root : _active->RootObjects()) {
        if (root->Name() == name) {
            return root;
        }
    }
    return nullptr;
}

void SceneGraph::SetKeepAcrossScenes(SceneObject& root) {
    if (root.Parent()) {
        EngineLog::Warning("SceneGraph: only root objects can be kept across scenes (\"" + root.Name() +
                           "\")");
        return;
    }
    if (root._keepAcrossScenes || !root._scene) {
        return;
    }
    // Has to come before the scene is changed, because RemoveRoot finds the list to erase from
    // through the object's current scene.
    RemoveRoot(root);
    NoteStructureChange();
    root._keepAcrossScenes = true;
    _kept->_roots.push_back(&root);
    root.SetSceneRecursive(_kept.get());
}

// Registering a name again replaces its factory; objects already made are not touched.
void SceneGraph::RegisterTemplate(std::string name, TemplateFactory factory) {
    auto it = FindEntry(_templates, name);
    if (it != _templates.end()) {
        it->second = std::move(factory);
    } else {
        _templates.emplace_back(std::move(name), std::move(factory));
    }
}

bool SceneGraph::HasTemplate(std::string_view name) const {
    return FindEntry(_templates, name) != _templates.end() || FindStoredTemplate(name);
}

SceneObject* SceneGraph::Instantiate(std::string_view templateName, SceneObject* parent) {
    return InstantiateTemplate(templateName, parent, nullptr);
}

SceneObject* SceneGraph::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                                     SceneObject* parent) {
    const Placement placement{position, rotation};
    return InstantiateTemplate(templateName, parent, &placement);
}

// A factory wins over a stored template of the same name. The two fail differently: a standard
// exception while copying a stored tree is logged and gives null, while one from a factory is
// passed on to the caller after the object is queued for destruction.
SceneObject* SceneGraph::InstantiateTemplate(std::string_view templateName, SceneObject* parent,
                                             const Placement* placement) {
    auto it = FindEntry(_templates, templateName);
    if (it == _templates.end()) {
        SceneObject* stored = LoadTemplate(templateName);
        if (!stored) {
            return nullptr;
        }
        try {
            return &CopyTree(*stored, parent, placement);
        } catch (const std::exception& e) {
            EngineLog::Error(std::string("SceneGraph: ") + e.what());
            return nullptr;
        }
    }
    // Growing _templates would move the stored function while it runs and leave the iterator
    // invalid.
    TemplateFactory factory = it->second; // the factory may register templates itself
    SceneObject& object = CreateObject(std::string(templateName), parent);
    // Comes after the parent is set and before the factory adds components, so they find the
    // object in its final place.
    if (placement) {
        object.SetPosition(placement->position);
        object.SetRotation(placement->rotation);
    }
    try {
        if (factory) {
            factory(object);
        }
    } catch (...) {
        Destroy(object); // no half-built object is left behind
        throw;
    }
    return &object;
}

// An empty populator is valid and gives an empty scene. The populator is looked up when a load
// completes, so one replaced after the request still takes effect.
void SceneGraph::RegisterScene(std::string name, ScenePopulator populate) {
    auto it = FindEntry(_sceneContents, name);
    if (it != _sceneContents.end()) {
        it->second = std::move(populate);
    } else {
        _sceneContents.emplace_back(std::move(name), std::move(populate));
    }
}

// An unregistered name fails at once, and the operation returned is already done. Whether the
// scene is already loaded is checked only at completion, since earlier operations may change that.
// The queue shares the operation, so dropping the result does not cancel the load.
std::shared_ptr<const SceneOperation> SceneGraph::LoadSceneAsync(std::string name) {
    auto operation = std::make_shared<SceneOperation>(name);
    if (FindEntry(_sceneContents, name) == _sceneContents.end()) {
        EngineLog::Error("SceneGraph: scene \"" + name + "\" is not registered");
        operation->_done = true;
        operation->_failed = true;
        return operation;
    }
    _operations.push_back({operation, true});
    return operation;
}

// Nothing is checked here: an unknown or last remaining scene is reported as the operation
// completes.
std::shared_ptr<const SceneOperation> SceneGraph::UnloadSceneAsync(std::string name) {
    auto operation = std::make_shared<SceneOperation>(std::move(name));
    _operations.push_back({operation, false});
    return operation;
}

Scene* SceneGraph::GetScene(std::string_view name) const {
    for (const auto& scene : _scenes) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

// True from the moment CompleteLoad lists the scene, so also while its populator runs.
bool SceneGraph::IsSceneLoaded(std::string_view name) const {
    return GetScene(name) != nullptr;
}

bool SceneGraph::SetActiveScene(std::string_view name) {
    Scene* scene = GetScene(name);
    if (!scene) {
        return false;
    }
    _active = scene;
    return true;
}

// Objects destroyed during the frame go before any populator runs. Operations complete in the
// order they were requested.
void SceneGraph::ProcessEndOfFrame() {
    DestroyPending();
    // Operations requested while these complete (by a populator) wait for the next frame.
    auto operations = std::exchange(_operations, {});
    for (auto& pending : operations) {
        if (pending.load) {
            CompleteLoad(*pending.operation);
        } else {
            CompleteUnload(*pending.operation);
        }
    }
    DestroyPending(); // the objects of unloaded scenes go in the same frame
}

void SceneGraph::DestroyPending() {
    // Index loop: OnDestroy hooks may destroy further objects, which go in the same pass.
    for (std::size_t i = 0; i < _pendingDestroy.size(); ++i) {
        if (SceneObject* object = _pendingDestroy[i].Get()) {
            DestroyNow(*object);
        }
    }
    _pendingDestroy.clear();
    // Runs only when something is about to be freed; in other frames stale entries wait for the
    // threshold in UpdateComponents.
    if (!_sweep.empty() || _freePending) {
        // The update lists must let go of the components freed below.
        if (_updates.stale != 0) {
            Compact(_updates, false);
        }
        if (_lateUpdates.stale != 0) {
            Compact(_lateUpdates, true);
        }
    }
    // An object may be queued more than once; _hasRemoved makes the later visits do nothing.
    // Components of an object destroyed meanwhile are freed with it.
    for (auto& ref : std::exchange(_sweep, {})) {
        if (SceneObject* object = ref.Get(); object && object->_hasRemoved) {
            std::erase_if(object->_components,
                          [](const std::unique_ptr<Component>& c) { return c->_removed; });
            object->_hasRemoved = false;
        }
    }
    if (_freePending) {
        _freePending = false;
#ifndef NDEBUG
        ReportDanglingReferences();
#endif
        // This list holds raw pointers, so it must forget the destroyed objects before the next
        // line frees them.
        std::erase_if(_moved, [](const SceneObject* o) { return o->_destroyed; });
        std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->_destroyed; });
    }
}

// A component field still pointing into what this pass frees would be read after the free (a
// view writing into a label its container destroyed). Checked in debug builds, where the tests
// and tours run: the pass walks every live component's reference fields.
void SceneGraph::ReportDanglingReferences() {
    // Addresses of everything about to be freed, collected in full first so that the second walk
    // can test each reference field against them.
    std::unordered_set<const void*> gone;
    for (const auto& object : _objects) {
        if (object->_destroyed) {
            gone.insert(object.get());
            for (const auto& component : object->_components) {
                gone.insert(static_cast<const Component*>(component.get()));
            }
        }
    }
    std::unordered_map<std::type_index, const ComponentRegistry::Entry*> entries;
    for (const auto& object : _objects) {
        if (object->_destroyed) {
            continue;
        }
        for (const auto& component : object->_components) {
            if (component->_removed) {
                continue;
            }
            const std::type_index type(typeid(*component));
            // One registry lookup for each component type; a null result is remembered as well, so
            // unregistered types are not looked up again.
            auto [it, added] = entries.try_emplace(type, nullptr);
            if (added) {
                it->second = _registry.Find(type);
            }
            if (it->second == nullptr || !it->second->references) {
                continue;
            }
            const std::string& name = it->second->name;
            it->second->references(*component, [&](std::string_view key, const void* target) {
                if (gone.contains(target)) {
                    EngineLog::Warning("[Scene] dangling reference: " + name + "." + std::string(key) +
                                       " on \"" + object->Name() +
                                       "\" points at an object destroyed this frame");
                }
            });
        }
    }
}

// Takes the subtree down at once but frees nothing, so pointers held by a caller or a running pass
// stay readable until DestroyPending. Children are finished first, so a parent's OnDestroy runs
// after those of its subtree.
void SceneGraph::DestroyNow(SceneObject& object) {
    if (object._destroyed) {
        return;
    }
    object.Detach();
    object.RefreshActiveInHierarchy();
    object._scene = nullptr;
    // Taken out as a whole, so the loop does not walk a list that the children's own destruction
    // could change.
    auto children = object.TakeChildren();
    for (SceneObject* child : children) {
        child->LeaveParentCount();
        child->_parent = nullptr;
        DestroyNow(*child);
    }
    // OnDisable for every component, then OnDestroy for every one, last added first.
    for (auto it = object._components.rbegin(); it != object._components.rend(); ++it) {
        Component& component = **it;
        component.StopAllRoutines();
        if (component._enableDelivered) {
            // Cleared before Relist, which reads it to mark the entries stale, and before the
            // hook, so OnDisable is not delivered again.
            component._enableDelivered = false;
            Relist(component);
            GuardedCall("OnDisable", [&] { component.OnDisable(); });
        }
    }
    // Objects of stored templates get no OnDestroy, and neither do components already removed.
    if (!object._template) {
        for (auto it = object._components.rbegin(); it != object._components.rend(); ++it) {
            if (!(*it)->_removed) {
                GuardedCall("OnDestroy", [&] { (*it)->OnDestroy(); });
            }
        }
    }
    // Done after the hooks, so they can still reach the object through references to it.
    object._alive.reset();
    object._destroyed = true;
    _freePending = true;
}

// A scene that is already loaded ends the operation as done and not failed, with only a warning.
void SceneGraph::CompleteLoad(SceneOperation& operation) {
    if (GetScene(operation.SceneName())) {
        EngineLog::Warning("SceneGraph: scene \"" + operation.SceneName() + "\" is already loaded");
        operation._done = true;
        return;
    }
    _scenes.push_back(std::make_unique<Scene>(operation.SceneName()));
    NoteStructureChange();
    Scene& scene = *_scenes.back();
    auto it = FindEntry(_sceneContents, operation.SceneName());
    // A copy, so the populator may register scenes itself without disturbing the function that is
    // running.
    ScenePopulator populate = it != _sceneContents.end() ? it->second : ScenePopulator{};
    if (populate) {
        // The scene is the active one while it fills, so plain CreateObject lands in it.
        Scene* previous = _active;
        _active = &scene;
        const bool ok = GuardedCall("scene load", [&] { populate(*this, scene); });
        // Restored after a failed populator too, since GuardedCall reports the failure as a
        // result. The scene then stays loaded with whatever was made up to that point.
        _active = previous;
        operation._failed = !ok;
    }
    scene._loaded = true;
    operation._done = true;
}

void SceneGraph::CompleteUnload(SceneOperation& operation) {
    Scene* scene = GetScene(operation.SceneName());
    if (!scene) {
        EngineLog::Error("SceneGraph: cannot unload \"" + operation.SceneName() + "\", it is not loaded");
        operation._done = true;
        operation._failed = true;
        return;
    }
    // Keeping one scene means _active always has a scene to point to.
    if (_scenes.size() == 1) {
        EngineLog::Error("SceneGraph: the last loaded scene \"" + operation.SceneName() +
                         "\" cannot be unloaded");
        operation._done = true;
        operation._failed = true;
        return;
    }
    // Walks a copy, because RemoveRoot erases from the scene's own list.
    for (SceneObject* root : std::vector<SceneObject*>(scene->RootObjects())) {
        Destroy(*root);
        RemoveRoot(*root);
        // The objects live on until the next DestroyPending, but the scene is freed below, so they
        // must let go of it now. RemoveRoot comes first because it needs the scene pointer.
        root->SetSceneRecursive(nullptr);
    }
    // Falls to the first other scene in load order: with Main and A loaded, unloading an active
    // Main makes A active. This must precede the erase, which frees the scene being compared.
    if (_active == scene) {
        _active = _scenes.front().get() == scene ? _scenes[1].get() : _scenes.front().get();
    }
    std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    NoteStructureChange();
    operation._done = true;
}

// Does nothing for an object that has a parent or no scene, so callers need not check first.
void SceneGraph::RemoveRoot(SceneObject& object) {
    if (object._scene && !object._parent) {
        std::erase(object._scene->_roots, &object);
        object._graph.NoteStructureChange();
    }
}

} // namespace mirelon::platform
