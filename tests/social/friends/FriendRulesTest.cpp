/*
 * Checks the friendship rules held in the records themselves, without a manager or a bus: the
 * state seen from each side, what counts as help today, the hearts and the reading of JSON. A
 * query takes the id of the friend and treats the other entry as the asking player's own.
 * Relation, Clock and At build the two-sided record, a phone clock with a server difference, and
 * the UTC times the cases need.
 */
#include "kernel/values/DateUtils.h"
#include "server/transport/StandardJsonConverter.h"
#include "social/friends/FriendRecords.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace mirelon::social {
namespace {

using namespace std::chrono_literals;

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* You = "bbbbbbbbbbbbbbbbbbbbbbbb";

// The first entry is the player's and the second the friend's, an order the tests use when they
// index Friends. Neither side starts with a help date or hearts.
VORelation Relation(FriendState mine, FriendState yours) {
    VORelation relation;
    relation.Friends = {VORelationInfo{kernel::MongoId(Me), mine, {}, 0, 0, {}},
                        VORelationInfo{kernel::MongoId(You), yours, {}, 0, 0, {}}};
    return relation;
}

// The phone's UTC clock at `phone`, the server `diff` behind it (phone minus server).
kernel::DateUtils Clock(kernel::UtcTime phone, kernel::TimeSpan diff) {
    kernel::DateUtils clock([phone] { return phone; }, [] { return kernel::TimeSpan{}; });
    // The server's time is the phone's minus this difference: 00:20 on the 30th with 30 minutes
    // gives 23:50 on the 29th.
    clock.SetClientServerTimeDiffProvider([diff] { return diff; });
    return clock;
}

kernel::UtcTime At(int day, int hour, int minute) {
    using namespace std::chrono;
    return kernel::UtcTime(sys_days(year(2026) / December / day) + hours(hour) + minutes(minute));
}

TEST(FriendRulesTest, TheStateOfAFriendshipFollowsTheRulesInOrderFromEitherSide) {
    using S = FriendState;
    struct Case {
        S mine, yours, seenByMe, seenByYou;
    };
    // The stored pair is turned into what each side sees. When both hold Invite, both read
    // InvitedBy, because the own Invite is decided first. Invited and InvitedBy are results only;
    // stored in an entry, they read as Deleted.
    const Case cases[] = {
        {S::Accepted, S::Accepted, S::Accepted, S::Accepted},
        {S::Invite, S::Accepted, S::InvitedBy, S::Invited},
        {S::Accepted, S::Invite, S::Invited, S::InvitedBy},
        {S::Invite, S::Invite, S::InvitedBy, S::InvitedBy},
        {S::Deleted, S::Accepted, S::Deleted, S::Deleted},
        {S::Accepted, S::Deleted, S::Deleted, S::Deleted},
        {S::Accepted, S::Invited, S::Deleted, S::Deleted},
        {S::Accepted, S::InvitedBy, S::Deleted, S::Deleted},
    };
    for (const Case& c : cases) {
        // One relation is read with both ids, so the answer must depend on whose id is given and
        // not on the position in the vector.
        const VORelation relation = Relation(c.mine, c.yours);
        EXPECT_EQ(relation.GetCurrentState(kernel::MongoId(You)), c.seenByMe)
            << static_cast<int>(c.mine) << "/" << static_cast<int>(c.yours);
        EXPECT_EQ(relation.GetCurrentState(kernel::MongoId(Me)), c.seenByYou)
            << static_cast<int>(c.mine) << "/" << static_cast<int>(c.yours);
    }
}

TEST(FriendRulesTest, TodayIsTheServersUtcDateAcrossMidnight) {
    struct Case {
        const char* name;
        kernel::UtcTime phone;
        kernel::TimeSpan diff; // phone minus server
        kernel::UtcTime helped;
        bool today;
    };
    const Case cases[] = {
        // The phone already shows the 30th; the server is still on the 29th.
        {"phone ahead past midnight", At(30, 0, 20), 30min, At(29, 23, 0), true},
        {"phone ahead, help of the day before", At(30, 0, 20), 30min, At(28, 23, 0), false},
        // The phone still shows the 29th; the server is on the 30th.
        {"phone behind, help a minute before midnight", At(29, 23, 40), -30min, At(29, 23, 59), false},
        {"phone behind, help after midnight", At(29, 23, 40), -30min, At(30, 0, 5), true},
        {"yesterday, however close", At(30, 0, 1), 0min, At(29, 23, 59), false},
    };
    for (const Case& c : cases) {
        const kernel::DateUtils clock = Clock(c.phone, c.diff);
        VORelation relation = Relation(FriendState::Accepted, FriendState::Accepted);
        // Both entries get the same date, so one row tests both directions: HelpedFriend reads the
        // player's entry and FriendHelped the friend's.
        relation.Friends[0].JobDoneDate = kernel::EpochTime(c.helped);
        relation.Friends[1].JobDoneDate = kernel::EpochTime(c.helped);
        EXPECT_EQ(relation.HelpedFriend(kernel::MongoId(You), clock), c.today) << c.name;
        EXPECT_EQ(relation.FriendHelped(kernel::MongoId(You), clock), c.today) << c.name;
    }
}

TEST(FriendRulesTest, HelpStampsHeartsAndAHalfRelation) {
    const kernel::DateUtils clock = Clock(At(30, 12, 0), 0min);
    VORelation relation = Relation(FriendState::Accepted, FriendState::Accepted);
    relation.Friends[0].CollectedPoints = 2.7f;
    relation.Friends[0].ReceivedPoints = 1.6f;
    relation.Friends[1].CollectedPoints = 9;
    // 2.7 + 1.6 = 4.3 gives 4: the fractions are dropped after adding, since cutting each part
    // first would give 3. The friend's own 9 plays no part.
    EXPECT_EQ(relation.GetHeartCount(kernel::MongoId(You)), 4);
    EXPECT_FALSE(relation.HelpedFriend(kernel::MongoId(You), clock)) << "no help date is never today";

    // Writes the clock's present time into the player's entry, which is why the opposite question
    // below stays false.
    relation.SetFriendHelped(kernel::MongoId(You), clock);
    EXPECT_TRUE(relation.HelpedFriend(kernel::MongoId(You), clock));
    EXPECT_FALSE(relation.FriendHelped(kernel::MongoId(You), clock)) << "only the own entry is stamped";

    // A relation that lost one of its entries reads as ended, never helped, without hearts.
    relation.Friends.pop_back();
    // The entry removed is the friend's; the player's still has its stamp and its hearts, but
    // without a counterpart neither counts.
    EXPECT_EQ(relation.GetCurrentState(kernel::MongoId(You)), FriendState::Deleted);
    EXPECT_FALSE(relation.HelpedFriend(kernel::MongoId(You), clock));
    EXPECT_EQ(relation.GetHeartCount(kernel::MongoId(You)), 0);
    // With no entries at all the queries still have to answer instead of reaching into the vector.
    relation.Friends.clear();
    EXPECT_EQ(relation.GetCurrentState(kernel::MongoId(You)), FriendState::Deleted);
    EXPECT_EQ(relation.GetHeartCount(kernel::MongoId(You)), 0);
}

TEST(FriendRulesTest, RelationKeysInAnyCaseAndStatesAsNumberOrName) {
    server::StandardJsonConverter converter;
    // The key varies in case from round to round, and each text also mixes "State" with a name and
    // "state" with a number.
    for (const char* key : {"Friends", "friends", "FRIENDS"}) {
        const std::string text = std::string(R"({"_id": "r1", ")") + key +
                                 R"(": [{"user_id": "aaaaaaaaaaaaaaaaaaaaaaaa", "State": "accepted"},
                                        {"user_id": "bbbbbbbbbbbbbbbbbbbbbbbb", "state": 3}], "xp": 5})";
        const auto relation = converter.DeserializeObject<VORelation>(text);
        ASSERT_TRUE(relation) << key;
        ASSERT_EQ(relation->Friends.size(), 2u) << key;
        EXPECT_EQ(relation->Id(), "r1");
        EXPECT_EQ(relation->Xp, 5);
        // By the table of states, Accepted comes out only if both entries were read as accepted,
        // so this one check covers the name and the number.
        EXPECT_EQ(relation->GetCurrentState(kernel::MongoId(You)), FriendState::Accepted) << key;
    }
    const auto count = converter.DeserializeObject<VOFriendMessageCount>(R"({"friendId": "f1", "count": 2})");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->FriendId.ToString(), "f1");
    const auto snake =
        converter.DeserializeObject<VOFriendMessageCount>(R"({"friend_id": "f1", "count": 2})");
    // A key that does not match is no error: the record is still made, with its id left null, so a
    // caller has to check the id and not just the result.
    ASSERT_TRUE(snake);
    EXPECT_TRUE(snake->FriendId.IsNull()) << "\"friend_id\" is not the count's key";
}

} // namespace
} // namespace mirelon::social
