/*
 * Checks the list behind the friend window and the message sent when a player visits a friend. The
 * first test feeds hand-made relations to FriendWindowList and reads the result back as a string
 * of one-letter logins. The second subscribes to a real message bus, calls VisitFriendPark and
 * runs the callback carried by the message, so the order of the recorded strings shows what
 * happened when.
 */
#include "social/friends/FriendWindow.h"

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/window/FriendWindowRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";

// The id letter is repeated 24 times to form a valid id and also serves as the login, so one
// character identifies a row in the expected string.
VOFriend Friend(char id, FriendState mine, FriendState theirs, std::int64_t created) {
    VOFriend f;
    f.Id = kernel::MongoId(std::string(24, id));
    f.Login = std::string(1, id);
    VORelation relation;
    // Each side's state is stored under its own id, so the list has to find the player's entry by
    // Me and not by position; here it stands second.
    relation.Friends = {VORelationInfo{f.Id, theirs, {}, 0, 0, {}},
                        VORelationInfo{kernel::MongoId(Me), mine, {}, 0, 0, {}}};
    relation.Created = kernel::EpochTime(created);
    f.Relation = relation;
    return f;
}

TEST(FriendWindowTest, GroupsInStateOrderEachByInvitationTimeWithTiesInServerOrderThenEmptySlots) {
    using S = FriendState;
    // 3 accepted (two created at the same instant), 1 received, 1 sent, 1 ended.
    const std::vector<VOFriend> friends = {
        Friend('d', S::Deleted, S::Accepted, 1),
        Friend('s', S::Accepted, S::Invite, 5),
        Friend('b', S::Accepted, S::Accepted, 9),
        Friend('r', S::Invite, S::Accepted, 3),
        Friend('e', S::Accepted, S::Accepted, 2),
        Friend('c', S::Accepted, S::Accepted, 9),
        VOFriend{}, // an empty slot record has no relation and no row
    };
    const std::vector<VOFriend> list = FriendWindowList(&friends);
    ASSERT_EQ(list.size(), 16u);
    std::string order;
    for (const VOFriend& f : list) {
        order += f.Relation ? f.Login : "_";
    }
    // Accepted friends come first by time: e at 2, then b and c, both at 9, in input order. Then
    // follow received r, sent s and ended d. The record without a relation is dropped, so six rows
    // leave ten empty slots of the 16.
    EXPECT_EQ(order, "ebcrsd__________");
    EXPECT_EQ(FriendWindowList(nullptr).size(), 16u) << "no list yet: 16 empty slots";
    const std::vector<VOFriend> many(20, Friend('x', S::Accepted, S::Accepted, 1));
    EXPECT_EQ(FriendWindowList(&many).size(), 20u) << "a longer list is not cut";
}

TEST(FriendWindowTest, AVisitCarriesTheFriendAndItsCallbackHidesTheLoadingScreen) {
    platform::FrameLoop loop;
    platform::SceneGraph graph(loop);
    kernel::MessageBus bus;
    const VOFriend neighbour = Friend('n', FriendState::Accepted, FriendState::Accepted, 1);
    std::vector<std::string> seen;
    auto visits = bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [&](const server::SwitchToOtherUserParkMessage& m) {
            const VOFriend* carried = VisitedFriend::Of(m.Friend());
            seen.push_back(m.UserId() + "/" + std::to_string(m.InstanceTyp()) + "/" +
                           (carried ? carried->Login : "none"));
            // The handler runs the callback itself, standing in for the park switch, so "hide" can
            // only follow the visit entry.
            ASSERT_TRUE(m.Callback());
            m.Callback()();
        });
    auto hides =
        bus.Subscribe<kernel::HideLoadingScreenMessage>([&](const kernel::HideLoadingScreenMessage& m) {
            seen.push_back(m.FromFriend() ? "hide from friend" : "hide");
        });
    VisitFriendPark(neighbour, bus, graph);
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(24, 'n') + "/1/n", "hide"}));
}

} // namespace
} // namespace mirelon::social
