/*
 * Checks the decision functions behind the friend window with plain values, without a scene, a bus
 * or a server. Tables of cases cover which panel is shown and what the chest area displays, and a
 * few direct checks cover what opening a chest does first. A trace names the failing table row.
 */
#include "social/friends/window/FriendWindowRules.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

constexpr const char* Me = "5f1a2b3c4d5e6f7a8b9c0d1e";

// Puts the friend's side of the relation first and the user's own second. The login is the id
// character, so expected details can be written as one letter.
VOFriend Friend(char id, FriendState mine, FriendState theirs = FriendState::Accepted) {
    VOFriend f;
    f.Id = kernel::MongoId(std::string(24, id));
    f.Login = std::string(1, id);
    VORelation relation;
    relation.Friends = {VORelationInfo{f.Id, theirs, {}, 0, 0, {}},
                        VORelationInfo{kernel::MongoId(Me), mine, {}, 0, 0, {}}};
    f.Relation = relation;
    return f;
}

TEST(FriendPanelChoiceTest, TheSixRulesOverDetailMessagesSortedAndHeldLists) {
    using S = FriendState;
    const VOFriend a = Friend('a', S::Accepted);
    const VOFriend b = Friend('b', S::Accepted);
    // Same id as the accepted friend above but ended, so a row can hold an old accepted copy in a
    // panel while the sorted list already has the friendship as over.
    const VOFriend ended = Friend('a', S::Deleted);
    const VOFriend invite = Friend('i', S::Accepted, S::Invite);
    struct Case {
        const char* name;
        // What the two panels hold before the choice. An absent value means that the panel has no
        // friend.
        std::optional<VOFriend> detail, messages;
        std::vector<VOFriend> sorted;
        std::optional<std::vector<VOFriend>> held;
        FriendPanel panel;
        std::string detailAfter; // "" none
        bool openDetail;
    };
    const Case cases[] = {
        {"messages friend accepted in the list",
         b,
         a,
         {b, a},
         std::vector<VOFriend>{b, a},
         FriendPanel::Messages,
         "b",
         false},
        {"messages friend ended: the first accepted opens",
         std::nullopt,
         a,
         {b, ended},
         std::vector<VOFriend>{b},
         FriendPanel::Detail,
         "b",
         true},
        {"no detail, first entry accepted",
         std::nullopt,
         std::nullopt,
         {a, invite},
         std::nullopt,
         FriendPanel::Detail,
         "a",
         true},
        {"detail kept while listed and the held list starts accepted",
         b,
         std::nullopt,
         {a, b},
         std::vector<VOFriend>{a, b},
         FriendPanel::Detail,
         "b",
         false},
        {"detail ended, first entry an invitation, held first an invitation: help, detail re-read",
         ended,
         std::nullopt,
         {invite, ended},
         std::vector<VOFriend>{invite, ended},
         FriendPanel::Help,
         "a",
         false},
        {"detail lost, nothing accepted, no held list: help, detail forgotten",
         a,
         std::nullopt,
         {invite},
         std::nullopt,
         FriendPanel::Help,
         "",
         false},
        {"no friend at all", std::nullopt, std::nullopt, FriendWindowList(nullptr), std::nullopt,
         FriendPanel::Help, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing held list is passed as a null pointer, which is a different input from an
        // empty list.
        const FriendPanelChoice choice =
            ChooseFriendPanel(c.detail, c.messages, c.sorted, c.held ? &*c.held : nullptr);
        EXPECT_EQ(choice.Panel, c.panel);
        EXPECT_EQ(choice.Detail ? choice.Detail->Login : std::string(), c.detailAfter);
        EXPECT_EQ(choice.OpenDetail, c.openDetail);
    }
}

// Ten hearts or a held chest make the area ready. With 9 hearts and no chest one heart is missing
// and the button offers help; 25 hearts fill the bar no further than 10; 4 hearts with one held
// chest are ready although the bar stays at 4.
TEST(FriendChestAreaTest, CollectingUpToNineHeartsWithoutAChestElseReady) {
    struct Case {
        std::int32_t hearts;
        std::size_t chests;
        std::int32_t chestCount;
        bool canHelp;
        bool ready;
        float progress;
        std::optional<std::int32_t> missing;
        bool usable;
        const char* caption;
    };
    const Case cases[] = {
        {9, 0, 0, true, false, 9, 1, true, "friend_window_button_help_all"},
        {9, 0, 0, false, false, 9, 1, false, "friend_window_button_help_all"}, // all helped
        {10, 0, 1, false, true, 10, std::nullopt, true, "friend_window_button_open_chest"},
        {4, 1, 1, true, true, 4, std::nullopt, true, "friend_window_button_open_chest"},
        {25, 0, 2, true, true, 10, std::nullopt, true, "friend_window_button_open_chest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hearts) + " hearts, " + std::to_string(c.chests) + " chests");
        const FriendChestArea area = ChestAreaFor(c.hearts, c.chests, c.chestCount, c.canHelp);
        EXPECT_EQ(area.ChestReady, c.ready);
        EXPECT_FLOAT_EQ(area.Progress, c.progress);
        EXPECT_EQ(area.MissingHearts, c.missing);
        EXPECT_EQ(area.ButtonUsable, c.usable);
        EXPECT_EQ(area.CaptionKey, c.caption);
        EXPECT_EQ(area.ChestButtonOpens, !c.ready);
        // The caption carries a number when a chest is ready; otherwise it is 0 whatever count was
        // passed in.
        EXPECT_EQ(area.CaptionCount, c.ready ? c.chestCount : 0);
    }
}

// A held chest wins over buying: 12 hearts with one chest spend nothing, and 2 hearts are enough
// to open it. Without a chest, 12 hearts buy first and 9 do nothing.
TEST(FriendChestAreaTest, OpeningBuysFirstOnlyWithTenHeartsAndNoChest) {
    EXPECT_EQ(OpenChestStepFor(12, 0), OpenChestStep::BuyThenOpen);
    EXPECT_EQ(OpenChestStepFor(12, 1), OpenChestStep::Open);
    EXPECT_EQ(OpenChestStepFor(2, 1), OpenChestStep::Open);
    EXPECT_EQ(OpenChestStepFor(9, 0), OpenChestStep::Nothing);
}

} // namespace
} // namespace mirelon::social
