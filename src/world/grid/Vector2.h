#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::world {

// A point on the ground plane: the scene graph's vector, so grid results feed transforms directly.
using Vector2 = platform::Vector2;

} // namespace mirelon::world
