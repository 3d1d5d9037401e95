/*
 * Checks the contest rules as plain functions, without a guild manager or scene: paging through a
 * ranking, medals and colours, member ranks, reward tiers and who may enter a contest. Ranks, Tier
 * and ContestWithId build the smallest inputs the rules need. Tables of cases run in loops, and
 * most stream their input into the failure message so that the failing row can be told.
 */
#include "social/guild/contests/GuildContestRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

// Both ends are included: Ranks(21, 40) gives twenty scores, g21 to g40. A `last` below `first`
// gives an empty list.
std::vector<VOGuildScore> Ranks(std::int32_t first, std::int32_t last) {
    std::vector<VOGuildScore> scores;
    for (std::int32_t rank = first; rank <= last; ++rank) {
        VOGuildScore score;
        score.GuildId = kernel::MongoId("g" + std::to_string(rank));
        score.Rank = rank;
        scores.push_back(score);
    }
    return scores;
}

// A `max` of 0 stands for a tier without an upper end.
GuildContestRewardInfo Tier(std::int32_t min, std::int32_t max, std::int32_t xp = 0) {
    GuildContestRewardInfo tier;
    tier.MinRank = min;
    tier.MaxRank = max;
    tier.GuildXp = xp;
    return tier;
}

TEST(GuildContestRankingPagesTest, TheOwnRankJumpsToTheFirstRankOfItsBlock) {
    struct Case {
        std::int32_t rank, first;
    };
    // Blocks of ten begin at rank 1, so 31 to 40 share the start 31: 40 is the last of its block
    // and 41 opens the next.
    for (const Case& c : {Case{37, 31}, Case{40, 31}, Case{41, 41}, Case{1, 1}, Case{10, 1}}) {
        EXPECT_EQ(RankingPageStart(c.rank, 10), c.first) << c.rank;
    }
    // Held ranks 21 to 40: rank 37 sits on the second page of the list.
    EXPECT_EQ(RankingPageOf(Ranks(21, 40), 37, 10), 1);
    EXPECT_EQ(RankingPageOf(Ranks(21, 40), 99, 10), 0) << "a missing rank shows the first page";
}

TEST(GuildContestRankingPagesTest, NextAndPreviousPages) {
    // Arguments are scores held, page size and page index from 0. A page has a next one once it is
    // full: page 0 needs 10 scores, page 1 needs 20, so 19 is one short.
    EXPECT_FALSE(HasNextRankingPage(9, 10, 0)) << "fewer than n held";
    EXPECT_TRUE(HasNextRankingPage(10, 10, 0)) << "exactly n held";
    EXPECT_FALSE(HasNextRankingPage(19, 10, 1));

    const auto fromOne = Ranks(1, 10);
    // A held list may begin below the top. Starting at rank 31, even its page 0 has earlier ranks
    // before it, while a list from rank 1 has none until page 1.
    const auto fromThirtyOne = Ranks(31, 40);
    EXPECT_FALSE(HasPreviousRankingPage(0, &fromOne));
    EXPECT_TRUE(HasPreviousRankingPage(0, &fromThirtyOne));
    EXPECT_TRUE(HasPreviousRankingPage(1, &fromOne));
    EXPECT_FALSE(HasPreviousRankingPage(0, nullptr));
    // An empty list has no first rank to look at and must give the same answer as a missing one.
    const std::vector<VOGuildScore> none;
    EXPECT_FALSE(HasPreviousRankingPage(0, &none));

    EXPECT_EQ(RankOfGuild(fromOne, "g4"), 4);
    // Ids match as a whole, so "g44" is not taken for "g4"; -1 means the guild is not in the list.
    EXPECT_EQ(RankOfGuild(fromOne, "g44"), -1);
}

TEST(GuildContestRowsTest, MedalsForTheFirstThreeThenColoursByParity) {
    struct Case {
        std::int32_t rank;
        const char* medal;
        RankColor color;
    };
    // From rank 4 on there is no medal, and even and odd ranks take turns with two colours.
    const Case cases[] = {{1, "icon_medal_first", TEXT_COLOR_RANK1},
                          {2, "icon_medal_second", TEXT_COLOR_RANK2},
                          {3, "icon_medal_third", TEXT_COLOR_RANK3},
                          {4, "", TEXT_COLOR_01},
                          {5, "", TEXT_COLOR_02}};
    for (const Case& c : cases) {
        const RankLook look = RankLookOf(c.rank);
        EXPECT_EQ(look.medal, c.medal) << c.rank;
        EXPECT_EQ(look.color, c.color) << c.rank;
    }
}

TEST(GuildContestRowsTest, MembersRankByScoreAndFormerMembersAreUnknown) {
    // u1 and u3 tie at 5 behind u2 with 9. The tie keeps the order listed here, giving ranks 2 and
    // 3, and u3 has no name, as for someone who has left.
    const GuildContestScores scores{{"u1", 5}, {"u2", 9}, {"u3", 5}};
    const auto ranks = RankMembers(
        scores,
        [](const std::string& id) {
            return id == "u3" ? std::nullopt : std::optional<std::string>("N" + id);
        },
        "unknown_user");
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0].UserId, "u2");
    EXPECT_EQ(ranks[1].UserId, "u1");
    EXPECT_EQ(ranks[1].Rank, 2);
    EXPECT_EQ(ranks[2].Rank, 3) << "equal scores get different ranks";
    EXPECT_EQ(ranks[2].Username, "unknown_user");
    // Without scores there is no name to look up, so a null lookup is acceptable.
    EXPECT_TRUE(RankMembers(std::nullopt, nullptr, "").empty());
}

