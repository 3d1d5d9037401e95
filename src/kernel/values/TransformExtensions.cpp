#include "kernel/values/TransformExtensions.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::kernel {

void TransformExtensions::DestroyChildren(platform::SceneObject& root) { root.DestroyChildren(); }

std::size_t TransformExtension::ActiveChildCount(const platform::SceneObject& transform) {
    const auto& children = transform.Children();
    return static_cast<std::size_t>(
        std::count_if(children.begin(), children.end(), [](const platform::SceneObject* child) { return child->ActiveSelf(); }));
}

} // namespace mirelon::kernel
