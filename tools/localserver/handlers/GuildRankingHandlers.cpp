/*
 * Builds the guild ranking afresh from the kept guilds on each request and cuts one page out of
 * it. Both handlers share Ranking, which sorts and numbers the rows, and Page, which picks a run
 * of ranks. They differ in where the page starts: at the rank the client names, or at the block
 * holding the caller's guild. Nothing is cached, so a change in experience shows in the next
 * reply.
 */
#include "localserver/handlers/GuildRankingHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcFault.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// Pages hold at most this many ranks, as a server caps a request.
constexpr std::int64_t MaxEntries = 100;
// The refusal code of the guild service.
constexpr int Refused = -32000;

// Works on new rows, so the kept guilds are not reordered or given a rank. Entries that are not
// objects are skipped and take up no rank.
std::vector<json> Ranking(ServerState& state) {
    std::vector<json> rows;
    for (auto& [id, guild] : GuildsDocument(state).items()) {
        if (!guild.is_object()) {
            continue;
        }
        rows.push_back({{"_id", id},
                        {"name", guild.value("name", std::string())},
                        {"language_code", guild.value("language_code", std::string())},
                        {"current_level", guild.value("current_level", 0)},
                        {"current_xp", guild.value("current_xp", 0)}});
    }
    // Guilds equal in both experience and name keep the document's order, as the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
        if (a["current_xp"] != b["current_xp"]) {
            return a["current_xp"] > b["current_xp"];
        }
        return a["name"].get<std::string>() < b["name"].get<std::string>();
    });
    // The experience is in the rows for sorting only and is removed before they are sent. Ranks
    // are positions counted from 1, so tied guilds still get different ranks.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].erase("current_xp");
        rows[i]["rank"] = static_cast<std::int64_t>(i) + 1;
    }
    return rows;
}

// Ranks count from 1 and vector indexes from 0, hence rank - 1; startRank must be at least 1. A
// page reaching past the last rank is shorter, and one starting past it is empty.
json Page(const std::vector<json>& ranking, std::int64_t startRank, std::int64_t count) {
    json page = json::array();
    for (std::int64_t rank = startRank;
         rank < startRank + count && rank <= static_cast<std::int64_t>(ranking.size()); ++rank) {
        page.push_back(ranking[static_cast<std::size_t>(rank - 1)]);
    }
    return page;
}

// [startRank, numEntries]
json GetGlobalGuildRankingPage(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 2, "getGlobalGuildRankingPage");
    // Sums of start and count stay far inside 64 bits with these limits, so the loop bound in Page
    // cannot overflow.
    const std::int64_t start = WholeNumber(params[0], "startRank", 1, INT32_MAX);
    const std::int64_t count = WholeNumber(params[1], "numEntries", 1, MaxEntries);
    return Page(Ranking(state), start, count);
}

// [numEntries]: the block of numEntries ranks from rank 1 on that holds the caller's guild.
json GetGlobalGuildRankingPageForUser(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getGlobalGuildRankingPageForUser");
    const std::int64_t count = WholeNumber(params[0], "numEntries", 1, MaxEntries);
    const auto guildId = CallerGuildId(session, state);
    if (!guildId) {
        throw RpcFault(Refused, "no_member");
    }
    const std::vector<json> ranking = Ranking(state);
    const auto own =
        std::find_if(ranking.begin(), ranking.end(), [&](const json& row) { return row["_id"] == *guildId; });
    // A guild that Ranking skipped has no row, and its caller gets the first block.
    const std::int64_t rank = own != ranking.end() ? (*own)["rank"].get<std::int64_t>() : 1;
    // Integer division finds the block: rank 27 with a count of 10 gives 26 / 10 = 2, so the page
    // starts at 2 * 10 + 1 = 21 and runs to rank 30.
    return Page(ranking, ((rank - 1) / count) * count + 1, count);
}

} // namespace

void RegisterGuildRankingHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getGlobalGuildRankingPage", GetGlobalGuildRankingPage);
    rpc.Register("guild", "getGlobalGuildRankingPageForUser", GetGlobalGuildRankingPageForUser);
}

} // namespace mirelon::localserver
