#include "localserver/handlers/WalletHandlers.h"

#include "localserver/RpcDispatcher.h"

#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// [option|null]: every buy option, or only the one whose "_id" is option.
json GetBuyOptions(const json& params, Session&, ServerState& state) {
    if (!params.is_array() || params.size() > 1 || (params.size() == 1 && !params[0].is_null() && !params[0].is_string())) {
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

} // namespace

void RegisterWalletHandlers(RpcDispatcher& rpc) { rpc.Register("payment", "getBuyOptions", GetBuyOptions); }

} // namespace mirelon::localserver
