/*
 * Keeps the guild's contest data and decides when it must be fetched again. Requests are served
 * from a cached list or ranking while it is fresh; otherwise they go to the GuildService, whose
 * answers come back through the subscriptions made in Initialize, refill the cache and are
 * published on the bus. Views therefore hear the same message either way and must subscribe before
 * they ask. Guild news carries update stamps that trigger fetches past the caches. Pending rewards
 * are redeemed as soon as they arrive, and their stamp is stored only after that.
 */
#include "social/guild/contests/GuildContestManager.h"

#include "content/localisation/Loca.h"
#include "features/products/BuyItemCommand.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestMessages.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {
namespace {

// Has static lifetime, so ActiveGuildContests can return a reference to it and messages can use it
// when there is no list.
const GuildContestList NoContests;

} // namespace

GuildContestManager::GuildContestManager(GuildManager& manager, GuildContestServices services)
    : _manager(manager), _services(services), _lastSpecificUpdate(PP_LAST_SPECIFIC_UPDATE, manager.Store()),
      _lastAllUpdate(PP_LAST_ALL_UPDATE, manager.Store()) {
    RegisterWithHistory();
}

// The history may come up after the guild manager builds its helpers.
void GuildContestManager::RegisterWithHistory() {
    // Called from the constructor and again from Initialize; the flag keeps this provider from
    // being registered twice.
    if (_registeredWithHistory) {
        return;
    }
    if (IGuildHistory* history = _manager.History().Get()) {
        history->RegisterEntryDataProvider(*this);
        _registeredWithHistory = true;
    }
}

GuildContestManager::~GuildContestManager() = default;

// The fallback clock is created once, on the first call that finds no clock service, so time
// checks work without one.
std::int64_t GuildContestManager::Now() const {
    const kernel::DateUtils* clock = _services.clock.Get();
    if (clock == nullptr) {
        static const kernel::DateUtils systemClock;
        clock = &systemClock;
    }
    return kernel::EpochTime::NOW(*clock).ToLong();
}

// This and the next three getters look the service up at each call and return what they find, so
// callers have to expect null, as ExecutePaidCommand does.
server::IProductManager* GuildContestManager::Products() const {
    return _services.products.Get();
}

server::IActionFactory* GuildContestManager::Actions() const {
    return _services.actions.Get();
}

park::IWarehouseReturns* GuildContestManager::Returns() const {
    return _services.returns.Get();
}

features::IPurchaseWarehouse* GuildContestManager::Purchases() const {
    return _services.purchases.Get();
}

// An empty string stands for a player in no guild; the refresh and ranking methods test for it.
std::string GuildContestManager::GuildId() const {
    const IGuild* guild = _manager.Guild();
    return guild != nullptr ? guild->Id().ToString() : std::string();
}

void GuildContestManager::Initialize(const GetGuildTemplatesResponse& templates) {
    RegisterWithHistory();
    _templates = templates.ContestTemplates;
    // Old subscriptions go before new ones are added; otherwise a repeated Initialize would have
    // each answer handled twice.
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    _subscriptions.push_back(service.getCurrentContests.OnComplete(
        [this](const std::vector<nlohmann::json>& r) { OnCurrentContests(r); }));
    _subscriptions.push_back(service.getAllActiveContests.OnComplete(
        [this](const std::vector<nlohmann::json>& r) { OnAllContests(r); }));
    _subscriptions.push_back(service.getAllPastContests.OnComplete(
        [this](const std::vector<nlohmann::json>& r) { OnPastContests(r); }));
    _subscriptions.push_back(service.participateInContest.OnComplete(
        [this](const std::string& answer) { OnParticipated(answer); }));
    _subscriptions.push_back(
        service.getGlobalRankingForContest.OnComplete([this](const GuildScoreResponse& r) { OnRanking(r); }));
    _subscriptions.push_back(service.getRankingPageForUsersGuild.OnComplete(
        [this](const GuildScoreResponse& r) { OnRanking(r); }));
    _subscriptions.push_back(service.getPendingContestRewards.OnComplete(
        [this](const std::vector<VOGuildContestReward>& rewards) { OnPendingRewards(rewards); }));
    // Nothing is cached or stamped from a failed call; waiting views hear of the failure.
    const auto failed = [this](const char* method) {
        return [this, method](const server::WebError& error) {
            platform::EngineLog::Error("Service error in GuildContestManager: " + error.message);
            _manager.Bus().Publish(GuildRequestFailedMessage(_manager.Sender(), method, error.message));
        };
    };
    _subscriptions.push_back(service.getCurrentContests.OnError(failed("getCurrentContests")));
    _subscriptions.push_back(service.getAllActiveContests.OnError(failed("getAllActiveContests")));
    _subscriptions.push_back(service.getAllPastContests.OnError(failed("getAllPastContests")));
    _subscriptions.push_back(service.participateInContest.OnError(failed("participateInContest")));
    _subscriptions.push_back(
        service.getGlobalRankingForContest.OnError(failed("getGlobalRankingForContest")));
    _subscriptions.push_back(
        service.getRankingPageForUsersGuild.OnError(failed("getRankingPageForUsersGuild")));
    _subscriptions.push_back(service.getPendingContestRewards.OnError(failed("getPendingContestRewards")));
    _lastSpecificUpdate.Load();
    _lastAllUpdate.Load();
    const platform::IKeyValueStore* store = _manager.Store().Get();
    // With nothing stored the stamp stays unset, and the first news that carries a rewards stamp
    // then leads to a fetch.
    _lastRewardsUpdate = store != nullptr && store->Has(PP_LAST_REWARDS_UPDATE)
                             ? GuildStamp::Parse(store->GetString(PP_LAST_REWARDS_UPDATE))
                             : std::nullopt;
}

