/*
 * Answers the store's catalogue and starter-pack queries from the "payment_prototypes" document
 * and books a bought pack's rewards into the account record. StarterpackBought ties the two halves
 * together: while it is false the offer may be shown and the grant is refused, and once it is true
 * the query answers null and the grant goes through a single time. The queries need no payment
 * state of their own, while the command leaves its mark in the record's "starterpack" member.
 */
#include "localserver/handlers/StorePaymentHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "localserver/handlers/RewardActions.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// [option|null]: the store takes no option.
void ExpectOption(const json& params, const char* method) {
    // Exactly one element is required, so [null] and ["x"] pass while [] and [1] fault. The text
    // itself is not read by either caller.
    if (!params.is_array() || params.size() != 1 || (!params[0].is_null() && !params[0].is_string())) {
        throw RpcFault(RpcFault::InvalidParams, std::string(method) + " takes [option or null]");
    }
}

json GetPaymentPrototypes(const json& params, Session&, ServerState& state) {
    ExpectOption(params, "getPaymentPrototypes");
    const auto doc = state.documents.find("payment_prototypes");
    // All three keys exist from the start, so a missing document, or a member that is no list,
    // gives the client an empty list instead of an absent key.
    json reply = {{"payment_configs", json::array()},
                  {"payment_items", json::array()},
                  {"payment_item_configs", json::array()}};
    if (doc != state.documents.end() && doc->is_object()) {
        for (const char* key : {"payment_configs", "payment_items", "payment_item_configs"}) {
            if (doc->contains(key) && (*doc)[key].is_array()) {
                reply[key] = (*doc)[key];
            }
        }
    }
    return reply;
}

json GetStarterpack(const json& params, Session& session, ServerState& state) {
    ExpectOption(params, "getStarterpack");
    // The one-time pack is offered only until it is bought.
    const auto account = session.data.find("account");
    const json& accounts = state.documents["accounts"];
    // A session without a known account is not turned away here. It skips the bought check and
    // gets the offer like a player who has not bought.
    if (account != session.data.end() && account->is_string() && accounts.is_object() &&
        accounts.contains(account->get<std::string>())) {
        const json& holder = accounts[account->get<std::string>()];
        // The contains() test has to come first: holder is const, and operator[] on a const json
        // must not be used with an absent key.
        if (holder.contains("record") && StarterpackBought(holder["record"])) {
            return json();
        }
    }
    const auto doc = state.documents.find("payment_prototypes");
    if (doc == state.documents.end() || !doc->is_object()) {
        return json();
    }
    // A fixed offer goes out unchanged, with whatever "duration" it carries. Only the package
    // fallback below computes one.
    if (doc->contains("starterpack")) {
        return (*doc)["starterpack"];
    }
    // Otherwise the offer is the first starter-pack package, running for the fixture's offer
    // length from now.
    const json configs = doc->value("payment_configs", json::array());
    if (!configs.is_array()) {
        return json();
    }
    for (const json& config : configs) {
        if (config.is_object() && config.value("type", "") == "starterpack") {
            const std::int64_t now = SystemUnixNow();
            // The offer is a copy, so the computed end time stays out of the stored package.
            json offer = config;
            // "duration" carries the end as a Unix time, not a length. Without a configured
            // length, a call at 1000000 answers 1000000 + 259200 = 1259200, three days later. The
            // end is computed anew on each call.
            offer["duration"] = now + doc->value("starterpack_offer_seconds", std::int64_t{259200});
            return offer;
        }
    }
    return json();
}

// The starter pack's own reward actions: those of the fixed offer, else of the first starter-pack
// package.
json StarterpackRewards(const ServerState& state) {
    const auto doc = state.documents.find("payment_prototypes");
    if (doc == state.documents.end() || !doc->is_object()) {
        return json::array();
    }
    const json* pack = nullptr;
    // A fixed offer that is an object wins even when it has no "rewards"; the result is then an
    // empty list and the packages are not searched.
    if (doc->contains("starterpack") && (*doc)["starterpack"].is_object()) {
        pack = &(*doc)["starterpack"];
    } else if (doc->contains("payment_configs") && (*doc)["payment_configs"].is_array()) {
        for (const json& config : (*doc)["payment_configs"]) {
            if (config.is_object() && config.value("type", "") == "starterpack") {
                pack = &config;
                break;
            }
        }
    }
    return pack != nullptr && pack->contains("rewards") && (*pack)["rewards"].is_array() ? (*pack)["rewards"]
                                                                                         : json::array();
}

// "grantStarterPackRewards" (no payload): the bought pack's reward actions, booked once.
CommandOutcome GrantStarterPackRewards(const json&, Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    json& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    json& record = accounts[account->get<std::string>()]["record"];
    if (!StarterpackBought(record)) {
        return Refused("the starter pack was not bought");
    }
    json& pack = record["starterpack"];
    // The mark sits in the account's record rather than in the session, so a new session on the
    // same record is refused as well.
    if (pack.value("rewards_granted", false)) {
        return Refused("the starter pack's rewards were granted already");
    }
    // The mark is set after the rewards, so an exception from ApplyRewardActions leaves it unset.
    ApplyRewardActions(StarterpackRewards(state), nullptr, record);
    pack["rewards_granted"] = true;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterStorePaymentHandlers(RpcDispatcher& rpc) {
    rpc.Register("Payment", "getPaymentPrototypes", GetPaymentPrototypes);
    rpc.Register("Payment", "getStarterpack", GetStarterpack);
    rpc.RegisterCommand("grantStarterPackRewards", GrantStarterPackRewards);
    RegisterPaymentCollection(rpc);
}

} // namespace mirelon::localserver
