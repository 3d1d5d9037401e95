/*
 * Sells and expires a player's special offers through three batch commands that work on one list
 * in the player's record. RunningOffers is the shared step: it fills the list from the templates
 * when the record has none yet, drops offers that have ended, and returns the list for the handler
 * to change in place. Prices and rewards come from the templates, while the record keeps an id, an
 * end time and a flag per offer. Handlers read the clock once per command, so one moment decides
 * everything within it. A unique offer's id moves to a second list that bars it from being handed
 * out.
 */
#include "localserver/handlers/SpecialOfferHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// The client reports an offer once its own clock says it ended; a little skew is allowed.
constexpr std::int64_t ExpirySkewSeconds = 2;

// "balance_premium" for the currency "Premium" (any case) or its number 1, and so on; empty for
// anything else.
std::string CurrencyBalanceKey(const json& currency) {
    // The position is the currency's number, so 2 gives "balance_amber" and 6 gives nothing. The
    // bound below must grow with this list.
    static const char* const names[] = {"default", "premium", "amber", "friend_point", "event", "fuel"};
    if (currency.is_number_integer()) {
        const auto number = currency.get<std::int64_t>();
        return number >= 0 && number < 6 ? std::string("balance_") + names[number] : std::string();
    }
    if (!currency.is_string()) {
        return {};
    }
    std::string name = currency.get<std::string>();
    // The cast to unsigned char matters because std::tolower has undefined behaviour for negative
    // char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : names) {
        if (name == known) {
            return "balance_" + name;
        }
    }
    return {};
}

// Finds the record through the account name the session holds. The result refers into
// state.documents, so handlers that write to it change the server's state directly.
json& PlayerRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"];
}

// A server without the document simply has no offers. The static empty list lets the function
// return a reference in that case too.
const json& Templates(const ServerState& state) {
    static const json none = json::array();
    const auto doc = state.documents.find("special_offers");
    if (doc == state.documents.end()) {
        return none;
    }
    if (!doc->is_array()) {
        throw RpcFault(RpcFault::InternalError, "special_offers.json must hold a list of offer templates");
    }
    return *doc;
}

// The pointer leads into state.documents and is null when the template file no longer lists an
// offer the player still holds.
const json* TemplateOf(const ServerState& state, const std::string& id) {
    for (const json& templ : Templates(state)) {
        if (templ.is_object() && templ.value("_id", "") == id) {
            return &templ;
        }
    }
    return nullptr;
}

// Offers in the record were written by the server, so an unusable end time is reported as an
// internal error and not as bad parameters.
std::int64_t EndOf(const json& offer) {
    const json& end = Member(offer, "offer_expiration_time");
    return WholeNumber(end, "offer_expiration_time", 0, INT64_MAX / 2, RpcFault::InternalError);
}

json& BoughtUnique(json& record) {
    json& bought = record["bought_unique_special_offers"];
    if (!bought.is_array()) {
        bought = json::array();
    }
    return bought;
}

// The record's running offers; the first call hands out the templates.
json& RunningOffers(json& record, const ServerState& state, std::int64_t now) {
    // An empty list is still a list, so a player whose offers have all ended or been bought gets
    // no second round. Only a missing or malformed entry triggers the handout.
    if (!record.contains("special_offers") || !record["special_offers"].is_array()) {
        json offers = json::array();
        const json& bought = BoughtUnique(record);
        for (const json& templ : Templates(state)) {
            if (!templ.is_object() || !templ.contains("_id") || !templ["_id"].is_string()) {
                throw RpcFault(RpcFault::InternalError,
                               "an offer template of special_offers.json has no \"_id\"");
            }
            const std::string id = templ["_id"].get<std::string>();
            // Unique offers bought earlier stay out even when the list has to be built again.
            if (std::find(bought.begin(), bought.end(), json(id)) != bought.end()) {
                continue;
            }
            const std::int64_t duration =
                WholeNumber(Member(templ, "duration"), "duration", 1, INT32_MAX, RpcFault::InternalError);
            offers.push_back(json{{"_id", id}, {"offer_expiration_time", now + duration}, {"is_new", true}});
        }
        record["special_offers"] = std::move(offers);
    }
    json& offers = record["special_offers"];
    // The survivors are collected in a new list, which avoids erasing while iterating. An offer
    // ending exactly now is dropped: with now 1000, an end of 1000 goes and 1001 stays.
    json kept = json::array();
    for (json& offer : offers) {
        if (offer.is_object() && EndOf(offer) > now) {
            kept.push_back(std::move(offer));
        }
    }
    offers = std::move(kept);
    return offers;
}

// A currency the player never held counts as 0. The halved limits leave room to add a reward of up
// to INT32_MAX without overflowing.
std::int64_t Held(const json& balance, const std::string& key) {
    return balance.is_object() && balance.contains(key)
               ? WholeNumber(balance[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError)
               : 0;
}

CommandHandler GetCurrentOffers(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        json& record = PlayerRecord(session, state);
        return CommandOutcome{true, "", json{{"new_offers", RunningOffers(record, state, clock())}}};
    };
}

