#pragma once

#include <cstddef>

namespace mirelon::platform {
class SceneObject;
class RectTransform;
struct Vector2;
} // namespace mirelon::platform

namespace mirelon::kernel {

struct TransformExtensions {
    // Destroys every child's object and detaches them all at once: the root has no children from
    // this moment on, although the objects go only at the end of the frame.
    static void DestroyChildren(platform::SceneObject& root);
};

struct TransformExtension {
    // Direct children whose own active flag is set; the flags of their ancestors do not count.
    static std::size_t ActiveChildCount(const platform::SceneObject& transform);
};

struct RectTransformExtensions {
    // Resizes the rectangle around its pivot p: with d = newSize - current size, the lower-left
    // offset moves by -d * p and the upper-right offset by +d * (1 - p), each axis on its own.
    static void SetSize(platform::RectTransform& trans, platform::Vector2 newSize);
};

} // namespace mirelon::kernel
