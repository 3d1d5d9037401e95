#include "kernel/values/TransformExtensions.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::kernel {

void TransformExtensions::DestroyChildren(platform::SceneObject& root) {
    root.DestroyChildren();
}

std::size_t TransformExtension::ActiveChildCount(const platform::SceneObject& transform) {
    const auto& children = transform.Children();
    return static_cast<std::size_t>(
        std::count_if(children.begin(), children.end(),
                      [](const platform::SceneObject* child) { return child->ActiveSelf(); }));
}

void RectTransformExtensions::SetSize(platform::RectTransform& trans, platform::Vector2 newSize) {
    const platform::Vector2 pivot = trans.Pivot();
    const platform::Vector2 delta = newSize - trans.Size();
    // Both corners are read before either is set: setting one corner keeps the other in place.
    const platform::Vector2 offsetMin = trans.OffsetMin() - platform::Vector2::Scale(delta, pivot);
    const platform::Vector2 offsetMax =
        trans.OffsetMax() + platform::Vector2::Scale(delta, platform::Vector2{1.0f, 1.0f} - pivot);
    trans.SetOffsetMin(offsetMin);
    trans.SetOffsetMax(offsetMax);
}

} // namespace mirelon::kernel
