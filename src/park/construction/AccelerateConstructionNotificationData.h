#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <memory>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class ConstructionModule;

// The data of the acceleration choice (a video or the paid finish) for one construction. The
// popup may outlive the object: the module is valid only while Entity still lives.
class AccelerateEntityConstructionNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;

    park::ConstructionModule* ConstructionModule = nullptr;
    std::weak_ptr<world::GameEntity> Entity;

    // The module while its object lives, else null.
    park::ConstructionModule* LiveModule() const { return Entity.expired() ? nullptr : ConstructionModule; }
};

} // namespace mirelon::park
