/*
 * Serves pages of a guild's log lists out of state.documents. Both registered methods run through
 * LogPage and differ only in the log and method name they pass, so a change there reaches both.
 * LogPage checks the parameters, then the caller's membership, and then filters, sorts and cuts
 * copies of the records, which leaves the kept lists as they were.
 */
#include "localserver/handlers/GuildHistoryHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

constexpr int Refused = -32000;
constexpr std::int64_t MaxPage = 100;

// [guildId, filters or null, timestamp, count]: the records older than the timestamp, newest
// first; filters name the record types wanted, none asks for all.
json LogPage(const char* log, const json& params, Session& session, ServerState& state, const char* method) {
    ExpectParams(params, 4, method);
    const std::string guildId = ExpectString(params[0], "guildId");
    const json& filters = params[1];
    if (!filters.is_null() && !filters.is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "filters must be a list or null");
    }
    std::vector<std::string> wanted;
    if (filters.is_array()) {
        for (const json& filter : filters) {
            wanted.push_back(ExpectString(filter, "filter"));
        }
    }
    const std::int64_t before = WholeNumber(params[2], "timestamp", 0, INT64_MAX);
    const std::int64_t count = WholeNumber(params[3], "count", 0, MaxPage);
    // The asked guild must be the caller's own, so a member of one guild is refused the log of
    // another.
    const auto caller = GuildCallerOf(session, state);
    if (!caller || caller->guildId != guildId) {
        throw RpcFault(Refused, "no_member");
    }
    std::vector<json> records;
    // A log that is not kept yet, or holds no list for this guild, gives an empty page and not a
    // fault.
    const auto logs = state.documents.find(log);
    if (logs != state.documents.end() && logs->is_object() && logs->contains(guildId) &&
        (*logs)[guildId].is_array()) {
        for (const json& record : (*logs)[guildId]) {
            // The timestamp is exclusive: with 500, a record created at 499 stays and one created
            // at 500 is dropped. A record without "created" counts as 0. Null filters let every
            // type through, while an empty list lets none through.
            const std::string type = record.value("type", std::string());
            if (record.value("created", std::int64_t{0}) >= before ||
                (filters.is_array() && std::find(wanted.begin(), wanted.end(), type) == wanted.end())) {
                continue;
            }
            records.push_back(record);
        }
    }
    // Stable, so records with the same "created" keep the order in which they are kept.
    std::stable_sort(records.begin(), records.end(), [](const json& a, const json& b) {
        return a.value("created", std::int64_t{0}) > b.value("created", std::int64_t{0});
    });
    // Cutting must follow the sort, so that the oldest matches fall away: five matches with a
    // count of 3 leave the three newest.
    if (records.size() > static_cast<std::size_t>(count)) {
        records.resize(static_cast<std::size_t>(count));
    }
    return {{"Logs", records}, {"Page", 0}};
}

json GetGuildHistory(const json& params, Session& session, ServerState& state) {
    return LogPage("guild_history", params, session, state, "getGuildHistory");
}

json GetGuildDonationHistory(const json& params, Session& session, ServerState& state) {
    return LogPage("guild_donation_history", params, session, state, "getGuildDonationHistory");
}

} // namespace

void RegisterGuildHistoryHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getGuildHistory", GetGuildHistory);
    rpc.Register("guild", "getGuildDonationHistory", GetGuildDonationHistory);
}

} // namespace mirelon::localserver
