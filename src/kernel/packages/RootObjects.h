#pragma once

#include "platform/scene/SceneGraph.h"

#include <string_view>
#include <type_traits>
#include <utility>

namespace corvane::services::core {

template <class T>
inline constexpr bool IsSceneComponent = std::is_base_of_v<mirelon::platform::Component, T>;

// The shared root object of a package kind ("SERVICES", "MODULES"): the first root of that name
// in the active scene when it is loaded, else any object of that name, else a new root object.
mirelon::platform::SceneObject& FindOrCreateRootObject(mirelon::platform::SceneGraph& graph,
                                                       std::string_view name);

// A component of type T already in the loaded scenes, else a new one (built with args) on the
// root object of the given name.
template <class T, class... Args>
T& FindOrAddComponent(mirelon::platform::SceneGraph& graph, std::string_view rootName, Args&&... args) {
    if (T* existing = graph.FindComponent<T>()) {
        return *existing;
    }
    return FindOrCreateRootObject(graph, rootName).AddComponent<T>(std::forward<Args>(args)...);
}

} // namespace corvane::services::core
