/*
 * Holds the decisions behind the contest windows as free functions without state: paging, rank
 * looks, member order, reward tiers and participation. Ranks count from 1 while page indexes count
 * from 0, and a tier's MaxRank of 0 means open-ended. Widgets, localised text and number
 * formatting stay outside and come in as arguments or go out as names and keys.
 */
#include "social/guild/contests/GuildContestRules.h"

#include "social/guild/GuildRecords.h"

#include <algorithm>

namespace mirelon::social {

std::int32_t RankingPageStart(std::int32_t rank, std::int32_t n) {
    if (n < 1 || rank < 1) {
        return 1;
    }
    // Integer division drops the position within the block. With n = 10, rank 25 gives 24 / 10 = 2
    // and so 21, while rank 20 still gives 11.
    return (rank - 1) / n * n + 1;
}

std::int32_t RankingPageOf(const std::vector<VOGuildScore>& scores, std::int32_t rank, std::int32_t n) {
    const auto it =
        std::find_if(scores.begin(), scores.end(), [rank](const VOGuildScore& s) { return s.Rank == rank; });
    if (it == scores.end() || n < 1) {
        return 0;
    }
    // Uses the index, not the rank, because the held list may begin later than rank 1: with ranks
    // 21 to 40 held and n = 10, rank 35 has index 14 and is on page 1.
    return static_cast<std::int32_t>(it - scores.begin()) / n;
}

bool HasNextRankingPage(std::size_t held, std::int32_t n, std::int32_t pageIndex) {
    // An exactly full current page also counts: with n = 10 on page 1, 20 held entries give true
    // and 19 give false. The signed 64-bit casts let the difference go below zero instead of
    // wrapping.
    return static_cast<std::int64_t>(held) - static_cast<std::int64_t>(n) * (pageIndex + 1) >= 0;
}

bool HasPreviousRankingPage(std::int32_t pageIndex, const std::vector<VOGuildScore>* scores) {
    if (pageIndex > 0) {
        return true;
    }
    if (scores == nullptr || scores->empty()) {
        return false;
    }
    // On page 0 the list itself may start further down, for example at rank 21 after a jump, and
    // then earlier ranks can still be fetched.
    return scores->front().Rank != 1;
}

std::int32_t RankOfGuild(const std::vector<VOGuildScore>& scores, const std::string& guildId) {
    const auto it = std::find_if(scores.begin(), scores.end(),
                                 [&](const VOGuildScore& s) { return s.GuildId == guildId; });
    return it != scores.end() ? it->Rank : -1;
}

RankLook RankLookOf(std::int32_t rank) {
    switch (rank) {
    case 1:
        return {"icon_medal_first", TEXT_COLOR_RANK1};
    case 2:
        return {"icon_medal_second", TEXT_COLOR_RANK2};
    case 3:
        return {"icon_medal_third", TEXT_COLOR_RANK3};
    default:
        // Rank 4 gets TEXT_COLOR_01 and rank 5 TEXT_COLOR_02, so neighbouring rows differ.
        return {"", rank % 2 == 0 ? TEXT_COLOR_01 : TEXT_COLOR_02};
    }
}

std::vector<GuildContestGuildRank>
RankMembers(const std::optional<GuildContestScores>& scores,
            const std::function<std::optional<std::string>(const std::string&)>& nameOf,
            const std::string& unknownName) {
    std::vector<GuildContestGuildRank> ranks;
    if (!scores) {
        return ranks;
    }
    for (const auto& [userId, score] : *scores) {
        ranks.push_back({userId, "", score, 0});
    }
    std::stable_sort(
        ranks.begin(), ranks.end(),
        [](const GuildContestGuildRank& a, const GuildContestGuildRank& b) { return a.Score > b.Score; });
    // Ranks and names are filled in only after sorting, as the rank is the position. Scores a 30,
    // b 50, c 30 become b 1, a 2, c 3.
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        ranks[i].Rank = static_cast<std::int32_t>(i) + 1;
        ranks[i].Username = nameOf(ranks[i].UserId).value_or(unknownName);
    }
    return ranks;
}

