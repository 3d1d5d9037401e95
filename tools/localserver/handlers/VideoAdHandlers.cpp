/*
 * Turns watched videos into points on the player record, and points into premium units plus the
 * store's bonus items. Both commands are closures over a clock; they find the record through the
 * account id in the session and change it in place inside the "accounts" document. Receiving adds
 * one point once ConsumeVideoProof has accepted the entry; redeeming reads the same
 * "video_ad_points", converts whole units and leaves the remainder. Requests that do not fit come
 * back as refusals, while a missing login or a malformed value raises RpcFault.
 */
#include "localserver/handlers/VideoAdHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/RewardActions.h"
#include "localserver/handlers/VideoProofCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::int64_t SecondsPerDay = 86400;

// The logged-in player's record; RpcFault -2 without a login.
json& PlayerRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    // Indexing creates a null "accounts" when the document is missing; the is_object test below
    // then turns that into the same login fault.
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"];
}

// A missing number reads as 0. One that is present must be a whole number from 0 to INT32_MAX, and
// a bad one is reported as an internal error because it is the server's own data.
std::int64_t RecordNumber(const json& record, const char* key) {
    return record.contains(key) ? WholeNumber(record[key], key, 0, INT32_MAX, RpcFault::InternalError) : 0;
}

// Answers 0 when the constant is missing; redeemVideoPoints must test for that before dividing.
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
        // Read before the proof is consumed, so that a broken points value faults while the proof
        // can still be used.
        const std::int64_t points = RecordNumber(record, "video_ad_points");
        const std::int64_t now = clock();
        // ConsumeVideoProof writes to the record when it accepts, so a check that may still refuse
        // the entry belongs above this call.
        if (const std::string refusal = ConsumeVideoProof(entry, record, state, now, VideoAllowance::User);
            !refusal.empty()) {
            return Refused(refusal);
        }
        json kept = json::array();
        if (record.contains("video_ads") && record["video_ads"].is_array()) {
            for (const json& watched : record["video_ads"]) {
                // Entries exactly 24 hours old stay, older ones and non-numbers are dropped: with
                // now = 200000, everything from 113600 on is kept.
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

// Missing and null both read as 0. For "coins_max" that means no upper limit; for "end" it means
// the rule has already ended.
std::int64_t RuleNumber(const json& rule, const char* key) {
    return rule.contains(key) && !rule[key].is_null()
               ? WholeNumber(rule[key], key, INT64_MIN, INT64_MAX, RpcFault::InternalError)
               : 0;
}

// The store's bonus items for `premium` redeemed units, as the client grants them: the first
// option of the first rule running now whose coin range holds the amount, each item's reward once
// a piece. None when no rule applies (or the one that applies has no option).
std::optional<json> VideoBonusRewards(const ServerState& state, std::int64_t premium, std::int64_t now) {
    const auto doc = state.documents.find("payment_prototypes");
    if (doc == state.documents.end() || !doc->is_object()) {
        return std::nullopt;
    }
    const json rules = doc->value("payment_item_configs", json::array());
    const json items = doc->value("payment_items", json::array());
    if (!rules.is_array() || !items.is_array()) {
        return std::nullopt;
    }
    for (const json& rule : rules) {
        if (!rule.is_object()) {
            continue;
        }
        const std::int64_t most = RuleNumber(rule, "coins_max");
        // With "coins_min" 5 and "coins_max" 0 an amount of 7 is in range; with "coins_max" 6 it
        // is not.
        const bool inRange = RuleNumber(rule, "coins_min") <= premium && (most == 0 || premium <= most);
        // The start second belongs to the rule, the end second does not, so of two rules that meet
        // at one moment just the later one runs.
        if (!inRange || now < RuleNumber(rule, "start") || now >= RuleNumber(rule, "end")) {
            continue;
        }
        const json options = rule.value("items", json::array());
        // The first matching rule decides even when it has no usable option; later rules are not
        // tried.
        if (!options.is_array() || options.empty() || !options[0].is_array()) {
            return std::nullopt;
        }
        json rewards = json::array();
        for (const json& reference : options[0]) {
            const std::string id =
                reference.is_object() ? ParkStore::IdText(reference.value("id", json())) : "";
            // A reference that is not an object gets amount 0 and is skipped below.
            const std::int64_t amount = reference.is_object() ? RuleNumber(reference, "amount") : 0;
            const auto item = std::find_if(items.begin(), items.end(), [&id](const json& candidate) {
                return candidate.is_object() && ParkStore::IdText(candidate.value("_id", json())) == id;
            });
            // Unknown items, amounts below 1 and items without a reward add nothing, so they are
            // also missing from the number of records the client has to name.
            if (item == items.end() || amount <= 0 || !item->contains("reward")) {
                continue;
            }
            // An amount of 3 adds the same reward three times, because the caller compares the
            // list's length with the client's records one to one.
            for (std::int64_t i = 0; i < amount; ++i) {
                rewards.push_back((*item)["reward"]);
            }
        }
        return rewards;
    }
    return std::nullopt;
}

CommandHandler RedeemVideoPoints(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const json& params = Member(entry, "action_params");
        if (!params.is_null() && !params.is_array()) {
            throw RpcFault(RpcFault::InvalidParams, "action_params must be a list or null");
        }
        json& record = PlayerRecord(session, state);
        const std::int64_t points = RecordNumber(record, "video_ad_points");
        const std::int64_t per = VideosPerPremium(state);
        // 23 points at 5 per premium give 4 units, and 3 points stay. With a rate of 0 nothing is
        // converted and the points are left as they are.
        const std::int64_t premium = per > 0 ? points / per : 0;
        // The bonus items are the store rule's: the client names the stacks it made, one record
        // a piece, and may grant neither more nor fewer.
        const std::optional<json> rewards = VideoBonusRewards(state, premium, clock());
        // No rule and an empty reward list are different cases: without a rule null or an empty
        // list passes, while a rule whose items all dropped out still needs a list, an empty one.
        if (!rewards) {
            if (params.is_array() && !params.empty()) {
                return Refused("no store rule grants bonus items for " + std::to_string(premium) +
                               " premium");
            }
        } else if (!params.is_array() || params.size() != rewards->size()) {
            return Refused("action_params must name the " + std::to_string(rewards->size()) +
                           " bonus items of the store rule");
        }
        json& balance = record["balance"];
        // A missing balance has just been created as null by the indexing above; it must be an
        // object before "balance_premium" is looked up and set.
        if (!balance.is_object()) {
            balance = json::object();
        }
        // Checked before the assignments below, so a broken premium balance faults while the
        // points are still untouched.
        const std::int64_t held = balance.contains("balance_premium")
                                      ? WholeNumber(balance["balance_premium"], "balance_premium", 0,
                                                    INT64_MAX, RpcFault::InternalError)
                                      : 0;
        balance["balance_premium"] = held + premium;
        record["video_ad_points"] = points - premium * per;
        // The length test above guarantees one client record for each reward at this point.
        if (rewards) {
            ApplyRewardActions(*rewards, params, record);
        }
        return CommandOutcome{true, "", nullptr};
    };
}

} // namespace

void RegisterVideoAdHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // The handlers copy the clock and call it without testing it, so an empty one has to be
    // replaced before they are built.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("receiveVideoRewards", ReceiveVideoRewards(clock));
    rpc.RegisterCommand("redeemVideoPoints", RedeemVideoPoints(clock));
}

} // namespace mirelon::localserver
