#pragma once

#include "platform/core/Subscription.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace mirelon::platform {

class RoutineHost;

// The scene graph: owns every scene object, the loaded scenes, the registered object templates
// and scene contents. Destruction is deferred to the frame loop's Cleanup stage (after the
// end-of-frame hooks), and so is the completion of scene loads and unloads.
class SceneGraph {
public:
    using TemplateFactory = std::function<void(SceneObject& root)>;
    using ScenePopulator = std::function<void(SceneGraph& graph, Scene& scene)>;

    // The start scene is loaded and active from the beginning.
    explicit SceneGraph(IFrameLoop& loop, std::string startScene = "Main");
    // Frees every object without running OnDestroy.
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    IFrameLoop& Loop() const { return _loop; }
    // Class names of the components that templates and lookups by name know.
    ComponentRegistry& Components() { return _registry; }
    const ComponentRegistry& Components() const { return _registry; }
    // A routine host that belongs to no object: its routines outlive every view and scene.
    RoutineHost& GlobalRoutines();

    // One instance of T per graph, made on first use with the graph (facilities such as the UI
    // toolkit's update registry that its components share).
    template <class T> T& Extension() {
        for (auto& [type, extension] : _extensions) {
            if (type == std::type_index(typeid(T))) {
                return *static_cast<T*>(extension.get());
            }
        }
        auto made = std::shared_ptr<void>(std::make_shared<T>(*this));
        T& result = *static_cast<T*>(made.get());
        _extensions.emplace_back(std::type_index(typeid(T)), std::move(made));
        return result;
    }

    // A root of the active scene, or a child of parent.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject& CreateObjectIn(Scene& scene, std::string name);
    // The object and its subtree go at the end of the frame; until then they stay in place.
    void Destroy(SceneObject& object);
    // The object and its subtree go at once: detached, OnDisable and OnDestroy run, references
    // report destroyed; only the memory waits for the end of the frame.
    void DestroyImmediate(SceneObject& object);
    std::size_t ObjectCount() const;
    // Counts changes of the objects' local transforms and parents; see SceneObject::TransformStamp.
    std::uint64_t TransformCount() const { return _transformCount; }
    // Counts changes of the objects' trees; see SceneObject::TreeStamp.
    std::uint64_t TreeChangeCount() const { return _treeChanges; }
    // Counts layer changes of objects with renderers in their subtrees.
    std::uint64_t RendererLayerChangeCount() const { return _rendererLayerChanges; }
    // The objects whose own local transform or parent changed since the last call, each once, in
    // the order they first moved (their subtrees moved with them); destroyed ones may be among
    // them until the end of the frame. One reader: the renderers' visibility pass.
    std::vector<SceneObject*> TakeMovedObjects();

    // A name finds the first object of that name depth first over the loaded scenes (then the
    // objects kept across scenes); a path "A/B/C" starts at a root named A. Objects not active in
    // the hierarchy are skipped unless includeInactive.
    SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    // The loaded scenes in load order, then the scene of the objects kept across scenes.
    std::vector<const Scene*> LoadedScenes() const { return SearchOrder(); }
    // The first root object of the active scene with that name, inactive ones included.
    SceneObject* FindRootObject(std::string_view name) const;
    // Singletons find themselves this way, several times a frame: the answer is kept until the
    // scenes' structure changes (a component added or removed, an object moved in the hierarchy,
    // activated, deactivated or destroyed, a scene loaded or unloaded).
    template <class T> T* FindComponent(bool includeInactive = false) const {
        if (const KeptFind* kept = Kept(typeid(T), includeInactive)) {
            return static_cast<T*>(kept->found);
        }
        T* found = nullptr;
        for (const Scene* scene : SearchOrder()) {
            for (const SceneObject* root : scene->RootObjects()) {
                if (includeInactive || root->ActiveSelf()) {
                    found = SceneObject::FindInSubtree<T>(*root, includeInactive);
                    if (found) {
                        break;
                    }
                }
            }
            if (found) {
                break;
            }
        }
        Keep(typeid(T), includeInactive, found);
        return found;
    }

    // Moves a root object out of its scene so that unloading that scene leaves it alone; refused
    // with a warning for an object that has a parent.
    void SetKeepAcrossScenes(SceneObject& root);

