/*
 * Answers friend queries from public fields that a test fills in directly, so code that needs a
 * friend manager runs without a server. The friend accessors and the newest-friends pointer share
 * one optional list, so a change made through one shows in the others. Requests such as invites
 * and messages do nothing; showing gifts is the exception, since it logs the call and shrinks the
 * gift list. Whether a given friend can still be helped is judged against the clock the test
 * passes in.
 */
#pragma once

#include "kernel/values/DateUtils.h"
#include "social/friends/IFriendManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mirelon::social::testing {

// A friend manager that holds what a test sets and records what is asked of it.
class FakeFriendManager : public IFriendManager {
public:
    // The clock is kept by reference, so it must outlive this object; a rig has to declare its
    // clock first.
    explicit FakeFriendManager(const kernel::DateUtils& clock) : _clock(clock) {}

    const std::optional<std::vector<VOFriend>>& Friends() const override { return friends; }
    std::optional<std::vector<VOFriend>>& MutableFriends() override { return friends; }
    // Null means no list was set, while an empty list still gives a pointer to an empty vector.
    const std::vector<VOFriend>* NewestFriends() const override { return friends ? &*friends : nullptr; }
    const kernel::DateUtils& Clock() const override { return _clock; }
    const std::optional<std::vector<VOFriendMessageCount>>& FriendMessageCounts() const override {
        return _counts;
    }
    const std::vector<ReceivedFriendGifts>& ReceivedGifts() const override { return receivedGifts; }

    void GetFriends(std::int32_t, std::int32_t) override {}
    void GetFriendSuggestions() override {}
    void AcceptInvite(const std::string&) override {}
    void CreateInvite(const std::string&, InviteTypes) override {}
    void RemoveInvite(const std::string&) override {}
    void SearchInvite(const std::string&) override {}
    // As the real manager: the held gifts (all, or the relation's) leave the list.
    void ShowReceivedFriendsGift(const std::string& inviteId) override {
        // The call is logged even when no held gift matches the id.
        shownGifts.push_back(inviteId);
        std::erase_if(receivedGifts, [&](const ReceivedFriendGifts& g) {
            return inviteId.empty() || g.InviteId.ToString() == inviteId;
        });
    }
    void GetMessages(const std::string&) override {}
    void SendMessage(const std::string&, const std::string&) override {}
    void GetMessageCount(const std::string&) override {}

    std::string DetermineHelpImageString(const VOFriend&) const override { return "help_icn_4"; }
    bool CanStillHelpFriend(const VOFriend& f) const override {
        // A friend without a relation counts as still to be helped, because the missing relation
        // makes the inner condition false.
        return !(f.Relation && f.Relation->HelpedFriend(f.Id, _clock));
    }
    bool CanStillHelpFriends() const override { return true; }
    const VOFriend* GetNotYetHelpedFriend() const override { return nullptr; }
    VOFriend* GetFriendWithId(const kernel::MongoId&) override { return nullptr; }
    VOFriend* GetFriendWithRelationId(const kernel::MongoId&) override { return nullptr; }
    void InitFriendCharacterSpawner(const std::vector<VOFriend>&) override {}
    std::int32_t GetFriendChestCount() const override { return 0; }
    std::int32_t GetFriendPoints() const override { return points; }
    bool HasMaxFriendPoints() const override { return false; }
    void RemoveSelectableGift(const VOGift&) override {}

    std::optional<std::vector<VOFriend>> friends;
    std::vector<ReceivedFriendGifts> receivedGifts;
    std::vector<std::string> shownGifts;
    std::int32_t points = 0;

private:
    const kernel::DateUtils& _clock;
    std::optional<std::vector<VOFriendMessageCount>> _counts;
};

} // namespace mirelon::social::testing
