#pragma once

#include "world/entities/EntityModule.h"

namespace mirelon::park {

// The data module that writes a moved entity's position into its park record and sends the
// update to the server; the placement modes commit through it.
class IGameEntityDataProvider : public virtual world::EntityModule {
public:
    // Records cell, flip and rotation and executes the kind's update command.
    virtual void CommitUpdate(bool premiumMove) = 0;
};

} // namespace mirelon::park
