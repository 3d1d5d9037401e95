/*
 * Opens the contest popups and windows from their prefabs and follows them through the contest
 * manager to the rig's scripted remote. Views that need data ask for it on opening and show a
 * waiting sign; the tests reply, step the loop once so that the lists can fill, and then read the
 * widgets. Rankings and past contests may come from the manager's cache, so several tests check
 * that a request is missing as well as that one was sent. Where a loop opens a popup in each case,
 * it hides it before the next.
 */
#include "social/guild/contests/GuildContestRankingViews.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "social/guild/contests/GuildContestViewRig.h"
#include "ui/lists/Pagers.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace mirelon::social::testing {
namespace {

constexpr const char* A = "5f1a2b3c4d5e6f7a8b9c3a01";

// Ranks first to last of contest A; the fixture guild holds rank `own`.
json RankingPage(std::int32_t first, std::int32_t last, std::int32_t own = -1,
                 std::int64_t validUntil = kNow + 600) {
    json rankings = json::array();
    for (std::int32_t rank = first; rank <= last; ++rank) {
        // Scores fall as ranks rise, 999 for rank 1 and 990 for rank 10, so a page is in order by
        // either. The default own of -1 matches no row and leaves the fixture guild out.
        rankings.push_back({{"guild_id", rank == own ? kGuildId : "g" + std::to_string(rank)},
                            {"guild_name", "Guild " + std::to_string(rank)},
                            {"score", 1000 - rank},
                            {"rank", rank}});
    }
    return {{"contest_id", A}, {"valid_until", validUntil}, {"rankings", rankings}};
}

// Reads a single record straight into a contest without putting it into the manager's lists. The
// record has to be readable, because front() on an empty result is undefined.
std::shared_ptr<IGuildContest> ContestRecord(const json& record) {
    return ReadGuildContests({record}).front();
}

class GlobalRankingPopupTest : public ::testing::Test, public ContestWindowRig {
protected:
    // The popup over the guild's current contest A, its contests and first page answered.
    GuildContestGlobalRankingNotification* OpenCurrent(const json& firstPage) {
        Open(nullptr);
        Contests().RefreshCurrentContest(false);
        remote.Reply("getCurrentContests", json::array({Contest(A, kNow + 3600)}));
        Mark();
        auto* popup = OpenPopup<GuildContestGlobalRankingNotification>(
            "Prefabs/UI/Notifications/GuildContestGlobalRankingNotification",
            std::make_shared<GuildContestGlobalRankingNotificationData>(
                A, Contests().ActiveGuildContests().front(), false));
        // The popup must have asked for ranks 1 to 10 by the time it is open, before any loop
        // step.
        EXPECT_EQ(remote.Params("getGlobalRankingForContest").back(), (json::array({A, 1, 10})));
        remote.Reply("getGlobalRankingForContest", firstPage);
        loop.Step(0.02f);
        return popup;
    }
    // The start rank of the last ranking page asked for.
    json LastPageAsked() const { return remote.Params("getGlobalRankingForContest").back()[1]; }
};

TEST_F(GlobalRankingPopupTest, OpensOnTheFirstPageAndOffersANextPageOnlyWhenItIsFull) {
    struct Case {
        std::int32_t held;
        bool next;
    };
    // The answer carries no total, so a full page is the only hint that more ranks follow: 9 of 10
    // rows means the list has ended, 10 of 10 means there may be more.
    for (const Case& c : {Case{9, false}, Case{10, true}}) {
        auto* popup = OpenCurrent(RankingPage(1, c.held));
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->_waitingIndicator->ActiveSelf());
        EXPECT_EQ(popup->ShowNextPager(), c.next) << c.held << " held";
        EXPECT_FALSE(popup->ShowPreviousPager()) << "the list starts at rank 1";
        EXPECT_EQ(popup->_contestName->Text(), "window_guild_contest_title");
        EXPECT_TRUE(popup->_ownRankButton->Interactable()) << "the guild runs this contest";
        auto* first = popup->Provider()->GetComponents().front();
        EXPECT_EQ(first->_nameText->Text(), "Guild 1");
        EXPECT_FALSE(first->_rankText->Owner().ActiveSelf()) << "a medal instead";
        EXPECT_EQ(first->_rankIcon->Sprite(), "icon_medal_first");
        popup->Owner().SetActive(false);
    }
}

