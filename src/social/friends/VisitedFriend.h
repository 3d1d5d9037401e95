#pragma once

#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/FriendRecords.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::social {

// The friend record a visit carries through the park-switch message.
class VisitedFriend : public server::IVisitedFriend {
public:
    explicit VisitedFriend(VOFriend friendRecord) : Friend(std::move(friendRecord)) {}
    std::string VisitedUserId() const override { return Friend.Id.ToString(); }

    VOFriend Friend;

    // The record a visit message carries; null for visits without one (guild visits).
    static const VOFriend* Of(const std::shared_ptr<const server::IVisitedFriend>& visited) {
        const auto* own = dynamic_cast<const VisitedFriend*>(visited.get());
        return own != nullptr ? &own->Friend : nullptr;
    }
};

} // namespace mirelon::social
