#pragma once

#include <cstddef>

namespace mirelon::platform {
class SceneObject;
}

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

} // namespace mirelon::kernel
