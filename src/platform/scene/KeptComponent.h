#pragma once

#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>

namespace mirelon::platform {

// A singleton's look-up of itself (its Instance()): the first T of a search of every scene,
// inactive objects included, then kept until it is removed or its object goes. The graph's own
// kept answers are dropped at every change of the scenes' structure, which pooled effects make
// every frame; a singleton stays put, so its answer stands until it goes. Finding none is kept
// only as the graph keeps it.
template <class T> T* FindKeptComponent(const SceneGraph& graph) {
    struct Kept {
        explicit Kept(SceneGraph& /*graph*/) {}
        SceneRef<SceneObject> owner;
        T* found = nullptr;
        std::uint64_t componentChanges = 0; // of its object when found
    };
    // The graph is never made const; a look-up keeping its answer changes nothing it holds.
    Kept& kept = const_cast<SceneGraph&>(graph).template Extension<Kept>();
    if (kept.found) {
        const SceneObject* owner = kept.owner.Get();
        if (owner && owner->GetScene()) {
            if (owner->ComponentChanges() == kept.componentChanges) {
                return kept.found;
            }
            if (owner->GetComponent<T>() == kept.found) {
                kept.componentChanges = owner->ComponentChanges();
                return kept.found;
            }
        }
        kept.found = nullptr;
    }
    T* found = graph.FindComponent<T>(true);
    if (found) {
        SceneObject& object = found->Owner();
        kept.owner = object.Ref();
        kept.found = found;
        kept.componentChanges = object.ComponentChanges();
    }
    return found;
}

} // namespace mirelon::platform