// Resetting the lists, not just emptying them, matters: an empty cached list counts as a known
// answer and would be published, while an unset one makes the next request go to the server.
void GuildContestManager::DeInitialize() {
    _subscriptions.clear();
    for (auto* list : {&_activeContests, &_allContests, &_pastContests}) {
        if (*list) {
            (*list)->clear();
        }
        list->reset();
    }
}

void GuildContestManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    if (_lastSpecificUpdate.Offer(news.last_guild_contest_update)) {
        // Forced, because news of a change means the cached list is outdated even if none of its
        // contests has ended.
        RefreshCurrentContest(true);
    }
    if (_lastAllUpdate.Offer(news.last_all_contest_update)) {
        _manager.Service().GetAllActiveContests();
    }
    const auto& rewards = news.last_contest_rewards_update;
    // Only a strictly newer stamp counts: with 100 remembered, news of 100 does nothing and 150
    // fetches the rewards.
    if (rewards && (!_lastRewardsUpdate || *_lastRewardsUpdate < rewards->ToLong())) {
        // Moved forward in memory right away, so repeated news does not ask again while the answer
        // is under way. The stored copy follows in OnPendingRewards; if the session ends before
        // that, the next Initialize reads the older stamp and news can ask once more.
        _lastRewardsUpdate = rewards->ToLong();
        _manager.Service().GetPendingContestRewards();
    }
}

// One ended contest makes the whole list outdated. A contest without an end date never ends, one
// ending exactly now is still running, and an empty list is not outdated.
bool GuildContestManager::Ended(const GuildContestList& contests) const {
    const std::int64_t now = Now();
    return std::any_of(contests.begin(), contests.end(),
                       [now](const std::shared_ptr<IGuildContest>& contest) {
                           return contest->EndData() && contest->EndData()->ToLong() < now;
                       });
}

void GuildContestManager::RefreshCurrentContest(bool force) {
    // An empty cached list is served as well, so a guild without a contest does not cause a
    // request each time a view asks.
    if (!force && _activeContests && !Ended(*_activeContests)) {
        _manager.Bus().Publish(GuildContestReceivedMessage(_manager.Sender(), *_activeContests));
        return;
    }
    const std::string guildId = GuildId();
    if (guildId.empty()) {
        // A player in no guild has no current contest; asking the server would only be refused.
        _manager.Bus().Publish(GuildContestReceivedMessage(_manager.Sender(), NoContests));
        return;
    }
    _manager.Service().GetCurrentContests(guildId);
}

// Replaces the whole list, so a contest the server no longer sends disappears with it.
void GuildContestManager::OnCurrentContests(const std::vector<nlohmann::json>& records) {
    _activeContests = ReadGuildContests(records);
    _manager.Bus().Publish(GuildContestReceivedMessage(_manager.Sender(), *_activeContests));
}

// Follows the rule of RefreshCurrentContest without a force option, since news calls the service
// directly, and without a guild id, as the request takes none.
void GuildContestManager::RefreshAllActiveContests() {
    if (_allContests && !Ended(*_allContests)) {
        _manager.Bus().Publish(GuildContestForParticipationReceivedMessage(_manager.Sender(), *_allContests));
        return;
    }
    _manager.Service().GetAllActiveContests();
}

void GuildContestManager::OnAllContests(const std::vector<nlohmann::json>& records) {
    _allContests = ReadGuildContests(records);
    _manager.Bus().Publish(GuildContestForParticipationReceivedMessage(_manager.Sender(), *_allContests));
}