CommandHandler BuySpecialOffer(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const std::string id = ExpectString(Member(entry, "id"), "id");
        const std::int64_t pricePayed =
            WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
        const json& params = Member(entry, "action_params");
        if (!params.is_array()) {
            throw RpcFault(RpcFault::InvalidParams, "action_params must be a list");
        }
        json& record = PlayerRecord(session, state);
        const std::int64_t now = clock();
        json& offers = RunningOffers(record, state, now);
        // RunningOffers kept only objects, which value() requires. The iterator stays valid until
        // the list itself is changed, which happens last.
        const auto offer = std::find_if(offers.begin(), offers.end(),
                                        [&id](const json& o) { return o.value("_id", "") == id; });
        const json* templ = TemplateOf(state, id);
        if (offer == offers.end() || templ == nullptr) {
            return PaymentFault(FailureInvalid, "no running special offer " + id);
        }
        const json& rewards = templ->contains("rewards") ? (*templ)["rewards"] : json::array();
        // Only the number of action_params entries is compared; what is granted is read from the
        // template.
        if (!rewards.is_array() || params.size() != rewards.size()) {
            return PaymentFault(FailureInvalid, "action_params must list one entry per reward of " + id);
        }
        // Reward types are checked before the balance is touched, so an offer with another kind of
        // reward is refused without charging.
        for (const json& reward : rewards) {
            if (!reward.is_object() || reward.value("type", "") != "GrantBalanceAction") {
                return PaymentFault(FailureInvalid, "this server grants only currency rewards");
            }
        }
        const json& price = Member(*templ, "price");
        const std::int64_t amount =
            WholeNumber(Member(price, "price"), "price", 0, INT32_MAX, RpcFault::InternalError);
        const std::string key = CurrencyBalanceKey(Member(price, "Currency"));
        if (key.empty()) {
            throw RpcFault(RpcFault::InternalError, "the price of " + id + " names no currency");
        }
        // The client must name the template's price exactly. If it sends 40 for an offer that
        // costs 50, the purchase is refused, not charged at either price.
        if (pricePayed != amount) {
            return PaymentFault(FailureInvalid, "price_payed " + std::to_string(pricePayed) + " is not " +
                                                    std::to_string(amount));
        }
        json& balance = record["balance"];
        if (!balance.is_object()) {
            balance = json::object();
        }
        const std::int64_t held = Held(balance, key);
        if (held < amount) {
            // Premium currency has its own failure code; a shortage of any other currency shares
            // FailureBalance.
            return PaymentFault(key == "balance_premium" ? FailureBalancePremium : FailureBalance,
                                key + " " + std::to_string(held) + " below " + std::to_string(amount));
        }
        balance[key] = held - amount;
        CountPayment(record, key, static_cast<double>(amount));
        for (const json& reward : rewards) {
            const std::string rewardKey = CurrencyBalanceKey(Member(reward, "currency"));
            if (rewardKey.empty()) {
                throw RpcFault(RpcFault::InternalError, "a currency reward of " + id + " names no currency");
            }
            const std::int64_t gain =
                WholeNumber(Member(reward, "amount"), "amount", 0, INT32_MAX, RpcFault::InternalError);
            // The balance is read again for each reward, so a reward in the currency just paid
            // builds on the reduced amount: 100 held, 40 paid and 15 granted leaves 75.
            balance[rewardKey] = Held(balance, rewardKey) + gain;
        }
        // A unique offer is remembered as bought and leaves the list. Any other offer stays on
        // sale until it ends and merely loses its new mark.
        if (templ->value("unique", false)) {
            BoughtUnique(record).push_back(id);
            offers.erase(offer);
        } else {
            (*offer)["is_new"] = false;
        }
        return CommandOutcome{true, "", json{{"Result", 0}, {"new_offers", offers}}};
    };
}

CommandHandler SpecialOfferExpired(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const json& reported = Member(entry, "offers");
        // An empty list passes this check, and the command then only clears out offers that have
        // already ended.
        if (!reported.is_array() ||
            !std::all_of(reported.begin(), reported.end(), [](const json& id) { return id.is_string(); })) {
            throw RpcFault(RpcFault::InvalidParams, "offers must be a list of offer ids");
        }
        json& record = PlayerRecord(session, state);
        const std::int64_t now = clock();
        // Ended offers are dropped by RunningOffers; one within the skew of its end goes as well.
        json& offers = RunningOffers(record, state, now);
        json kept = json::array();
        for (json& offer : offers) {
            const bool isReported =
                std::find(reported.begin(), reported.end(), json(offer.value("_id", ""))) != reported.end();
            // Only a reported offer may go early, and only within the skew. With now 1000, a
            // reported offer ending at 1002 is dropped, while one ending at 1003 is kept.
            if (!isReported || EndOf(offer) > now + ExpirySkewSeconds) {
                kept.push_back(std::move(offer));
            }
        }
        offers = std::move(kept);
        return CommandOutcome{true, "", json{{"new_offers", offers}}};
    };
}

} // namespace

void RegisterSpecialOfferHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // The fallback is chosen before the handlers are built, because each of them captures its own
    // copy of the clock.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("getCurrentOffers", GetCurrentOffers(clock));
    rpc.RegisterCommand("buySpecialOffer", BuySpecialOffer(clock));
    rpc.RegisterCommand("specialOfferExpired", SpecialOfferExpired(clock));
}

} // namespace mirelon::localserver
