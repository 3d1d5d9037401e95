#include "localserver/handlers/CommandHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/WalletHandlers.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The logged-in player's record, or nullptr.
json* SessionRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    if (account == session.data.end() || !account->is_string()) {
        return nullptr;
    }
    auto& accounts = state.documents["accounts"];
    if (!accounts.is_object() || !accounts.contains(account->get<std::string>())) {
        return nullptr;
    }
    return &accounts[account->get<std::string>()]["record"];
}

std::int64_t Amount(const json& balance, const char* key) {
    const auto it = balance.find(key);
    return it != balance.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

double Constant(const ServerState& state, const char* key, double fallback) {
    const auto doc = state.documents.find("constants");
    if (doc == state.documents.end() || !doc->is_object() || !doc->contains(key)) {
        return fallback;
    }
    const json& v = (*doc)[key];
    if (v.is_number()) {
        return v.get<double>();
    }
    return v.is_string() ? std::stod(v.get<std::string>()) : fallback;
}

CommandOutcome Fault(int errorReason, const std::string& detail) {
    return CommandOutcome{true, "",
                          json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

// "exchangeDiamonds": premium for coins at the server's factor; "price_payed" must equal the
// premium amount and the player must own it.
CommandOutcome ExchangeDiamonds(const json& entry, Session& session, ServerState& state) {
    json* record = SessionRecord(session, state);
    if (record == nullptr) {
        throw RpcFault(-2, "not logged in");
    }
    const auto amount = entry.at("diamond_amount").get<std::int64_t>();
    const auto paid = entry.at("price_payed").get<std::int64_t>();
    constexpr int Invalid = 4;
    constexpr int BalancePremium = 3;
    if (amount <= 0 || paid != amount) {
        return Fault(Invalid,
                     "price_payed " + std::to_string(paid) + " does not match " + std::to_string(amount));
    }
    json& balance = (*record)["balance"];
    const std::int64_t premium = Amount(balance, "balance_premium");
    if (premium < amount) {
        return Fault(BalancePremium,
                     "premium balance " + std::to_string(premium) + " below " + std::to_string(amount));
    }
    const auto gain = static_cast<std::int64_t>(std::trunc(
        static_cast<float>(amount) * static_cast<float>(Constant(state, "default_to_premium_factor", 100))));
    balance["balance_premium"] = premium - amount;
    balance["balance_default"] = Amount(balance, "balance_default") + gain;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterCommandHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("exchangeDiamonds", ExchangeDiamonds);
    RegisterWalletHandlers(rpc);
}

} // namespace mirelon::localserver
