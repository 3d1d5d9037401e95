#pragma once

#include "platform/core/Subscription.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/GuildStamp.h"
#include "social/guild/IGuildHistory.h"
#include "social/guild/contests/GuildContestServices.h"
#include "social/guild/contests/IGuildContestManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class GuildManager;

// The guild contests. No timer: the three contest stamps of each "guild_news" block, short-lived
// caches and the views' requests keep the lists fresh. The current and open lists are reused until
// one of their contests has ended, the past list for five minutes, a ranking until its ValidUntil.
class GuildContestManager : public IGuildContestManager, public IEntryDataProvider {
public:
    static constexpr const char* PP_LAST_SPECIFIC_UPDATE = "contests_last_specific_update";
    static constexpr const char* PP_LAST_ALL_UPDATE = "contests_last_all_update";
    static constexpr const char* PP_LAST_REWARDS_UPDATE = "contests_last_rewards_update";
    static constexpr std::int64_t secondsUntilNewContest = 300;

    GuildContestManager(GuildManager& manager, GuildContestServices services);
    ~GuildContestManager() override;

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    void RefreshCurrentContest(bool force) override;
    void ShowWindow() override;
    void ParticipateInContest(const std::string& contestId) override;
    void RefreshAllActiveContests() override;
    void ShowOverviewWindow() override;
    void FetchRankingPageForUserGuild(const std::string& contestId, std::int32_t numOfEntriesToFetch,
                                      bool forceRefresh) override;
    void GetGlobalRankingForContest(const std::string& contestId, std::int32_t startRank,
                                    std::int32_t numOfEntriesToFetch) override;
    void GetPastContests() override;
    const std::vector<VOGuildContestTemplate>& GetTemplates() const override { return _templates; }
    const std::optional<std::int64_t>& LastRewardsUpdate() const override { return _lastRewardsUpdate; }
    const std::optional<std::int64_t>& LastCurrentContestUpdate() const override {
        return _lastSpecificUpdate.Kept();
    }
    const GuildContestList& ActiveGuildContests() const override;

    // IEntryDataProvider: the contest entries of the guild history.
    std::string Category() const override { return "contest"; }
    std::vector<std::string> SubTypes() const override { return {"donation", "reward"}; }
    nlohmann::json PreprocessEntryData(const std::string& subType, const nlohmann::json& data) const override;

    // The template of that id; null when the templates hold none.
    const VOGuildContestTemplate* GetTemplate(const std::string& templateId) const;
    // The cached ranking of a contest, null when none is cached.
    const GuildScoreResponse* CachedRanking(const std::string& contestId) const;

    GuildManager& Manager() { return _manager; }
    std::int64_t Now() const;
    server::IProductManager* Products() const;
    server::IActionFactory* Actions() const;
    park::IWarehouseReturns* Returns() const;
    features::IPurchaseWarehouse* Purchases() const;

private:
    void OnCurrentContests(const std::vector<nlohmann::json>& records);
    void OnAllContests(const std::vector<nlohmann::json>& records);
    void OnPastContests(const std::vector<nlohmann::json>& records);
    void OnParticipated(const std::string& answer);
    void OnRanking(const GuildScoreResponse& answer);
    void OnPendingRewards(const std::vector<VOGuildContestReward>& rewards);
    void PublishRanking(const GuildScoreResponse& ranking);
    bool Ended(const GuildContestList& contests) const;
    bool Valid(const GuildScoreResponse& ranking) const;
    GuildScoreResponse* FindRanking(const std::string& contestId);
    std::string GuildId() const;
    void StoreRewardsStamp();
    void RegisterWithHistory();

    GuildManager& _manager;
    GuildContestServices _services;
    bool _registeredWithHistory = false;
    std::vector<VOGuildContestTemplate> _templates;
    std::optional<GuildContestList> _activeContests;
    std::optional<GuildContestList> _allContests;
    std::optional<GuildContestList> _pastContests;
    std::optional<std::int64_t> _lastPastContestUpdate;
    GuildStamp _lastSpecificUpdate;
    GuildStamp _lastAllUpdate;
    // Written to the store only once the pending rewards have been handled.
    std::optional<std::int64_t> _lastRewardsUpdate;
    std::vector<GuildScoreResponse> _globalRankings;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace mirelon::social
