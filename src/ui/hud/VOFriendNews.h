#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::ui {

// Hearts waiting in one friendship.
class FriendNewsPoint {
public:
    template <class V> void Visit(V& v) {
        v("invite_id", InviteId);
        v("received", Received);
        v("collected", Collected);
    }

    // The relation id.
    kernel::MongoId InviteId;
    std::int32_t Received = 0;
    std::int32_t Collected = 0;
};

class ReceivedFriendProducts {
public:
    template <class V> void Visit(V& v) {
        v("mongo_id", WarehouseMongoId);
        v("template_id", ProductTemplateId);
    }

    kernel::MongoId WarehouseMongoId;
    std::string ProductTemplateId;
};

// Products a friend sent, not yet collected.
class ReceivedFriendGifts {
public:
    template <class V> void Visit(V& v) {
        v("invite_id", InviteId);
        v("user_name", FriendName);
        v("product_ids", ReceivedProducts);
    }

    kernel::MongoId InviteId;
    // Another player's name: escape it before it goes into rich text.
    std::string FriendName;
    std::vector<ReceivedFriendProducts> ReceivedProducts;
};

// The friend part of the park simulation reply ("friend_news").
class VOFriendNews {
public:
    template <class V> void Visit(V& v) {
        v("points", Points);
        v("current_invites", CurrentInvites);
        v("friends_with_messages", FriendsWithMessages);
        v("received_gifts", ReceivedGifts);
    }

    std::vector<FriendNewsPoint> Points;
    std::int32_t CurrentInvites = 0;
    // The friends with unread messages; may be absent.
    std::optional<std::vector<kernel::MongoId>> FriendsWithMessages;
    std::vector<ReceivedFriendGifts> ReceivedGifts;
};

} // namespace mirelon::ui
