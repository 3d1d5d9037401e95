#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::world {

// A world point or direction: the scene graph's vector; y is height, the grid's y runs along z.
using Vector3 = platform::Vector3;

} // namespace mirelon::world
