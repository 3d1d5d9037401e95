#pragma once

#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::social {

// The friends service of the app: the player's friend list and the friend news of the simulation
// reply, the friend service's requests, and the questions the windows ask. Relation rules are
// always read with the friend's own id.
class IFriendManager {
public:
    virtual ~IFriendManager() = default;

    // None until the first list arrives.
    virtual const std::optional<std::vector<VOFriend>>& Friends() const = 0;
    virtual std::optional<std::vector<VOFriend>>& MutableFriends() = 0;
    // While a new list is announced (FriendListRefreshMessage carries none) that list, else the
    // held one; null before the first list.
    virtual const std::vector<VOFriend>* NewestFriends() const = 0;
    // The server-corrected clock the relation rules read.
    virtual const kernel::DateUtils& Clock() const = 0;
    virtual const std::optional<std::vector<VOFriendMessageCount>>& FriendMessageCounts() const = 0;
    virtual const std::vector<ReceivedFriendGifts>& ReceivedGifts() const = 0;

    virtual void GetFriends(std::int32_t count, std::int32_t offset) = 0;
    virtual void GetFriendSuggestions() = 0;
    virtual void AcceptInvite(const std::string& inviteId) = 0;
    virtual void CreateInvite(const std::string& data, InviteTypes inviteType) = 0;
    virtual void RemoveInvite(const std::string& inviteId) = 0;
    virtual void SearchInvite(const std::string& searchString) = 0;
    // Empty id: all held received gifts; otherwise the one of that relation id.
    virtual void ShowReceivedFriendsGift(const std::string& friendsInviteId) = 0;
    virtual void GetMessages(const std::string& inviteId) = 0;
    virtual void SendMessage(const std::string& inviteId, const std::string& message) = 0;
    // Empty id: every friend's count; otherwise that friend's.
    virtual void GetMessageCount(const std::string& friendId) = 0;

    virtual std::string DetermineHelpImageString(const VOFriend& friendRecord) const = 0;
    virtual bool CanStillHelpFriend(const VOFriend& friendRecord) const = 0;
    virtual bool CanStillHelpFriends() const = 0;
    virtual const VOFriend* GetNotYetHelpedFriend() const = 0;
    virtual VOFriend* GetFriendWithId(const kernel::MongoId& id) = 0;
    // The friend whose relation has that id (the invite id of news points and gifts).
    virtual VOFriend* GetFriendWithRelationId(const kernel::MongoId& relationId) = 0;
    virtual void InitFriendCharacterSpawner(const std::vector<VOFriend>& friends) = 0;
    virtual std::int32_t GetFriendChestCount() const = 0;
    virtual std::int32_t GetFriendPoints() const = 0;
    virtual bool HasMaxFriendPoints() const = 0;
    // Forgets a pending gift (by id) so a later simulation reply offers it again.
    virtual void RemoveSelectableGift(const VOGift& gift) = 0;
};

} // namespace mirelon::social
