#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::ui {

// The friend part of the park simulation reply ("friend_news").
class VOFriendNews {
public:
    template <class V> void Visit(V& v) {
        v("current_invites", CurrentInvites);
        v("friends_with_messages", FriendsWithMessages);
    }

    std::int32_t CurrentInvites = 0;
    // The friends with unread messages; may be absent.
    std::optional<std::vector<kernel::MongoId>> FriendsWithMessages;
};

} // namespace mirelon::ui