    // Templates are factories in code, or stored object trees read from JSON files (see
    // platform-ui.md). Instantiate makes an object named after the template: a factory adds its
    // components and children; a stored tree is copied with every field, including fields set on
    // the stored template after it was loaded. Unknown names and unreadable files log an error and
    // give null.
    void RegisterTemplate(std::string name, TemplateFactory factory);
    bool HasTemplate(std::string_view name) const;
    // A stored template of that name is in the template folder, loaded or not; asks without the
    // error an unknown name logs when it is loaded.
    bool HasTemplateFile(std::string_view name) const;
    SceneObject* Instantiate(std::string_view templateName, SceneObject* parent = nullptr);
    // A copy of a live object or a stored template's object, with its subtree and fields;
    // references inside the copied tree point into the copy. Throws TemplateError for a component
    // whose class is not registered.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // The same, placed at a world position and rotation (also under a parent) before any of its
    // components wakes.
    SceneObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                             SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             SceneObject* parent = nullptr);

    // Where stored templates are read from: the name "Prefabs/UI/X" is the file
    // <folder>/Prefabs/UI/X.json.
    void SetTemplateFolder(std::filesystem::path folder) { _templateFolder = std::move(folder); }

    // The stored template's root object, read on first use; writing its components' fields
    // changes every later instance. Null (with an error line) when it cannot be read.
    SceneObject* LoadTemplate(std::string_view name);
    // Stores a template from JSON text under name; throws TemplateError naming the template and
    // the field for anything it cannot take.
    SceneObject& AddTemplate(std::string name, std::string_view jsonText);

    // Scenes load additively by name; a registered populator fills a scene as its load completes.
    void RegisterScene(std::string name, ScenePopulator populate = {});
    std::shared_ptr<const SceneOperation> LoadSceneAsync(std::string name);
    // Destroys the scene's objects (those kept across scenes excepted) as the unload completes.
    std::shared_ptr<const SceneOperation> UnloadSceneAsync(std::string name);
    Scene* GetScene(std::string_view name) const;
    bool IsSceneLoaded(std::string_view name) const;
    Scene& ActiveScene() const { return *_active; }
    bool SetActiveScene(std::string_view name);
    // The scene of the objects kept across scenes; never loaded, unloaded or active.
    Scene& KeptScene() const { return *_kept; }

    // What the Cleanup stage runs: pending destructions, then pending scene operations.
    void ProcessEndOfFrame();

private:
    // Where an instance goes before it wakes: a world position and rotation.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
    };
    SceneObject* InstantiateTemplate(std::string_view templateName, SceneObject* parent,
                                     const Placement* placement);
    SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, const Placement* placement);

    friend class SceneObject;
    friend class Component;

    // The components due an update (or a late update), kept as they are enabled, disabled,
    // started and removed, in the order a walk over every object and its components would meet
    // them: object creation order, then attach order.
    // Each entry carries its sort key and late-update rhythm, so the pass passes over an entry
    // not due this frame without reaching into the component.
    struct UpdateEntry {
        Component* component;
        std::uint64_t object;    // the owner's creation serial
        std::uint64_t serial;    // the component's attach serial
        std::uint32_t every = 1; // late updates only: one frame in every
        std::uint32_t phase = 0;
    };
    struct UpdateList {
        std::vector<UpdateEntry> entries;
        std::size_t stale = 0;     // entries that may no longer be due
        std::uint64_t version = 0; // bumped by an insertion before the end or a compaction
        // Entries past this came out of order and wait to be sorted in, all at once: many
        // components woken together would otherwise each shift the rest of the list.
        std::size_t sorted = 0;
    };
    static bool Due(const Component& component, bool late);
    void Relist(Component& component);
    static void Insert(UpdateList& list, Component& component, bool late);
    static void Order(UpdateList& list);
    void SetLateRhythm(Component& component);
    static void Compact(UpdateList& list, bool late);
    void UpdateComponents(float dt, bool late);
    SceneObject& CreateTemplateObject(std::string name, SceneObject* parent);
    SceneObject* FindStoredTemplate(std::string_view name) const;
    void ScheduleSweep(SceneObject& object);
    struct PendingOperation {
        std::shared_ptr<SceneOperation> operation;
        bool load = true;
    };

    std::vector<const Scene*> SearchOrder() const;
    struct KeptFind {
        const std::type_info* type = nullptr;
        bool includeInactive = false;
        std::uint64_t structure = 0; // _structureChanges when found
        void* found = nullptr;       // a T* of that type, or null
    };
    // The kept answer for T while the structure is unchanged, else null.
    const KeptFind* Kept(const std::type_info& type, bool includeInactive) const;
    void Keep(const std::type_info& type, bool includeInactive, void* found) const;
    void NoteStructureChange() { ++_structureChanges; }
    void DestroyPending();
    void ReportDanglingReferences();
    void DestroyNow(SceneObject& object);
    void CompleteLoad(SceneOperation& operation);
    void CompleteUnload(SceneOperation& operation);
    static void RemoveRoot(SceneObject& object);

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneRef<SceneObject>> _pendingDestroy;
    std::vector<std::unique_ptr<Scene>> _scenes; // loaded, in load order
    std::unique_ptr<Scene> _kept;
    Scene* _active = nullptr;
    std::vector<std::pair<std::string, TemplateFactory>> _templates;
    std::vector<std::pair<std::string, ScenePopulator>> _sceneContents;
    std::vector<PendingOperation> _operations;
    std::vector<SceneRef<SceneObject>> _sweep; // objects with removed components to free
    IFrameLoop& _loop;
    ComponentRegistry _registry;
    std::unique_ptr<Scene> _templateScene; // never loaded: its objects are not found or updated
    std::filesystem::path _templateFolder;
    std::vector<std::pair<std::string, SceneRef<SceneObject>>> _storedTemplates;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _extensions;
    std::unique_ptr<RoutineHost> _globalRoutines;
    std::uint64_t _transformCount = 0;
    std::uint64_t _treeChanges = 0;
    std::uint64_t _rendererLayerChanges = 0;
    std::uint64_t _structureChanges = 0;
    mutable std::vector<KeptFind> _kepts;
    std::uint64_t _objectSerials = 0;
    std::uint64_t _componentSerials = 0;
    UpdateList _updates;
    UpdateList _lateUpdates;
    std::vector<SceneObject*> _moved;
    bool _freePending = false; // some object was destroyed and waits to be freed
    Subscription _update;
    Subscription _lateUpdate;
    Subscription _cleanup;
};

} // namespace mirelon::platform
