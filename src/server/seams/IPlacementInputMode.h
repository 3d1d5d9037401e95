#pragma once

#include "kernel/seams/IInputManager.h"

namespace mirelon::server {

// Marks the input modes that place an object on the park.
class IPlacementInputMode : public virtual kernel::IInputMode {};

} // namespace mirelon::server
