/*
 * Works out a friendship's state, help flags and heart count from its two raw entries at each
 * call, so nothing derived is stored and a changed entry shows at the next question. The caller's
 * friend id picks the sides through OwnEntry and FriendEntry, and the other methods build on these
 * two lookups. SetFriendHelped is the one writer here, and what it stamps is what HelpedFriend
 * reads afterwards.
 */
#include "social/friends/FriendRecords.h"

#include "kernel/values/DateUtils.h"

namespace mirelon::social {

const VORelationInfo* VORelation::OwnEntry(const kernel::MongoId& friendId) const {
    for (const VORelationInfo& info : Friends) {
        // The player's id is not known here, so the own side is found by exclusion: for entries A
        // and B and friend B this yields A. Passing the player's own id would swap the sides.
        if (!(info.UserId == friendId)) {
            return &info;
        }
    }
    return nullptr;
}

VORelationInfo* VORelation::OwnEntry(const kernel::MongoId& friendId) {
    return const_cast<VORelationInfo*>(static_cast<const VORelation&>(*this).OwnEntry(friendId));
}

const VORelationInfo* VORelation::FriendEntry(const kernel::MongoId& friendId) const {
    for (const VORelationInfo& info : Friends) {
        if (info.UserId == friendId) {
            return &info;
        }
    }
    return nullptr;
}

FriendState VORelation::GetCurrentState(const kernel::MongoId& friendId) const {
    const VORelationInfo* own = OwnEntry(friendId);
    const VORelationInfo* other = FriendEntry(friendId);
    if (own == nullptr || other == nullptr) {
        return FriendState::Deleted;
    }
    if (own->State == FriendState::Deleted) {
        return FriendState::Deleted;
    }
    if (own->State == FriendState::Accepted && other->State == FriendState::Accepted) {
        return FriendState::Accepted;
    }
    if (other->State == FriendState::Deleted) {
        return FriendState::Deleted;
    }
    // Own Invite with other Accepted gives InvitedBy, own Accepted with other Invite gives
    // Invited. If both are Invite, this earlier test wins.
    if (own->State == FriendState::Invite) {
        return FriendState::InvitedBy;
    }
    if (other->State == FriendState::Invite) {
        return FriendState::Invited;
    }
    return FriendState::Deleted;
}

namespace {

bool HelpedToday(const VORelationInfo* info, const kernel::DateUtils& clock) {
    return info != nullptr && info->JobDoneDate.has_value() &&
           clock.DateEqualsToday(*info->JobDoneDate, clock.ClientServerTimeDiff());
}

} // namespace

bool VORelation::HelpedFriend(const kernel::MongoId& friendId, const kernel::DateUtils& clock) const {
    // Both entries must exist: a half relation is an ended one.
    return FriendEntry(friendId) != nullptr && HelpedToday(OwnEntry(friendId), clock);
}

bool VORelation::FriendHelped(const kernel::MongoId& friendId, const kernel::DateUtils& clock) const {
    return OwnEntry(friendId) != nullptr && HelpedToday(FriendEntry(friendId), clock);
}

std::int32_t VORelation::GetHeartCount(const kernel::MongoId& friendId) const {
    const VORelationInfo* own = OwnEntry(friendId);
    if (own == nullptr || FriendEntry(friendId) == nullptr) {
        return 0;
    }
    // The sum is truncated once: 1.5 and 1.5 give 3, not 2.
    return static_cast<std::int32_t>(own->CollectedPoints + own->ReceivedPoints);
}

void VORelation::SetFriendHelped(const kernel::MongoId& friendId, const kernel::DateUtils& clock) {
    if (VORelationInfo* own = OwnEntry(friendId)) {
        own->JobDoneDate = kernel::EpochTime::NOW(clock);
    }
}

FriendState VOFriend::State() const {
    return Relation ? Relation->GetCurrentState(Id) : FriendState::Deleted;
}

} // namespace mirelon::social
