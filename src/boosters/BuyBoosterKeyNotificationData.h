#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <string>
#include <utility>

namespace mirelon::boosters {

// The key purchase popup's data: a standard popup without price or image, close button shown.
class BuyBoosterKeyNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "BuyBoosterKeyNotification";

    BuyBoosterKeyNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                                  bool animated)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), animated, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false) {}
};

} // namespace mirelon::boosters
