#pragma once

#include "platform/scene/SceneObject.h"

#include <type_traits>

namespace mirelon::kernel {

struct SceneObjectExtensions {
    // The layer of the object and of all its descendants, inactive ones included. A layer outside
    // 0..31 is refused with one error line and changes nothing (false).
    static bool SetLayerRecursively(platform::SceneObject& object, int layer);
};

} // namespace mirelon::kernel