// With ten a page, the own-rank jump lands on the page of the guild's rank; the next page asks ten
// ranks on, the previous ten back.
TEST_F(GlobalRankingPopupTest, TheOwnRankJumpSetsTheLastFetchedRankToItsPagesStart) {
    struct Case {
        std::int32_t own;
        std::int32_t lastFetched;
    };
    // In whole numbers the page of a rank starts at (rank - 1) / 10 * 10 + 1: 37 and 40 give 31,
    // 41 gives 41. Ranks 40 and 41 lie on either side of a page edge, where leaving out the - 1
    // would put 40 on the wrong page.
    for (const Case& c : {Case{37, 31}, Case{40, 31}, Case{41, 41}}) {
        auto* popup = OpenCurrent(RankingPage(1, 10));
        popup->ShowOwnRank();
        EXPECT_TRUE(popup->_waitingIndicator->ActiveSelf());
        EXPECT_EQ(remote.Params("getRankingPageForUsersGuild").back(), (json::array({A, 10})));
        remote.Reply("getRankingPageForUsersGuild", RankingPage(c.lastFetched, c.lastFetched + 9, c.own));
        loop.Step(0.02f);
        EXPECT_EQ(popup->LastFetchedRank(), c.lastFetched) << "own rank " << c.own;
        // The index counts the pages held in the list, not the rank divided by ten. The ranks
        // between 10 and the guild's page are not held, so that page comes directly second.
        EXPECT_EQ(popup->Provider()->CurrentPageIndex(), 1) << "ranks 1-10, then the guild's page";
        EXPECT_TRUE(popup->ShowPreviousPager());

        popup->_pager->OnNextPage();
        EXPECT_EQ(LastPageAsked(), c.lastFetched + 10);
        remote.Reply("getGlobalRankingForContest", RankingPage(c.lastFetched + 10, c.lastFetched + 19));
        loop.Step(0.02f);
        EXPECT_EQ(popup->Provider()->CurrentPageIndex(), 2);
        // With own rank 37 the next page started at 41, so going back has to lead to 31.
        popup->_pager->OnPreviousPage();
        EXPECT_EQ(popup->LastFetchedRank(), c.lastFetched) << "back to the guild's page, held in the cache";
        EXPECT_EQ(LastPageAsked(), c.lastFetched + 10) << "no request for a held page";
        EXPECT_EQ(popup->Provider()->CurrentPageIndex(), 1);
        popup->Owner().SetActive(false);
    }
}

TEST_F(GlobalRankingPopupTest, AFailedPageKeepsWaitingAndIgnoresThePager) {
    auto* popup = OpenCurrent(RankingPage(1, 10));
    popup->_pager->OnNextPage();
    remote.Fail("getGlobalRankingForContest", "down");
    loop.Step(0.02f);
    // Counted after the failure, so the failed request is included and any further one would raise
    // the number.
    const std::size_t asked = remote.Params("getGlobalRankingForContest").size();
    popup->_pager->OnNextPage();
    popup->ShowOwnRank();
    // A failure does not end the waiting state, and while the popup waits neither the pager nor
    // the own-rank jump sends anything.
    EXPECT_TRUE(popup->_waitingIndicator->ActiveSelf());
    EXPECT_EQ(remote.Params("getGlobalRankingForContest").size(), asked);
    EXPECT_TRUE(remote.Params("getRankingPageForUsersGuild").empty());
}

TEST_F(GlobalRankingPopupTest, APastContestWithoutScoresOffersNoOwnRank) {
    Open(nullptr);
    json past = Contest(A, kNow - 100);
    auto* popup = OpenPopup<GuildContestGlobalRankingNotification>(
        "Prefabs/UI/Notifications/GuildContestGlobalRankingNotification",
        std::make_shared<GuildContestGlobalRankingNotificationData>(A, ContestRecord(past), true));
    // The last argument marks the contest as past, so the popup asks for the past contests as well
    // as for the first ranking page, in this order.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getAllPastContests", "getGlobalRankingForContest"}));
    EXPECT_FALSE(popup->_ownRankButton->Interactable());
    EXPECT_FALSE(popup->_lastUpdateText->Owner().ActiveSelf()) << "shown for current contests only";
}

