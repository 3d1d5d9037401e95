#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "social/friends/FriendRecords.h"

#include <utility>
#include <vector>

namespace mirelon::social {

// The popup in which the player picks one product of a pending gift.
class GiftSelectionNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* Popup = "GiftSelectionNotification";

    GiftSelectionNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                                  VOGift gift)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Gift(std::move(gift)) {}

    VOGift Gift;
    // Set once a product was chosen (or the offer rerolled); a popup closed without it offers
    // the gift again on a later simulation reply.
    bool Chosen = false;
};

// The popup listing the products friends sent.
class FriendsGiftRewardNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* Popup = "FriendsGiftRewardNotification";

    FriendsGiftRewardNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                                      std::vector<ReceivedFriendGifts> gifts)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Gifts(std::move(gifts)) {}

    std::vector<ReceivedFriendGifts> Gifts;
};

} // namespace mirelon::social
