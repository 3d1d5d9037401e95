/*
 * Validates a layer once, then sets it on an object and everything below it, parents before
 * children.
 */
#include "kernel/values/SceneObjectExtensions.h"

#include "platform/core/Log.h"

#include <string>

namespace mirelon::kernel {

namespace {

// Does not check the layer itself; the caller must have done so. The recursion goes as deep as the
// object tree.
void SetLayerOnSubtree(platform::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (platform::SceneObject* child : object.Children()) {
        SetLayerOnSubtree(*child, layer);
    }
}

} // namespace

bool SceneObjectExtensions::SetLayerRecursively(platform::SceneObject& object, int layer) {
    if (layer < 0 || layer > 31) {
        platform::EngineLog::Error("SetLayerRecursively: layer " + std::to_string(layer) + " of \"" +
                                   object.Name() + "\" is not in 0..31");
        return false;
    }
    SetLayerOnSubtree(object, layer);
    return true;
}

} // namespace mirelon::kernel
