#include "kernel/packages/RootObjects.h"

#include <string>

namespace corvane::services::core {

mirelon::platform::SceneObject& FindOrCreateRootObject(mirelon::platform::SceneGraph& graph,
                                                       std::string_view name) {
    mirelon::platform::SceneObject* found =
        graph.ActiveScene().IsLoaded() ? graph.FindRootObject(name) : graph.Find(name);
    return found != nullptr ? *found : graph.CreateObject(std::string(name));
}

} // namespace corvane::services::core
