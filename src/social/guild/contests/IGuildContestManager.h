#pragma once

#include "social/guild/GuildHelpers.h"
#include "social/guild/contests/GuildContestRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The guild contests: the guild's current contests, those open for participation and the past
// ones, the contest rankings, participation, donations and the contest rewards. Every answer comes
// as a bus message: at once from a cache that is still good, else when the server has answered.
class IGuildContestManager : public virtual IGuildHelperManager {
public:
    virtual void RefreshCurrentContest(bool force) = 0;
    virtual void ShowWindow() = 0;
    virtual void ParticipateInContest(const std::string& contestId) = 0;
    virtual void RefreshAllActiveContests() = 0;
    virtual void ShowOverviewWindow() = 0;
    virtual void FetchRankingPageForUserGuild(const std::string& contestId, std::int32_t numOfEntriesToFetch,
                                              bool forceRefresh) = 0;
    virtual void GetGlobalRankingForContest(const std::string& contestId, std::int32_t startRank,
                                            std::int32_t numOfEntriesToFetch) = 0;
    virtual void GetPastContests() = 0;
    virtual const std::vector<VOGuildContestTemplate>& GetTemplates() const = 0;
    virtual const std::optional<std::int64_t>& LastRewardsUpdate() const = 0;
    virtual const std::optional<std::int64_t>& LastCurrentContestUpdate() const = 0;
    // Empty until the guild's contests have arrived.
    virtual const GuildContestList& ActiveGuildContests() const = 0;
};

} // namespace mirelon::social
