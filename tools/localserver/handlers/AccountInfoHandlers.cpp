/*
 * Answers a page of the event log from a fixture document, without keeping anything per player.
 * The handler checks the session, then the two parameters, then the fixture, and only then
 * filters, sorts and copies. Faults in the fixture are raised as internal errors.
 */
#include "localserver/handlers/AccountInfoHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

constexpr int kNotLoggedIn = -2;
constexpr std::int64_t kMaxEntries = 100;

// Tests only that the session holds an account as a string, not that such an account exists.
void ExpectLoggedIn(const Session& session) {
    const auto account = session.data.find("account");
    if (account == session.data.end() || !account->is_string()) {
        throw RpcFault(kNotLoggedIn, "not logged in");
    }
}

json GetSystemlog(const json& params, Session& session, ServerState& state) {
    ExpectLoggedIn(session);
    ExpectParams(params, 2, "getSystemlog");
    const std::int64_t timestamp =
        WholeNumber(params[0], "timestamp", 0, std::numeric_limits<std::int64_t>::max());
    const std::int64_t count = WholeNumber(params[1], "count", 1, kMaxEntries);

    // operator[] adds a null member when the fixture is missing, so the null test below covers
    // that case too.
    const json& log = state.documents["system_log"];
    if (log.is_null()) {
        return json::array();
    }
    if (!log.is_array()) {
        throw RpcFault(RpcFault::InternalError, "system_log.json must hold a list");
    }
    // Pointers into the log spare copies of entries that are cut off later; nothing may change the
    // log until the answer is built.
    std::vector<std::pair<std::int64_t, const json*>> due;
    for (const json& entry : log) {
        if (!entry.is_object() || !entry.contains("created")) {
            throw RpcFault(RpcFault::InternalError, "system_log.json: every entry needs \"created\"");
        }
        const std::int64_t created =
            WholeNumber(entry["created"], "created", 0, std::numeric_limits<std::int64_t>::max(),
                        RpcFault::InternalError);
        if (created <= timestamp) {
            due.emplace_back(created, &entry);
        }
    }
    // Stable, so entries created at the same time keep their fixture order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    json answer = json::array();
    for (std::size_t i = 0; i < due.size() && static_cast<std::int64_t>(i) < count; ++i) {
        answer.push_back(*due[i].second);
    }
    return answer;
}

} // namespace

void RegisterAccountInfoHandlers(RpcDispatcher& rpc) {
    rpc.Register("user", "getSystemlog", GetSystemlog);
}

} // namespace mirelon::localserver