void GuildContestManager::GetPastContests() {
    // Despite its name, _lastPastContestUpdate holds the time the cache runs out, not the time it
    // was filled, so the list is fresh while Now() is still below it. Past contests have all
    // ended, which makes the check in Ended useless here.
    if (_pastContests && _lastPastContestUpdate && Now() < *_lastPastContestUpdate) {
        _manager.Bus().Publish(GuildPastContestsReceivedMessage(_manager.Sender(), *_pastContests));
        return;
    }
    _manager.Service().GetAllPastContests();
}

void GuildContestManager::OnPastContests(const std::vector<nlohmann::json>& records) {
    _pastContests = ReadGuildContests(records);
    // Sets that expiry: a list received at time T is served from the cache until T +
    // secondsUntilNewContest.
    _lastPastContestUpdate = Now() + secondsUntilNewContest;
    _manager.Bus().Publish(GuildPastContestsReceivedMessage(_manager.Sender(), *_pastContests));
}

// The reference leads into the cache, so it must not be kept across a refresh or DeInitialize.
const GuildContestList& GuildContestManager::ActiveGuildContests() const {
    return _activeContests ? *_activeContests : NoContests;
}

void GuildContestManager::ParticipateInContest(const std::string& contestId) {
    _manager.Service().ParticipateInContest(contestId);
}

void GuildContestManager::OnParticipated(const std::string& answer) {
    // Any other answer is only logged; the cached contests stay and no window opens.
    if (answer != "success") {
        platform::EngineLog::Info("[Guild] participation answered " + platform::LogExcerpt(answer));
        return;
    }
    // Forced, because the cached list dates from before the guild joined. The window opens without
    // waiting for the answer and gets the contest through the message.
    RefreshCurrentContest(true);
    ShowWindow();
}

// The last moment still counts as valid, and a ranking without ValidUntil is never served from the
// cache.
bool GuildContestManager::Valid(const GuildScoreResponse& ranking) const {
    return ranking.ValidUntil && Now() <= ranking.ValidUntil->ToLong();
}

// Returns a pointer into _globalRankings itself, so OnRanking can change the cached entry through
// it; null when the contest has none.
GuildScoreResponse* GuildContestManager::FindRanking(const std::string& contestId) {
    const auto it = std::find_if(_globalRankings.begin(), _globalRankings.end(),
                                 [&](const GuildScoreResponse& r) { return r.ContestId == contestId; });
    return it != _globalRankings.end() ? &*it : nullptr;
}

const GuildScoreResponse* GuildContestManager::CachedRanking(const std::string& contestId) const {
    // The cast only lets both versions share one search; nothing is changed, and the result is
    // const again.
    return const_cast<GuildContestManager*>(this)->FindRanking(contestId);
}

void GuildContestManager::PublishRanking(const GuildScoreResponse& ranking) {
    _manager.Bus().Publish(GuildContestRankingReceivedMessage(_manager.Sender(), ranking.ContestId,
                                                              ranking.Rankings, ranking.ValidUntil));
}

void GuildContestManager::GetGlobalRankingForContest(const std::string& contestId, std::int32_t startRank,
                                                     std::int32_t numOfEntriesToFetch) {
    if (const GuildScoreResponse* cached = CachedRanking(contestId); cached != nullptr && Valid(*cached)) {
        const auto holds = [cached](std::int32_t rank) {
            return std::any_of(cached->Rankings.begin(), cached->Rankings.end(),
                               [rank](const VOGuildScore& score) { return score.Rank == rank; });
        };
        // Checks the first and last rank asked for: start 11 with 10 entries looks for ranks 11
        // and 20. If the ranking ends at 17, rank 20 is not held and the request goes to the
        // server.
        if (holds(startRank) && holds(startRank + numOfEntriesToFetch - 1)) {
            // Publishes everything cached for the contest, not just the page asked for, so a
            // receiver has to pick out its own ranks.
            PublishRanking(*cached);
            return;
        }
    }
    _manager.Service().GetGlobalRankingForContest(contestId, startRank, numOfEntriesToFetch);
}

void GuildContestManager::FetchRankingPageForUserGuild(const std::string& contestId,
                                                       std::int32_t numOfEntriesToFetch, bool forceRefresh) {
    const std::string guildId = GuildId();
    if (const GuildScoreResponse* cached = CachedRanking(contestId);
        !forceRefresh && cached != nullptr && Valid(*cached) && !guildId.empty()) {
        const bool holdsGuild =
            std::any_of(cached->Rankings.begin(), cached->Rankings.end(),
                        [&](const VOGuildScore& score) { return score.GuildId == guildId; });
        if (holdsGuild) {
            PublishRanking(*cached);
            return;
        }
    }
    _manager.Service().GetRankingPageForUsersGuild(contestId, numOfEntriesToFetch);
}

