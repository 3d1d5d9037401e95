#pragma once

#include "platform/core/Subscription.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildHelpers.h"
// RankingPageStart: the contests and the global ranking share one page arithmetic.
#include "social/guild/contests/GuildContestRules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::social {

class GuildManager;

// Fetches pages of the global guild ranking and keeps every entry received, merged by rank, until
// it is de-initialised. A page whose first and last ranks are held is answered from the kept list.
class GuildRankingManager : public IGuildRankingManager {
public:
    explicit GuildRankingManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse&) override {}

    const std::vector<VOGuildRank>& GlobalRanking() const override { return _globalRanking; }
    void GetGlobalRankingPage(std::int32_t startRank, std::int32_t numEntries) override;
    void GetGlobalRankingPageForUsersGuild(std::int32_t numEntries) override;

private:
    bool HoldsRank(std::int32_t rank) const;
    void OnPage(const std::optional<std::vector<VOGuildRank>>& page);
    void OnFailed(const server::WebError& error);
    void Publish(bool cachedData);

    GuildManager& _manager;
    std::vector<VOGuildRank> _globalRanking;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace mirelon::social
