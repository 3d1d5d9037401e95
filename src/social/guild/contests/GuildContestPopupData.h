/*
 * Binds one contest reward to a popup: the base class gets a fixed configuration with empty texts,
 * while the reward, taken by value and moved in, stays readable in a public field.
 */
#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "social/guild/GuildRecords.h"

#include <utility>

namespace mirelon::social {

// The popup that announces a redeemed contest reward.
class GuildContestRewardsNotificationData : public kernel::StandardNotificationData {
public:
    explicit GuildContestRewardsNotificationData(VOGuildContestReward reward)
        : StandardNotificationData(kernel::NotificationConfig("GuildContestRewardsNotification", {}), "", "",
                                   true, "", kernel::PopupPriority::PRIORITY_STANDARD, false),
          Reward(std::move(reward)) {}
    VOGuildContestReward Reward;
};

} // namespace mirelon::social
