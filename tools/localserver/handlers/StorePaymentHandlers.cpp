#include "localserver/handlers/StorePaymentHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/PaymentServerHandlers.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// [option|null]: the store takes no option.
void ExpectOption(const json& params, const char* method) {
    if (!params.is_array() || params.size() != 1 || (!params[0].is_null() && !params[0].is_string())) {
        throw RpcFault(RpcFault::InvalidParams, std::string(method) + " takes [option or null]");
    }
}

json GetPaymentPrototypes(const json& params, Session&, ServerState& state) {
    ExpectOption(params, "getPaymentPrototypes");
    const auto doc = state.documents.find("payment_prototypes");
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
    if (account != session.data.end() && account->is_string() && accounts.is_object() &&
        accounts.contains(account->get<std::string>())) {
        const json& holder = accounts[account->get<std::string>()];
        if (holder.contains("record") && StarterpackBought(holder["record"])) {
            return json();
        }
    }
    const auto doc = state.documents.find("payment_prototypes");
    if (doc == state.documents.end() || !doc->is_object()) {
        return json();
    }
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
            json offer = config;
            offer["duration"] = now + doc->value("starterpack_offer_seconds", std::int64_t{259200});
            return offer;
        }
    }
    return json();
}

} // namespace

void RegisterStorePaymentHandlers(RpcDispatcher& rpc) {
    rpc.Register("Payment", "getPaymentPrototypes", GetPaymentPrototypes);
    rpc.Register("Payment", "getStarterpack", GetStarterpack);
    RegisterPaymentCollection(rpc);
}

} // namespace mirelon::localserver
