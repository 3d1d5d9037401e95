#pragma once

#include "platform/scene/SceneObject.h"

#include <type_traits>

namespace mirelon::kernel {

struct SceneObjectExtensions {
    // The layer of the object and of all its descendants, inactive ones included. A layer outside
    // 0..31 is refused with one error line and changes nothing (false).
    static bool SetLayerRecursively(platform::SceneObject& object, int layer);

    // Adds to destination a new component of T with all the fields of original. The component
    // type says what its fields are by its copy constructor (Component itself is not copyable,
    // so T initialises the base with Component() and copies its own members); Awake runs on the
    // copy as on any added component.
    template <class T> static T& CopyComponent(const T& original, platform::SceneObject& destination) {
        static_assert(std::is_copy_constructible_v<T>,
                      "a copied component needs a copy constructor of its fields");
        return destination.AddComponent<T>(original);
    }
};

} // namespace mirelon::kernel
