#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <memory>

namespace mirelon::park {

class ConstructionModule;

// The data of the acceleration choice (a video or the paid finish) for one construction. The
// popup may outlive the object, and a disposed object outlives its modules: the module is held
// weakly itself.
class AccelerateEntityConstructionNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;

    std::weak_ptr<park::ConstructionModule> ConstructionModule;
};

} // namespace mirelon::park
