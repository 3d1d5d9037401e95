#include "localserver/handlers/VideoAdHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/VideoProofCheck.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::int64_t SecondsPerDay = 86400;

// The logged-in player's record; RpcFault -2 without a login.
json& PlayerRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"];
}

std::int64_t RecordNumber(const json& record, const char* key) {
    return record.contains(key) ? WholeNumber(record[key], key, 0, INT32_MAX, RpcFault::InternalError) : 0;
}

std::int64_t VideosPerPremium(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("videos_per_premium")) {
        return 0;
    }
    return WholeNumber((*constants)["videos_per_premium"], "videos_per_premium", 0, INT32_MAX,
                       RpcFault::InternalError);
}

CommandHandler ReceiveVideoRewards(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        json& record = PlayerRecord(session, state);
        const std::int64_t points = RecordNumber(record, "video_ad_points");
        const std::int64_t now = clock();
        if (const std::string refusal = ConsumeVideoProof(entry, record, state, now, VideoAllowance::User);
            !refusal.empty()) {
            return Refused(refusal);
        }
        json kept = json::array();
        if (record.contains("video_ads") && record["video_ads"].is_array()) {
            for (const json& watched : record["video_ads"]) {
                if (watched.is_number() &&
                    watched.get<double>() >= static_cast<double>(now - SecondsPerDay)) {
                    kept.push_back(watched);
                }
            }
        }
        kept.push_back(now);
        record["video_ads"] = std::move(kept);
        record["video_ad_points"] = points + 1;
        return CommandOutcome{true, "", nullptr};
    };
}

CommandOutcome RedeemVideoPoints(const json& entry, Session& session, ServerState& state) {
    const json& params = Member(entry, "action_params");
    if (!params.is_null() && !params.is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "action_params must be a list or null");
    }
    json& record = PlayerRecord(session, state);
    if (params.is_array() && !params.empty()) {
        return Refused("this server grants no bonus items for videos");
    }
    const std::int64_t points = RecordNumber(record, "video_ad_points");
    const std::int64_t per = VideosPerPremium(state);
    const std::int64_t premium = per > 0 ? points / per : 0;
    json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    const std::int64_t held = balance.contains("balance_premium")
                                  ? WholeNumber(balance["balance_premium"], "balance_premium", 0, INT64_MAX,
                                                RpcFault::InternalError)
                                  : 0;
    balance["balance_premium"] = held + premium;
    record["video_ad_points"] = points - premium * per;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterVideoAdHandlers(RpcDispatcher& rpc, ServerClock clock) {
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("receiveVideoRewards", ReceiveVideoRewards(clock));
    rpc.RegisterCommand("redeemVideoPoints", RedeemVideoPoints);
}

} // namespace mirelon::localserver
