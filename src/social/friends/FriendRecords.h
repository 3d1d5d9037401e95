#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "platform/json/EnumNames.h"
#include "platform/json/FieldRule.h"
#include "ui/hud/HudSeams.h"
#include "ui/hud/VOFriendNews.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::social {

// The state of one side of a friendship, and the derived state of a friendship (never Invite).
using FriendState = ui::FriendState;

// How an invitation names its addressee; sent as the member name.
enum class InviteTypes : std::int32_t { username = 0, id = 1 };

// One user's side of a friendship. "State" is the state of this side only.
class VORelationInfo {
public:
    template <class V> void Visit(V& v) {
        v("user_id", UserId);
        v("State", State);
        v("job_done_date", JobDoneDate);
        v("collected_points", CollectedPoints);
        v("received_points", ReceivedPoints);
        v("received_products", ReceivedProducts);
    }

    kernel::MongoId UserId;
    FriendState State = FriendState::Invite;
    // The last time this user helped the other one.
    std::optional<kernel::EpochTime> JobDoneDate;
    float CollectedPoints = 0;
    // Hearts not yet moved into this user's wallet.
    float ReceivedPoints = 0;
    std::vector<std::string> ReceivedProducts;
};

// A friendship between two users, read from both sides. Every rule takes the friend's user id:
// the own entry is the first whose user differs from it, the friend's entry the first that is
// that user. A relation missing one of its two entries reads as ended: Deleted, never helped,
// no hearts.
class VORelation {
public:
    // The relation's keys are matched in any letter case ("Friends", "friends").
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("Friends", Friends);
        v("Xp", Xp);
        v("Created", Created);
        v("Deleted", Deleted);
    }

    // The relation id: also the invite id of accept, remove and message requests.
    std::string Id() const { return _id.ToString(); }
    const kernel::MongoId& RelationId() const { return _id; }
    void RelationId(kernel::MongoId id) { _id = std::move(id); }

    FriendState GetCurrentState(const kernel::MongoId& friendId) const;
    // The player helped the friend on the server's current UTC day.
    bool HelpedFriend(const kernel::MongoId& friendId, const kernel::DateUtils& clock) const;
    // The friend helped the player on the server's current UTC day.
    bool FriendHelped(const kernel::MongoId& friendId, const kernel::DateUtils& clock) const;
    // The own entry's collected plus received hearts, truncated.
    std::int32_t GetHeartCount(const kernel::MongoId& friendId) const;
    // Stamps the own entry as having helped now (until the next list arrives).
    void SetFriendHelped(const kernel::MongoId& friendId, const kernel::DateUtils& clock);

    const VORelationInfo* OwnEntry(const kernel::MongoId& friendId) const;
    VORelationInfo* OwnEntry(const kernel::MongoId& friendId);
    const VORelationInfo* FriendEntry(const kernel::MongoId& friendId) const;

    std::vector<VORelationInfo> Friends;
    std::int32_t Xp = 0;
    kernel::EpochTime Created{std::int64_t{0}};
    std::optional<kernel::EpochTime> Deleted;

private:
    kernel::MongoId _id;
};

class VOAvatar {
public:
    template <class V> void Visit(V& v) { v("gender", Gender); }
    std::string Gender;
};

// The common head of a friend and of a suggestion.
class VOBaseFriend {
public:
    // The id is the player; the rest falls back alone.
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("login", Login, platform::json::NotNullOrDefault);
        v("current_level", CurrentLevel, platform::json::NotNegativeOrDefault);
        v("avatar_id", AvatarId, platform::json::OrDefault);
    }

    kernel::MongoId Id;
    // Another player's name: escape it before it goes into rich text.
    std::string Login;
    std::int32_t CurrentLevel = 0;
    std::string AvatarId;
};

