#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/wallet/VOPromoRewardTemplate.h"

#include <string>
#include <utility>

namespace mirelon::server {

// The data of the promotion-reward popup: animated, no price or image, shown above the dialogue
// hints, with a close button; a tap on the overlay does not close it.
class PromoReferrerRewardNotificationData : public kernel::StandardNotificationData {
public:
    PromoReferrerRewardNotificationData(kernel::NotificationConfig config, VOPromoRewardTemplate reward,
                                        std::string title, std::string description)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_DIALOGUE_TASK_HELP, false),
          Reward(std::move(reward)) {}

    VOPromoRewardTemplate Reward;
    bool AllowOverlayClose = false;
};

} // namespace mirelon::server
