#include "localserver/handlers/WalletHandlers.h"

#include "localserver/RpcDispatcher.h"

#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// [option|null]: every buy option, or only the one whose "_id" is option.
json GetBuyOptions(const json& params, Session&, ServerState& state) {
    if (!params.is_array() || params.size() > 1 ||
        (params.size() == 1 && !params[0].is_null() && !params[0].is_string())) {
        throw RpcFault(RpcFault::InvalidParams, "getBuyOptions takes [option or null]");
    }
    const auto doc = state.documents.find("buy_options");
    const json all = doc != state.documents.end() && doc->is_array() ? *doc : json::array();
    if (params.empty() || params[0].is_null()) {
        return all;
    }
    json selected = json::array();
    for (const auto& option : all) {
        if (option.value("_id", "") == params[0].get<std::string>()) {
            selected.push_back(option);
        }
    }
    return selected;
}

void ExpectNoParams(const json& params, const char* method) {
    if (!params.is_array() || !params.empty()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(method) + " takes no parameters");
    }
}

// [] -> every promotion reward of promo_rewards.json.
json GetPromoRewards(const json& params, Session&, ServerState& state) {
    ExpectNoParams(params, "getPromoRewards");
    const auto doc = state.documents.find("promo_rewards");
    return doc != state.documents.end() && doc->is_array() ? *doc : json::array();
}

// [] -> the payment event of payment_event.json (null when there is none).
json GetPaymentEvent(const json& params, Session&, ServerState& state) {
    ExpectNoParams(params, "getPaymentEvent");
    const auto doc = state.documents.find("payment_event");
    return doc != state.documents.end() ? *doc : json();
}

// [] -> the special-offer templates of special_offers.json (none without the fixture). A fixture
// that is not a list is a broken fixture, not an empty offer list.
json GetSpecialOffers(const json& params, Session&, ServerState& state) {
    ExpectNoParams(params, "getSpecialOffers");
    const auto doc = state.documents.find("special_offers");
    if (doc == state.documents.end()) {
        return json::array();
    }
    if (!doc->is_array()) {
        throw RpcFault(RpcFault::InternalError, "special_offers.json must hold a list of offer templates");
    }
    return *doc;
}

} // namespace

void RegisterWalletHandlers(RpcDispatcher& rpc) {
    rpc.Register("payment", "getBuyOptions", GetBuyOptions);
    rpc.Register("payment", "getPromoRewards", GetPromoRewards);
    rpc.Register("payment", "getPaymentEvent", GetPaymentEvent);
    rpc.Register("payment", "getSpecialOffers", GetSpecialOffers);
}

} // namespace mirelon::localserver
