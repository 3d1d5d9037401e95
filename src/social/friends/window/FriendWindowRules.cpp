/*
 * Works out what the friend window displays from plain values, keeping no state between calls.
 * FriendWindowList turns the friends into a grouped and padded slot list, and ChooseFriendPanel
 * relies on that order when it looks only at the front entry to learn whether an accepted friend
 * exists. ChestAreaFor and OpenChestStepFor judge hearts and unopened chests against the same
 * MaxFriendsHelped limit, so the caption and the action agree.
 */
#include "social/friends/window/FriendWindowRules.h"

#include <algorithm>

namespace mirelon::social {

namespace {

int GroupOf(FriendState state) {
    switch (state) {
    case FriendState::Accepted:
        return 0;
    case FriendState::InvitedBy:
        return 1;
    case FriendState::Invited:
        return 2;
    default:
        return 3;
    }
}

bool IsAccepted(const VOFriend& f) {
    return f.Relation.has_value() && f.State() == FriendState::Accepted;
}

} // namespace

std::vector<VOFriend> FriendWindowList(const std::vector<VOFriend>* friends) {
    std::vector<VOFriend> list;
    if (friends != nullptr) {
        for (const VOFriend& f : *friends) {
            if (f.Relation) {
                list.push_back(f);
            }
        }
    }
    // The group decides first, so an accepted friend created at 9 stands before a sent invitation
    // created at 1. Relation is read unchecked here, which holds because the loop above dropped
    // records without one.
    std::stable_sort(list.begin(), list.end(), [](const VOFriend& a, const VOFriend& b) {
        const int ga = GroupOf(a.State());
        const int gb = GroupOf(b.State());
        if (ga != gb) {
            return ga < gb;
        }
        return a.Relation->Created < b.Relation->Created;
    });
    // Padding must come after the sort, since empty records have no Relation to compare. With 3
    // friends 13 empty records follow; with 18 none do.
    while (list.size() < FriendWindowSlots) {
        list.emplace_back();
    }
    return list;
}

// The result points into the caller's list and lasts only as long as that element stays in place.
// Padding records are never matched.
const VOFriend* FindFriend(const std::vector<VOFriend>& list, const kernel::MongoId& id) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const VOFriend& f) {
        return f.Relation.has_value() && f.Id.ToString() == id.ToString();
    });
    return found != list.end() ? &*found : nullptr;
}

FriendPanelChoice ChooseFriendPanel(const std::optional<VOFriend>& detail,
                                    const std::optional<VOFriend>& messages,
                                    const std::vector<VOFriend>& sorted, const std::vector<VOFriend>* held) {
    FriendPanelChoice choice;
    choice.Detail = detail;
    if (messages) {
        if (const VOFriend* listed = FindFriend(sorted, messages->Id);
            listed != nullptr && IsAccepted(*listed)) {
            choice.Panel = FriendPanel::Messages;
            return choice;
        }
    }
    // Reached when no messages friend is still listed as accepted. A detail friend who is unset,
    // gone or no longer accepted is replaced by the first accepted one.
    const VOFriend* listedDetail = detail ? FindFriend(sorted, detail->Id) : nullptr;
    const bool detailLost = !detail || listedDetail == nullptr || !IsAccepted(*listedDetail);
    if (detailLost && !sorted.empty() && IsAccepted(sorted.front())) {
        choice.Panel = FriendPanel::Detail;
        choice.Detail = sorted.front();
        choice.OpenDetail = true;
        return choice;
    }
    if (held != nullptr && !held->empty() && IsAccepted(held->front())) {
        choice.Panel = FriendPanel::Detail;
        return choice;
    }
    // The help panel still updates the remembered friend: the held record replaces it, or it is
    // forgotten when no longer held.
    if (detail) {
        const VOFriend* fresh = held != nullptr ? FindFriend(*held, detail->Id) : nullptr;
        choice.Detail = fresh != nullptr ? std::optional<VOFriend>(*fresh) : std::nullopt;
    }
    choice.Panel = FriendPanel::Help;
    return choice;
}

FriendChestArea ChestAreaFor(std::int32_t hearts, std::size_t unopenedChests, std::int32_t chestCount,
                             bool canHelpAny) {
    FriendChestArea area;
    // With no unopened chest, 7 hearts leave 3 missing and 9 leave 1; 10 hearts, or any unopened
    // chest, take the ready branch below.
    if (hearts <= MaxFriendsHelped - 1 && unopenedChests == 0) {
        area.Progress = static_cast<float>(hearts);
        area.CaptionKey = "friend_window_button_help_all";
        area.ButtonUsable = canHelpAny;
        area.ChestButtonOpens = true;
        area.ToolTipKey = "tt_friend_window_chest_remaining_hearts";
        area.MissingHearts = MaxFriendsHelped - hearts;
        return area;
    }
    area.ChestReady = true;
    // Hearts beyond the limit do not overfill the bar: 13 gives 10.
    area.Progress = static_cast<float>(std::min(hearts, MaxFriendsHelped));
    area.CaptionKey = "friend_window_button_open_chest";
    area.CaptionCount = chestCount;
    area.ButtonUsable = true;
    area.ToolTipKey = "tt_friend_window_chest_ready";
    return area;
}

OpenChestStep OpenChestStepFor(std::int32_t hearts, std::size_t unopenedChests) {
    if (unopenedChests > 0) {
        return OpenChestStep::Open;
    }
    return hearts >= MaxFriendsHelped ? OpenChestStep::BuyThenOpen : OpenChestStep::Nothing;
}

} // namespace mirelon::social