// Takes the answers of both ranking calls, so the pages around the top and around the player's
// guild collect in one ranking per contest.
void GuildContestManager::OnRanking(const GuildScoreResponse& answer) {
    GuildScoreResponse* cached = FindRanking(answer.ContestId);
    if (cached != nullptr && Valid(*cached)) {
        // A page merges into the cached ranking; the cache keeps its own ValidUntil.
        std::erase_if(cached->Rankings, [&](const VOGuildScore& held) {
            // Ranks that the answer brings replace the held ones: with 1 to 10 cached and 8 to 15
            // sent, 8 to 10 are dropped first and the result runs from 1 to 15. Without this step
            // those ranks would appear twice.
            return std::any_of(answer.Rankings.begin(), answer.Rankings.end(),
                               [&](const VOGuildScore& sent) { return sent.Rank == held.Rank; });
        });
        cached->Rankings.insert(cached->Rankings.end(), answer.Rankings.begin(), answer.Rankings.end());
    } else if (cached != nullptr) {
        *cached = answer;
    } else {
        // The pointer is taken after the insertion, so it refers to the stored copy that is sorted
        // and published below.
        _globalRankings.push_back(answer);
        cached = &_globalRankings.back();
    }
    for (GuildScoreResponse& ranking : _globalRankings) {
        // Appended pages arrive out of order, hence the sort before publishing. It is stable so
        // that guilds sharing a rank keep their order. Only the entries inside each ranking move,
        // so cached still points at the right one.
        std::stable_sort(ranking.Rankings.begin(), ranking.Rankings.end(),
                         [](const VOGuildScore& a, const VOGuildScore& b) { return a.Rank < b.Rank; });
    }
    PublishRanking(*cached);
}

void GuildContestManager::OnPendingRewards(const std::vector<VOGuildContestReward>& rewards) {
    bool redeemedAny = false;
    for (const VOGuildContestReward& reward : rewards) {
        if (reward.Redeemed) {
            // The server already paid this one out; applying it again would grant it twice.
            platform::EngineLog::Info("[Guild] contest reward " + reward.Id.ToString() + " already redeemed");
            continue;
        }
        // Held by a shared_ptr because the command passes itself on as sender of its popup.
        auto command = std::make_shared<RedeemContestRewardCommand>(reward, Actions());
        command->Execute();
        redeemedAny = true;
    }
    // The guild is fetched once after the loop, however many rewards were redeemed, to pick up
    // what they changed.
    if (redeemedAny) {
        _manager.Service().GetGuild();
    }
    // Stored only now, after the rewards were handled, and also when the answer was empty or all
    // were already redeemed, so that later sessions do not ask for the same stamp again.
    StoreRewardsStamp();
}

void GuildContestManager::StoreRewardsStamp() {
    platform::IKeyValueStore* store = _manager.Store().Get();
    // Written as decimal text, which Initialize reads back with GuildStamp::Parse; without a store
    // or a stamp nothing is written.
    if (store != nullptr && _lastRewardsUpdate) {
        store->SetString(PP_LAST_REWARDS_UPDATE, std::to_string(*_lastRewardsUpdate));
    }
}

// The pointer leads into _templates, which Initialize replaces, so it must not be kept beyond
// that. An unknown id gives null.
const VOGuildContestTemplate* GuildContestManager::GetTemplate(const std::string& templateId) const {
    const auto it = std::find_if(_templates.begin(), _templates.end(),
                                 [&](const VOGuildContestTemplate& t) { return t.Id == templateId; });
    return it != _templates.end() ? &*it : nullptr;
}

// Swaps ids for localised names in a copy of the history entry, leaving the original as it was. A
// currency gets a prefix, so "gold" is looked up as "currency_gold", while a product id is itself
// the key. Values that are not text and data that is not an object pass through unchanged.
nlohmann::json GuildContestManager::PreprocessEntryData(const std::string&,
                                                        const nlohmann::json& data) const {
    nlohmann::json prepared = data;
    if (!prepared.is_object()) {
        return prepared;
    }
    if (prepared.contains("currency") && prepared["currency"].is_string()) {
        prepared["currency"] = content::Loca::Get("currency_" + prepared["currency"].get<std::string>());
    }
    if (prepared.contains("product_id") && prepared["product_id"].is_string()) {
        prepared["product_id"] = content::Loca::Get(prepared["product_id"].get<std::string>());
    }
    return prepared;
}

void GuildContestManager::ShowWindow() {
    _manager.OpenWindow("GuildContestWindow");
}

void GuildContestManager::ShowOverviewWindow() {
    _manager.OpenWindow("GuildContestParticipationWindow");
}

} // namespace mirelon::social
