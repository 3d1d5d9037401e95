#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <string>
#include <utility>

namespace mirelon::server {

// The login calendar popup's data: animated, no price or image, the lowest priority, the close
// button shown; only that button closes it, since closing collects today's reward.
class RewardCalenderNotificationData : public kernel::StandardNotificationData {
public:
    RewardCalenderNotificationData(kernel::NotificationConfig config, std::string title,
                                   std::string description)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_LOWEST, false) {}
};

} // namespace mirelon::server
