/*
 * Answers two batch commands that change the logged-in player's record: an exchange of premium
 * balance for coins and a counter of shared photos. Both find the record through the session and
 * change it in place inside the server state's documents. A missing login is thrown as an
 * RpcFault, while a request that breaks a rule comes back as a failure code inside a successful
 * entry. The exchange makes its checks before its first balance write, so a refusal costs the
 * player nothing.
 */
#include "localserver/handlers/CommandHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/WalletHandlers.h"

#include <cmath>
#include <cstdint>
#include <limits>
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
    // Indexing adds a null "accounts" when there is none, and the object test then treats it as no
    // player.
    auto& accounts = state.documents["accounts"];
    if (!accounts.is_object() || !accounts.contains(account->get<std::string>())) {
        return nullptr;
    }
    return &accounts[account->get<std::string>()]["record"];
}

// A stored balance; a missing one is 0.
std::int64_t Amount(const json& balance, const char* key) {
    const auto it = balance.is_object() ? balance.find(key) : balance.end();
    return it == balance.end() ? 0
                               : WholeNumber(*it, std::string("balance ") + key, INT64_MIN, INT64_MAX,
                                             RpcFault::InternalError);
}

// A missing key, or a value that is neither number nor text, gives the fallback; the text "2.5" is
// read as 2.5.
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
    // Both travel as 32-bit numbers.
    const auto amount = WholeNumber(Member(entry, "diamond_amount"), "diamond_amount", INT32_MIN, INT32_MAX);
    const auto paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    constexpr int Invalid = 4;
    constexpr int BalancePremium = 3;
    // The price repeats the premium amount and is not a number of coins: 5 and 5 pass, while 5 and
    // 4 or 0 and 0 get code 4.
    if (amount <= 0 || paid != amount) {
        return Fault(Invalid,
                     "price_payed " + std::to_string(paid) + " does not match " + std::to_string(amount));
    }
    json& balance = (*record)["balance"];
    const std::int64_t premium = Amount(balance, "balance_premium");
    // A missing balance reads as 0 and amount is at least 1 here, so that case ends in this fault
    // and the writes below find an object.
    if (premium < amount) {
        return Fault(BalancePremium,
                     "premium balance " + std::to_string(premium) + " below " + std::to_string(amount));
    }
    // The game computes the gain in single precision; a factor or a total the types cannot hold
    // is a broken fixture, not a reason to wrap.
    const double factor = Constant(state, "default_to_premium_factor", 100);
    // Written as a negated comparison so that NaN fails here along with infinity.
    if (!(std::abs(factor) <= std::numeric_limits<float>::max())) {
        throw RpcFault(RpcFault::InternalError, "constants: default_to_premium_factor out of range");
    }
    const float product = std::trunc(static_cast<float>(amount) * static_cast<float>(factor));
    const std::int64_t coins = Amount(balance, "balance_default");
    // The float constant is exactly 2^63, so a product below it converts to 64 bits without
    // overflow; NaN fails the negated test too.
    if (!(product >= 0 && product < 9223372036854775808.0f) ||
        static_cast<std::int64_t>(product) > INT64_MAX - coins) {
        throw RpcFault(RpcFault::InternalError, "exchange gain out of range");
    }
    // With a factor of 2.5, 3 premium give 7.5, cut to 7 coins: balances of 10 premium and 20
    // coins become 7 and 27.
    balance["balance_premium"] = premium - amount;
    CountPayment(*record, "balance_premium", static_cast<double>(amount));
    balance["balance_default"] = coins + static_cast<std::int64_t>(product);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "photoShared": the player shared a photo; no keys. Counted as "photos_shared" in the player's
// statistics.
CommandOutcome PhotoShared(const json& entry, Session& session, ServerState& state) {
    json* record = SessionRecord(session, state);
    if (record == nullptr) {
        throw RpcFault(-2, "not logged in");
    }
    if (entry.size() != 1) {
        constexpr int Invalid = 4;
        return Fault(Invalid, "photoShared takes no keys");
    }
    json& statistics = (*record)["statistics"];
    if (!statistics.is_object()) {
        statistics = json::object();
    }
    // Indexing adds a null before the first photo; null and other non-integers count as 0, so the
    // first photo stores 1.
    const json& before = statistics["photos_shared"];
    statistics["photos_shared"] = (before.is_number_integer() ? before.get<std::int64_t>() : 0) + 1;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterCommandHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("exchangeDiamonds", ExchangeDiamonds);
    rpc.RegisterCommand("photoShared", PhotoShared);
    RegisterWalletHandlers(rpc);
}

} // namespace mirelon::localserver
