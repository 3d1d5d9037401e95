#pragma once

#include "kernel/seams/IInputManager.h"

namespace mirelon::server {

// Marks the input modes that place an object on the park.
class IPlacementInputMode : public virtual kernel::IInputMode {};

// Marks the modes that hold back every popup below the move-entity priority while they run
// (moving an object); declared here so the park's own code can tell when an object is moved.
class IMoveEntityInputMode {
public:
    virtual ~IMoveEntityInputMode() = default;
    // Lays the move arrows around the object again (its visual arrived or changed).
    virtual void RenewArrows() {}
};

} // namespace mirelon::server
