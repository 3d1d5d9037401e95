#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <cstdint>
#include <utility>

namespace mirelon::server {

// The data of the popup that tells the player the level something needs
// ("InsufficientLevelNotification"); the popup writes its own title and text.
class InsufficientLevelNotificationData : public kernel::StandardNotificationData {
public:
    InsufficientLevelNotificationData(kernel::NotificationConfig config, std::int32_t neededLevel)
        : StandardNotificationData(std::move(config), "", "", true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          NeededLevel(neededLevel) {}
    std::int32_t NeededLevel;
};

} // namespace mirelon::server