TEST(GuildContestTiersTest, TheTierHoldingTheRankIsHighlighted) {
    // Bounds are inclusive and the last tier is open, so rank 50 falls in it. Rank -1, the answer
    // for a guild not in the ranking, must light up no tier.
    const std::vector<GuildContestRewardInfo> tiers{Tier(1, 1), Tier(2, 3), Tier(4, 10), Tier(11, 0)};
    struct Case {
        std::int32_t rank;
        std::vector<bool> highlighted;
    };
    const Case cases[] = {{1, {true, false, false, false}},  {2, {false, true, false, false}},
                          {3, {false, true, false, false}},  {10, {false, false, true, false}},
                          {50, {false, false, false, true}}, {-1, {false, false, false, false}}};
    for (const Case& c : cases) {
        std::vector<bool> got;
        for (const auto& tier : tiers) {
            got.push_back(IsTierHighlighted(tier, c.rank));
        }
        EXPECT_EQ(got, c.highlighted) << "rank " << c.rank;
    }
}

TEST(GuildContestTiersTest, RankTextMedalAndParts) {
    // The mark shows that ranks in the text went through the caller's number format.
    const auto number = [](std::int64_t n) { return "#" + std::to_string(n); };
    struct Case {
        GuildContestRewardInfo tier;
        const char* text;
        const char* medal;
    };
    // A range is written on a second line; a tier of one rank, or an open one, shows just its
    // first rank. The medal follows MinRank, so 2 to 3 gets the second medal.
    const Case cases[] = {{Tier(4, 10), "Place \n#4-#10", ""},
                          {Tier(11, 0), "Place #11", ""},
                          {Tier(1, 1), "Place #1", "icon_medal_first"},
                          {Tier(2, 3), "Place \n#2-#3", "icon_medal_second"},
                          {Tier(3, 3), "Place #3", "icon_medal_third"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TierRankText(c.tier, "Place", number), c.text);
        EXPECT_EQ(TierMedal(c.tier), c.medal);
    }
    // 15 percent of 30 is 4.5.
    EXPECT_EQ(TierParts(30, 15), 4) << "4.5 parts, the fraction dropped";
    EXPECT_EQ(TierParts(30, 0), 0);
}

TEST(GuildContestTiersTest, RewardPointsByTier) {
    VOGuildContestTemplate contestTemplate;
    // Listed out of order, so the lookup cannot rely on position. For rank 0, which is in no tier,
    // MaxRank is compared as a plain number: 5 beats 1 and the open tier's 0, hence 300 and not
    // 100.
    contestTemplate.RewardInfos = {Tier(6, 0, 100), Tier(1, 1, 500), Tier(2, 5, 300)};
    EXPECT_EQ(RewardPoints(contestTemplate, 5), 300);
    EXPECT_EQ(RewardPoints(contestTemplate, 1), 500);
    EXPECT_EQ(RewardPoints(contestTemplate, 60), 100);
    EXPECT_EQ(RewardPoints(contestTemplate, 0), 300) << "below every tier: the one with the highest MaxRank";
    // A template without tiers gives no value, which differs from 0 points.
    EXPECT_EQ(RewardPoints(VOGuildContestTemplate{}, 1), std::nullopt);
}

AnimalContest ContestWithId(const char* id) {
    AnimalContest contest;
    contest.Id(kernel::MongoId(id));
    return contest;
}

TEST(GuildContestParticipationTest, OnlyLeadsMayEnterAndOtherContestsAreGreyedOnceOneRuns) {
    struct RoleCase {
        GuildMemberRole role;
        bool may;
    };
    for (const RoleCase& c :
         {RoleCase{GuildMemberRole::Member, false}, RoleCase{GuildMemberRole::CoLead, true},
          RoleCase{GuildMemberRole::Lead, true}}) {
        VOGuildMember member;
        member.Role(c.role);
        EXPECT_EQ(MayParticipate(&member), c.may) << GuildMemberRoleName(c.role);
    }
    // A player without a member record may not enter.
    EXPECT_FALSE(MayParticipate(nullptr));

    const AnimalContest a = ContestWithId("a");
    const AnimalContest b = ContestWithId("b");
    // Arguments are the row's contest, the guild's running contest or null, and whether
    // participating is allowed.
    const ParticipationRowLook free = ParticipationRowLookOf(b, nullptr, true);
    EXPECT_TRUE(free.showParticipate);
    EXPECT_FALSE(free.grey);
    EXPECT_EQ(free.background, "content_bg_message_active");
    EXPECT_FALSE(free.participating);

    const ParticipationRowLook activeRow = ParticipationRowLookOf(a, &a, false);
    EXPECT_FALSE(activeRow.showParticipate);
    EXPECT_FALSE(activeRow.grey);
    EXPECT_EQ(activeRow.background, "content_bg_message_active");
    EXPECT_TRUE(activeRow.participating);

    // Grey needs a running contest other than the row's own; the running one keeps the active
    // background.
    const ParticipationRowLook otherRow = ParticipationRowLookOf(b, &a, false);
    EXPECT_TRUE(otherRow.grey);
    EXPECT_EQ(otherRow.background, "content_bg");
    EXPECT_FALSE(otherRow.participating);

    // When entering is not allowed, a running contest decides between the two explanations: with
    // one the guild is already taking part, without one the player's role is the obstacle.
    EXPECT_EQ(ParticipationInfoText(true, nullptr), "popup_guild_contest_participation_text");
    EXPECT_EQ(ParticipationInfoText(false, &a), "contest_already_participating_text");
    EXPECT_EQ(ParticipationInfoText(false, nullptr), "contest_participate_blocked_for_members");
}

} // namespace
} // namespace mirelon::social
