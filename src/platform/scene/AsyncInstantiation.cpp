/*
 * Creates an object at the end of the frame or after an asset load and reports the outcome through
 * one callback. InstantiateAsync only schedules the work. Both routes meet in Complete, where a
 * null load means the graph's own template and a non-null one carries the catalogue's result.
 * Complete builds the object, turns failures into text and then calls done.
 */
#include "platform/scene/AsyncInstantiation.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <exception>
#include <utility>

namespace mirelon::platform {

AsyncInstantiator::AsyncInstantiator(SceneGraph& graph) : _graph(graph) {}

void AsyncInstantiator::InstantiateAsync(std::string nameOrAddress, SceneObject* parent, Done done) {
    SceneRef<SceneObject> parentRef = parent ? parent->Ref() : SceneRef<SceneObject>();
    const bool hadParent = parent != nullptr;
    // The callbacks capture a raw this; the weak pointer expires with the instantiator, so they
    // test it before touching a member.
    std::weak_ptr<const bool> alive = _alive;
    if (_graph.HasTemplate(nameOrAddress) || !_catalogue) {
        _graph.Loop().AtEndOfFrame(
            [this, alive, name = std::move(nameOrAddress), parentRef, hadParent, done = std::move(done)] {
                if (!alive.expired()) {
                    Complete(name, parentRef, hadParent, done, nullptr);
                }
            });
        return;
    }
    // The name is copied into the lambda, not moved, because the same string is also passed as the
    // address in this call.
    _catalogue->LoadAsync(nameOrAddress, [this, alive, name = nameOrAddress, parentRef, hadParent,
                                          done = std::move(done)](const AssetLoad& load) {
        if (!alive.expired()) {
            Complete(name, parentRef, hadParent, done, &load);
        }
    });
}

void AsyncInstantiator::Complete(const std::string& name, const SceneRef<SceneObject>& parent, bool hadParent,
                                 const Done& done, const AssetLoad* load) {
    InstantiateOperation operation;
    operation.DebugName = name;
    SceneObject* under = hadParent ? parent.Get() : nullptr;
    try {
        if (!load) {
            // Asked again because a name unknown to the graph also takes this route when no
            // catalogue is set.
            if (!_graph.HasTemplate(name)) {
                operation.Exception = "no template named \"" + name + "\"";
            } else {
                operation.Result = _graph.Instantiate(name, under);
                if (!operation.Result) {
                    operation.Exception = "the template \"" + name + "\" could not be read";
                }
            }
        } else if (load->Status != AsyncStatus::Succeeded) {
            operation.Exception = load->Failure;
        } else if (auto* prefab = dynamic_cast<const Prefab*>(load->Result.get()); !prefab) {
            operation.Exception = "the address holds no object template";
        } else {
            SceneObject& object = _graph.CreateObject(prefab->Name(), under);
            object.SetLocalPosition(prefab->Position());
            object.SetLocalRotation(prefab->Rotation());
            for (const std::string& child : prefab->ChildNames()) {
                _graph.CreateObject(child, &object);
            }
            operation.Result = &object;
        }
    } catch (const std::exception& e) {
        operation.Result = nullptr;
        operation.Exception = e.what();
    }
    operation.Status = operation.Result ? AsyncStatus::Succeeded : AsyncStatus::Failed;
    // Runs outside the try, so an exception from done reaches the caller and is not reported as a
    // failed instantiation.
    if (done) {
        done(operation);
    }
}

} // namespace mirelon::platform
