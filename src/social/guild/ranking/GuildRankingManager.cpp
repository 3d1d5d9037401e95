/*
 * Answers requests for ranking pages from a kept list when it can, and otherwise asks the guild
 * service. Service replies come back through the subscriptions made in Initialize, are merged into
 * the list and are then announced on the message bus. Callers get no return value: they wait for
 * the message and read the list, whose order by rank the merge keeps up. The flag in the message
 * tells whether the list was left as it was.
 */
#include "social/guild/ranking/GuildRankingManager.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"

#include <algorithm>

namespace mirelon::social {

GuildRankingManager::GuildRankingManager(GuildManager& manager) : _manager(manager) {}

// The old subscriptions go first, so a repeated call does not pile up handlers. Both requests
// share the same two handlers, because their replies are merged alike.
void GuildRankingManager::Initialize(const GetGuildTemplatesResponse&) {
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    auto page = [this](const std::optional<std::vector<VOGuildRank>>& reply) { OnPage(reply); };
    auto failed = [this](const server::WebError& error) { OnFailed(error); };
    _subscriptions.push_back(service.getGlobalRankingPage.OnComplete(page));
    _subscriptions.push_back(service.getGlobalRankingPage.OnError(failed));
    _subscriptions.push_back(service.getGlobalRankingPageForUsersGuild.OnComplete(page));
    _subscriptions.push_back(service.getGlobalRankingPageForUsersGuild.OnError(failed));
}

void GuildRankingManager::DeInitialize() {
    _subscriptions.clear();
    _globalRanking.clear();
}

bool GuildRankingManager::HoldsRank(std::int32_t rank) const {
    return std::any_of(_globalRanking.begin(), _globalRanking.end(),
                       [rank](const VOGuildRank& entry) { return entry.Rank == rank; });
}

// For start rank 11 and 10 entries it looks for ranks 11 and 20. If the ranking ends at 17, rank
// 20 is not held and the page is asked from the service again.
void GuildRankingManager::GetGlobalRankingPage(std::int32_t startRank, std::int32_t numEntries) {
    // Only the page's two ends are looked at.
    if (HoldsRank(startRank) && HoldsRank(startRank + numEntries - 1)) {
        Publish(true);
        return;
    }
    _manager.Service().GetGlobalRankingPage(startRank, numEntries);
}

// The kept list can answer only if the user has a guild, its entry is held and so is the last rank
// of its page. Otherwise the service has to find the page.
void GuildRankingManager::GetGlobalRankingPageForUsersGuild(std::int32_t numEntries) {
    const IGuild* guild = _manager.Guild();
    if (guild != nullptr) {
        const auto own = std::find_if(_globalRanking.begin(), _globalRanking.end(),
                                      [&](const VOGuildRank& entry) { return entry.Id == guild->Id(); });
        if (own != _globalRanking.end() &&
            HoldsRank(RankingPageStart(own->Rank, numEntries) + numEntries - 1)) {
            Publish(true);
            return;
        }
    }
    _manager.Service().GetGlobalRankingPageForUsersGuild(numEntries);
}

// A reply without a page leaves the list alone but is still announced, so that waiting listeners
// hear an end.
void GuildRankingManager::OnPage(const std::optional<std::vector<VOGuildRank>>& page) {
    if (!page) {
        Publish(true);
        return;
    }
    for (const VOGuildRank& entry : *page) {
        // The newer entry replaces the one held at its rank, so a rank occurs once in the list
        // however often its page is fetched.
        std::erase_if(_globalRanking, [&](const VOGuildRank& held) { return held.Rank == entry.Rank; });
        _globalRanking.push_back(entry);
    }
    std::stable_sort(_globalRanking.begin(), _globalRanking.end(),
                     [](const VOGuildRank& a, const VOGuildRank& b) { return a.Rank < b.Rank; });
    Publish(false);
}

void GuildRankingManager::OnFailed(const server::WebError& error) {
    platform::EngineLog::Error("[Guild] global ranking not fetched: " + error.message);
    // The open ranking popups stop waiting and offer the page again.
    _manager.Bus().Publish(
        GuildRequestFailedMessage(_manager.Sender(), "getGlobalGuildRankingPage", error.message));
}

void GuildRankingManager::Publish(bool cachedData) {
    _manager.Bus().Publish(GlobalGuildRankingReceivedMessage(_manager.Sender(), cachedData));
}

} // namespace mirelon::social