class ContestPopupTest : public ::testing::Test, public ContestWindowRig {
protected:
    // Opens the rig without a window; tests that need one call Open again with its prefab.
    ContestPopupTest() { Open(nullptr); }
};

// Highest score first; equal scores keep the map's order; someone who left shows as unknown.
TEST_F(ContestPopupTest, TheMemberRankingSortsByScoreAndNamesFormerMembersUnknown) {
    auto* popup = OpenPopup<GuildContestGuildRankingNotification>(
        "Prefabs/UI/Notifications/GuildContestGuildRankingNotification",
        std::make_shared<GuildContestGuildRankingNotificationData>(
            GuildContestScores{{"u1", 5}, {"u2", 5}, {"u3", 9}}, "Raptor", false));
    std::vector<std::string> rows;
    ASSERT_EQ(popup->Ranks().size(), 3u);
    for (const GuildContestGuildRank& rank : popup->Ranks()) {
        rows.push_back(std::to_string(rank.Rank) + " " + rank.UserId + " " + rank.Username);
    }
    // The two members with 5 points do not share a rank: u1 gets 2 and u2 gets 3. Of the three ids
    // only u1 has a known name.
    EXPECT_EQ(rows, (std::vector<std::string>{"1 u3 unknown_user", "2 u1 Ana", "3 u2 unknown_user"}));
    EXPECT_FALSE(popup->_emptyText->Owner().ActiveSelf());
    EXPECT_EQ(popup->_titel->Text(), "guild_contest_guild_ranking_notification_title");

    auto* empty = OpenPopup<GuildContestGuildRankingNotification>(
        "Prefabs/UI/Notifications/GuildContestGuildRankingNotification",
        std::make_shared<GuildContestGuildRankingNotificationData>(std::nullopt, "Raptor", true));
    EXPECT_TRUE(empty->Ranks().empty());
    EXPECT_TRUE(empty->_emptyText->Owner().ActiveSelf());
    EXPECT_FALSE(empty->_lastUpdateText->Owner().ActiveSelf()) << "a past contest";
}

// Tiers {1..1}, {2..3}, {4..10}, {11..0} listed by their first rank; the guild's rank lights one.
TEST_F(ContestPopupTest, TheRewardTiersHighlightTheGuildsRank) {
    struct Case {
        std::int32_t own;
        std::vector<bool> highlighted;
    };
    // Rank 2 falls into {2..3}. Rank 50 falls into {11..0}, where the last rank 0 means an open
    // end; a plain check of 50 <= 0 would light nothing. -1 stands for a guild that is not ranked.
    const Case cases[] = {
        {2, {false, true, false, false}},
        {50, {false, false, false, true}},
        {-1, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        json record = Contest(A, kNow + 3600);
        record["template_id"] = "contest_tiers";
        Mark();
        auto* popup = OpenPopup<GuildContestRewardsInfoNotification>(
            "Prefabs/UI/Notifications/GuildContestRewardsInfoNotification",
            std::make_shared<GuildContestRewardsInfoNotificationData>(ContestRecord(record),
                                                                      "contest_tiers"));
        // A page size of 1 is enough, since the popup needs only the guild's own row.
        EXPECT_EQ(remote.Params("getRankingPageForUsersGuild").back(), (json::array({A, 1})));
        EXPECT_TRUE(popup->_waitingIndicator->ActiveSelf());
        // Another contest's ranking says nothing about this one's tiers.
        Contests().GetGlobalRankingForContest("5f1a2b3c4d5e6f7a8b9c3a09", 1, 1);
        // This answer even puts the fixture guild on rank 1. A popup that did not compare the
        // contest ids would stop waiting and light the first tier.
        remote.Reply(
            "getGlobalRankingForContest",
            {{"contest_id", "5f1a2b3c4d5e6f7a8b9c3a09"},
             {"valid_until", now + 60},
             {"rankings", {{{"guild_id", kGuildId}, {"guild_name", "Rangers"}, {"score", 9}, {"rank", 1}}}}});
        loop.Step(0.02f);
        EXPECT_TRUE(popup->_waitingIndicator->ActiveSelf());
        EXPECT_TRUE(popup->Tiers().empty());
        // For the unranked case the answer holds another guild on rank 7. The popup has to look
        // for its own guild id; taking the first row would light {4..10}.
        remote.Reply("getRankingPageForUsersGuild", c.own > 0 ? RankingPage(c.own, c.own, c.own, now + 60)
                                                              : RankingPage(7, 7, -1, now + 60));
        loop.Step(0.02f);
        EXPECT_FALSE(popup->_waitingIndicator->ActiveSelf());
        EXPECT_EQ(popup->CurrentRank(), c.own);
        std::vector<std::int32_t> firsts;
        std::vector<bool> highlighted;
        for (const GuildContestRewardTier& tier : popup->Tiers()) {
            firsts.push_back(tier.Tier.MinRank);
            highlighted.push_back(tier.Highlighted);
        }
        EXPECT_EQ(firsts, (std::vector<std::int32_t>{1, 2, 4, 11}));
        EXPECT_EQ(highlighted, c.highlighted) << "rank " << c.own;
        popup->Owner().SetActive(false);
        now += 120; // the cached ranking has expired, so the next popup asks again
    }
}

TEST_F(ContestPopupTest, TheContestRowOpensTheRankingAndRewardPopups) {
    Open("Prefabs/UI/Windows/GuildContestWindow");
    remote.Reply("getCurrentContests", json::array({Contest(A, kNow + 3600)}));
    loop.Step(0.02f);
    auto* row = Row();
    ASSERT_NE(row, nullptr);
    popups.clear();
    row->ShowGlobalRanking();
    row->ShowGuildRanking();
    row->ShowRewards();
    std::vector<std::string> types;
    // The popups are kept in the order they were opened, which ties each of the three calls to its
    // own popup type.
    for (std::size_t i = 0; i < popups.size(); ++i) {
        types.push_back(popups[i].type);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"GuildContestGlobalRankingNotification",
                                               "GuildContestGuildRankingNotification",
                                               "GuildContestRewardsInfoNotification"}));
}

