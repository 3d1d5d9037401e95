#pragma once

#include "world/entities/IEntityManager.h"

#include <string>

namespace mirelon::park {

// The tip popup raised by a park object: closing some tips acts on the object that raised them
// (the grounds tip puts the object back into its move).
class IEntityHelpNotification {
public:
    virtual ~IEntityHelpNotification() = default;
    virtual void InitializeFromEntity(const world::GameEntityPtr& sender, const std::string& tipId,
                                      bool animatePopup, bool forceOpen) = 0;
};

} // namespace mirelon::park