bool IsTierHighlighted(const GuildContestRewardInfo& tier, std::int32_t rank) {
    // The last comparison makes the upper end inclusive: a tier from 4 to 10 holds 10 as well as
    // 4. With MaxRank 0, every rank from MinRank on matches.
    return (tier.MinRank <= rank && (rank < tier.MaxRank || tier.MaxRank == 0)) || rank == tier.MaxRank;
}

std::string TierRankText(const GuildContestRewardInfo& tier, const std::string& placeText,
                         const std::function<std::string(std::int64_t)>& number) {
    std::string text = placeText + " ";
    // A range such as 4 to 10 goes on a second line as "4-10". Otherwise one number follows: 1 to
    // 1 gives 1, an open tier from 11 gives 11, and 0 to 3 gives 3.
    if (tier.MinRank < tier.MaxRank && tier.MinRank > 0) {
        return text + "\n" + number(tier.MinRank) + "-" + number(tier.MaxRank);
    }
    return text + number(tier.MaxRank == 0 && tier.MinRank >= 1 ? tier.MinRank : tier.MaxRank);
}

std::string TierMedal(const GuildContestRewardInfo& tier) {
    switch (tier.MinRank) {
    case 0:
    case 1:
        return "icon_medal_first";
    case 2:
        return "icon_medal_second";
    case 3:
        return "icon_medal_third";
    default:
        return "";
    }
}

std::int32_t TierParts(std::int32_t requiredAmount, std::int32_t partsPercent) {
    // Multiplies in 64 bits, since 30,000,000 * 100 would overflow 32. The division rounds down
    // for positive amounts: 25 parts at 30 percent give 7.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(requiredAmount) * partsPercent / 100);
}

std::vector<GuildContestRewardInfo> SortedTiers(const VOGuildContestTemplate& contestTemplate) {
    std::vector<GuildContestRewardInfo> tiers = contestTemplate.RewardInfos;
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const GuildContestRewardInfo& a, const GuildContestRewardInfo& b) {
                         return a.MinRank < b.MinRank;
                     });
    return tiers;
}

std::optional<std::int32_t> RewardPoints(const VOGuildContestTemplate& contestTemplate, std::int32_t rank) {
    if (contestTemplate.RewardInfos.empty()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> points;
    for (const GuildContestRewardInfo& tier : SortedTiers(contestTemplate)) {
        if (tier.MinRank <= rank && (rank <= tier.MaxRank || tier.MaxRank == 0)) {
            // No break here, so the last matching tier wins. If 1 to 10 pays 100 and 5 to 10 pays
            // 60, rank 7 gets 60.
            points = tier.GuildXp;
        }
    }
    if (points) {
        return points;
    }
    const GuildContestRewardInfo* widest = &contestTemplate.RewardInfos.front();
    for (const GuildContestRewardInfo& tier : contestTemplate.RewardInfos) {
        // For a rank beyond all tiers. The strict comparison keeps the earlier tier in template
        // order when two share the highest MaxRank.
        if (tier.MaxRank > widest->MaxRank) {
            widest = &tier;
        }
    }
    return widest->GuildXp;
}

bool MayParticipate(const IGuildMember* ownMember) {
    // Every role other than Member passes, so a role added to the enum would be allowed to enter
    // unless excluded here.
    return ownMember != nullptr && ownMember->Role() != GuildMemberRole::Member;
}

ParticipationRowLook ParticipationRowLookOf(const IGuildContest& contest, const IGuildContest* activeContest,
                                            bool permission) {
    // Compares ids, not pointers, so two objects read for the same contest still match.
    const bool isActive = activeContest != nullptr && activeContest->Id() == contest.Id();
    ParticipationRowLook look;
    // Depends on the permission alone; a row greyed because another contest is active keeps this
    // flag.
    look.showParticipate = permission;
    look.grey = activeContest != nullptr && !isActive;
    look.background = activeContest == nullptr || isActive ? "content_bg_message_active" : "content_bg";
    look.participating = isActive;
    return look;
}

std::string ParticipationInfoText(bool participateEnabled, const IGuildContest* activeContest) {
    // The enabled case comes first, so an active contest matters only once participation is
    // disabled. Disabled without an active contest is put down to the member's role.
    if (participateEnabled) {
        return "popup_guild_contest_participation_text";
    }
    return activeContest != nullptr ? "contest_already_participating_text"
                                    : "contest_participate_blocked_for_members";
}

} // namespace mirelon::social