// A friend of the list. One made empty (no id, no relation) is an empty slot of the friend window.
class VOFriend : public VOBaseFriend {
public:
    template <class V> void Visit(V& v) {
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        VOBaseFriend::Visit(v);
        v("current_xp", CurrentXp, OrDefault);
        v("avatar", Avatar, OrDefault);
        v("relation", Relation);
        v("extension_count", ExtensionCount, NotNegativeOrDefault);
        v("distinct_animals", DistinctAnimals, NotNegativeOrDefault);
        v("level_10_animals", MaxLvlAnimals, NotNegativeOrDefault);
        v("user_achievement_count", UserAchievementCount, NotNegativeOrDefault);
        v("animal_babies", AnimalBabies, NotNegativeOrDefault);
        v("zoo_level", ParkLevel, NotNegativeOrDefault);
    }

    // The relation's derived state with this friend's id; Deleted without a relation.
    FriendState State() const;

    float CurrentXp = 0;
    VOAvatar Avatar;
    std::optional<VORelation> Relation;
    std::int32_t ExtensionCount = 0;
    std::int32_t DistinctAnimals = 0;
    std::int32_t MaxLvlAnimals = 0;
    std::int32_t UserAchievementCount = 0;
    std::int32_t AnimalBabies = 0;
    std::int32_t ParkLevel = 0;
};

class VOFriendSuggestion : public VOBaseFriend {
public:
    template <class V> void Visit(V& v) {
        VOBaseFriend::Visit(v);
        v("last_login", LastLogin, platform::json::OrDefault);
    }
    std::optional<kernel::EpochTime> LastLogin;
};

class VOFriendMessage {
public:
    template <class V> void Visit(V& v) {
        v("sender", Sender);
        v("created", Created);
        v("message", Message);
    }
    kernel::MongoId Sender;
    std::optional<kernel::EpochTime> Created;
    // Another player's text: escape it before it goes into rich text.
    std::string Message;
};

// Unread messages from one friend. "friendId" is the feature's only camel-case key.
class VOFriendMessageCount {
public:
    template <class V> void Visit(V& v) {
        v("friendId", FriendId);
        v("count", Count, platform::json::NotNegativeOrDefault);
    }
    kernel::MongoId FriendId;
    std::int32_t Count = 0;
};

// A pending gift from which the player chooses one product.
class VOGift {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("product_ids", ProductIds);
        v("level", Level);
    }
    kernel::MongoId Id;
    std::vector<std::string> ProductIds;
    std::int32_t Level = 0;
};

class GetFriendsResponse {
public:
    // A friend that cannot be read is left out alone.
    template <class V> void Visit(V& v) { v("data", Friends, platform::json::EachItemOrLeftOut); }
    std::optional<std::vector<VOFriend>> Friends;
};

// The friend part of the simulation reply, and its parts.
using VOFriendNews = ui::VOFriendNews;
using FriendNewsPoint = ui::FriendNewsPoint;
using ReceivedFriendGifts = ui::ReceivedFriendGifts;
using ReceivedFriendProducts = ui::ReceivedFriendProducts;

// A row of the received-gifts popup; never on the wire.
struct VOFriendGift {
    std::string ProductSprite;
    std::string UserName;
    bool operator==(const VOFriendGift&) const = default;
};

// The lists find an entry by its player and, for a friend, its relation.
inline bool operator==(const VOFriendSuggestion& a, const VOFriendSuggestion& b) {
    return a.Id == b.Id;
}
inline bool operator==(const VOFriend& a, const VOFriend& b) {
    return a.Id == b.Id && a.Relation.has_value() == b.Relation.has_value() &&
           (!a.Relation || a.Relation->RelationId() == b.Relation->RelationId());
}

} // namespace mirelon::social

namespace mirelon::platform::json {
template <> struct EnumNames<ui::FriendState> {
    using F = ui::FriendState;
    static constexpr EnumMember<F> Members[] = {{F::Invite, "Invite"},
                                                {F::Invited, "Invited"},
                                                {F::InvitedBy, "InvitedBy"},
                                                {F::Accepted, "Accepted"},
                                                {F::Deleted, "Deleted"}};
};
template <> struct EnumNames<social::InviteTypes> {
    using F = social::InviteTypes;
    static constexpr EnumMember<F> Members[] = {{F::username, "username"}, {F::id, "id"}};
};
} // namespace mirelon::platform::json
