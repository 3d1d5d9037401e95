#pragma once

#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

inline constexpr std::size_t FriendWindowSlots = 16;
inline constexpr std::int32_t MaxFriendsHelped = 10;

// The window's list: accepted friends, invitations received, invitations sent, ended friendships,
// each by the relation's creation (ties in server order), then empty records up to 16 slots.
// Friends without a relation are left out; a longer list is not cut.
std::vector<VOFriend> FriendWindowList(const std::vector<VOFriend>* friends);

enum class FriendPanel { Help, Detail, Messages };

struct FriendPanelChoice {
    FriendPanel Panel = FriendPanel::Help;
    // The detail panel's friend afterwards (none: forgotten or never set).
    std::optional<VOFriend> Detail;
    // The detail panel is opened anew for this friend (refresh with it).
    bool OpenDetail = false;
};

// Which panel the window shows, over the detail panel's friend D, the messages panel's friend M,
// the window's sorted list L and the manager's held list H (none: empty).
FriendPanelChoice ChooseFriendPanel(const std::optional<VOFriend>& detail,
                                    const std::optional<VOFriend>& messages,
                                    const std::vector<VOFriend>& sorted, const std::vector<VOFriend>* held);

// The chest area for P hearts.
struct FriendChestArea {
    bool ChestReady = false;
    float Progress = 0;
    // The big button: its caption key, the chest count shown beside it when ready, and whether
    // it is usable.
    std::string CaptionKey;
    std::int32_t CaptionCount = 0;
    bool ButtonUsable = false;
    // The chest button opens a chest (collecting state) or does nothing.
    bool ChestButtonOpens = false;
    std::string ToolTipKey;
    // The hearts still missing for a chest (collecting state).
    std::optional<std::int32_t> MissingHearts;
};

FriendChestArea ChestAreaFor(std::int32_t hearts, std::size_t unopenedChests, std::int32_t chestCount,
                             bool canHelpAny);

// What opening the chest does: buy one first (10 hearts or more, no unopened chest), then open
// the first unopened one.
enum class OpenChestStep { Nothing, BuyThenOpen, Open };
OpenChestStep OpenChestStepFor(std::int32_t hearts, std::size_t unopenedChests);

// The first id of a friend in the list, or none.
const VOFriend* FindFriend(const std::vector<VOFriend>& list, const kernel::MongoId& id);

} // namespace mirelon::social