constexpr const char* B = "5f1a2b3c4d5e6f7a8b9c3a02";

// Rows of the history window by contest id: member button shown, member count ("" when hidden).
std::map<std::string, std::pair<bool, std::string>> HistoryRows(platform::SceneObject& root) {
    std::map<std::string, std::pair<bool, std::string>> rows;
    for (auto* row : root.GetComponentsInChildren<GuildContestHistoryViewModel>()) {
        // A row can be there without a contest, and reading its id would then go through a null
        // pointer.
        if (row->Contest() != nullptr) {
            rows[row->Contest()->Id().ToString()] = {
                row->_memberButton->ActiveSelf(),
                row->_memberCountParent->ActiveSelf() ? row->_memberCount->Text() : std::string()};
        }
    }
    return rows;
}

TEST_F(ContestPopupTest, TheHistoryShowsMemberScoresOnlyForScoredContestsAndReopensFromTheCache) {
    Open("Prefabs/UI/Windows/GuildContestHistoryWindow");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getAllPastContests"}));
    EXPECT_TRUE(Shown("Waiting"));
    json scored = Contest(A, kNow - 100);
    // Only contest A gets a score map. B has none, so its row must show neither the member button
    // nor a count.
    scored["score"] = {{"u1", 3}, {"u9", 1}};
    remote.Reply("getAllPastContests", json::array({scored, Contest(B, kNow - 50)}));
    loop.Step(0.02f);
    EXPECT_FALSE(Shown("Waiting"));
    const std::map<std::string, std::pair<bool, std::string>> expected{{A, {true, "2/1"}}, {B, {false, ""}}};
    EXPECT_EQ(HistoryRows(*root), expected);

    // Switching the root off and on reopens the same window. The waiting sign must stay away this
    // time, because no request goes out whose answer could clear it.
    root->SetActive(false);
    Mark();
    now += 299;
    root->SetActive(true);
    loop.Step(0.02f);
    EXPECT_TRUE(Sent().empty()) << "within five minutes the kept list serves";
    EXPECT_FALSE(Shown("Waiting"));
    EXPECT_EQ(HistoryRows(*root), expected);
}

} // namespace
} // namespace mirelon::social::testing
