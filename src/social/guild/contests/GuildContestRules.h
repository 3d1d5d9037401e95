#pragma once

#include "social/guild/GuildRecords.h"
#include "social/guild/contests/GuildContestRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class IGuildMember;

// The decisions of the contest windows and popups, apart from their widgets.

// Ranking pages are blocks of n ranks from rank 1 on: the first rank of the block holding `rank`.
std::int32_t RankingPageStart(std::int32_t rank, std::int32_t n);
// The page showing the entry of that rank (its index in the list, divided by n); the first page
// when no entry has it.
std::int32_t RankingPageOf(const std::vector<VOGuildScore>& scores, std::int32_t rank, std::int32_t n);
// A next page while the held entries reach past the current page.
bool HasNextRankingPage(std::size_t held, std::int32_t n, std::int32_t pageIndex);
// A previous page when the list is past its first page or does not start at rank 1.
bool HasPreviousRankingPage(std::int32_t pageIndex, const std::vector<VOGuildScore>* scores);
// The rank of the guild in the list, -1 when it is not in it.
std::int32_t RankOfGuild(const std::vector<VOGuildScore>& scores, const std::string& guildId);

// Rank colours of the guild and member rows (red, green, blue, alpha as bytes).
using RankColor = std::array<std::uint8_t, 4>;
inline constexpr RankColor TEXT_COLOR_01{255, 232, 190, 255};
inline constexpr RankColor TEXT_COLOR_02{255, 245, 227, 255};
inline constexpr RankColor TEXT_COLOR_RANK1{255, 216, 121, 255};
inline constexpr RankColor TEXT_COLOR_RANK2{232, 232, 232, 255};
inline constexpr RankColor TEXT_COLOR_RANK3{255, 200, 146, 255};
// A row's look by its rank: the medal of the first three (empty otherwise) and the background.
struct RankLook {
    std::string medal;
    RankColor color;
};
RankLook RankLookOf(std::int32_t rank);

// One row of the member ranking.
struct GuildContestGuildRank {
    std::string UserId;
    std::string Username;
    std::int32_t Score = 0;
    std::int32_t Rank = 0;
    bool operator==(const GuildContestGuildRank&) const = default;
};
// The members' scores, highest first (equal scores keep the map's order and get ranks in turn);
// names come from `nameOf`, which answers none for someone no longer in the guild.
std::vector<GuildContestGuildRank>
RankMembers(const std::optional<GuildContestScores>& scores,
            const std::function<std::optional<std::string>(const std::string&)>& nameOf,
            const std::string& unknownName);

// Reward tiers: whether the tier holds the rank (a MaxRank of 0 has no upper end), its rank text
// after the localised "rank_place_text", its medal and the reward parts it pays.
bool IsTierHighlighted(const GuildContestRewardInfo& tier, std::int32_t rank);
std::string TierRankText(const GuildContestRewardInfo& tier, const std::string& placeText,
                         const std::function<std::string(std::int64_t)>& number);
std::string TierMedal(const GuildContestRewardInfo& tier);
std::int32_t TierParts(std::int32_t requiredAmount, std::int32_t partsPercent);
// The tiers sorted by MinRank, lowest first.
std::vector<GuildContestRewardInfo> SortedTiers(const VOGuildContestTemplate& contestTemplate);
// The guild points a reward at that rank brings: the XP of the last tier that holds it, else of the
// tier with the highest MaxRank; none without tiers.
std::optional<std::int32_t> RewardPoints(const VOGuildContestTemplate& contestTemplate, std::int32_t rank);

// Entering a contest is for the Lead and CoLeads.
bool MayParticipate(const IGuildMember* ownMember);
// A row of the participation window, for the contest against the guild's active contest.
struct ParticipationRowLook {
    bool showParticipate = false;
    bool grey = false;
    std::string background;
    bool participating = false;
};
ParticipationRowLook ParticipationRowLookOf(const IGuildContest& contest, const IGuildContest* activeContest,
                                            bool permission);
// The participation popup's info text key.
std::string ParticipationInfoText(bool participateEnabled, const IGuildContest* activeContest);

} // namespace mirelon::social
