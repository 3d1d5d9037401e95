/*
 * Runs two commands on a park building's chest: one opens it for a weighted random currency
 * reward, the other sells the rest of its waiting time. Both find the chest through ChestOf and
 * work out the wait from the first chest template and the building's count of openings. On success
 * they change the player's balance and write a new count and time into the building's
 * "lottery_info", which the next command reads. Unmet conditions are answered as refusals or
 * payment faults, while unusable template data throws an InternalError.
 */
#include "localserver/handlers/TreasureChestHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// The client opens a chest once its own clock says it is ready; a little skew is allowed.
constexpr std::int64_t ReadySkewSeconds = 2;

// "balance_premium" for the currency "Premium" (any case) or its number 1, and so on; empty for
// anything else.
std::string CurrencyBalanceKey(const json& currency) {
    // The position in this list is the currency's number, so 4 gives "balance_event". Reordering
    // would pay into the wrong balance, and the bound of 6 below must match the length.
    static const char* const names[] = {"default", "premium", "amber", "friend_point", "event", "fuel"};
    if (currency.is_number_integer()) {
        const auto number = currency.get<std::int64_t>();
        return number >= 0 && number < 6 ? std::string("balance_") + names[number] : std::string();
    }
    if (!currency.is_string()) {
        return {};
    }
    std::string name = currency.get<std::string>();
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the unsigned char parameter.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : names) {
        if (name == known) {
            return "balance_" + name;
        }
    }
    return {};
}

// The distribution includes both ends, hence total - 1. It needs a total of at least 1, which
// OpenTreasureChest ensures by rejecting an empty reward list first.
std::int64_t RandomDraw(std::int64_t total) {
    ServerRandom generator;
    return std::uniform_int_distribution<std::int64_t>(0, total - 1)(generator);
}

// A missing or non-numeric constant counts as 0, so the part of the price built on it drops out
// and the command still runs.
double Constant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    const json& value = (*constants)[key];
    return value.is_number() ? value.get<double>() : 0;
}

// Throws when there is no template, so callers use the result unchecked. The reference points into
// state.documents and holds only while that document is unchanged.
const json& ChestTemplate(const ServerState& state) {
    const auto doc = state.documents.find("treasure_chest_templates");
    if (doc == state.documents.end() || !doc->is_array() || doc->empty() || !(*doc)[0].is_object()) {
        throw RpcFault(RpcFault::InternalError, "treasure_chest_templates.json holds no chest template");
    }
    return (*doc)[0];
}

// The upper bound also protects RemainingSeconds: increase times openings stays below about
// 4.6e18, which fits 64 bits.
std::int64_t TemplateMinutes(const json& templ, const char* key) {
    return WholeNumber(Member(templ, key), key, 0, INT32_MAX, RpcFault::InternalError);
}

// info points into the park's own record, so changes must be written through it; opened and last
// are copies taken at lookup.
struct Chest {
    json* info = nullptr;
    std::int64_t opened = 0;
    std::int64_t last = 0;
};

// The chest of the building named by "instance_id"; null info when there is none.
Chest ChestOf(ParkStore& park, const json& entry) {
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const ParkStore::Found found = park.FindObject(id);
    // contains comes before operator[], which would insert a null "lottery_info" into a mutable
    // record that has none.
    if (found.record == nullptr || std::string(found.kind->parkList) != "Buildings" ||
        !found.record->contains("lottery_info") || !(*found.record)["lottery_info"].is_object()) {
        return {};
    }
    Chest chest;
    chest.info = &(*found.record)["lottery_info"];
    const json& info = *chest.info;
    chest.opened = info.contains("treasure_chests_opened")
                       ? WholeNumber(info["treasure_chests_opened"], "treasure_chests_opened", 0, INT32_MAX,
                                     RpcFault::InternalError)
                       : 0;
    // A missing or null time leaves last at 0. The time may also be stored as text, which is
    // parsed with exceptions off. The quarter-range bounds leave room to add the wait and subtract
    // the clock without overflow.
    if (info.contains("last_treasure_chest") && !info["last_treasure_chest"].is_null()) {
        const json& last = info["last_treasure_chest"];
        const json number = last.is_string() ? json::parse(last.get<std::string>(), nullptr, false) : last;
        chest.last =
            WholeNumber(number, "last_treasure_chest", INT64_MIN / 4, INT64_MAX / 4, RpcFault::InternalError);
    }
    return chest;
}

// Zero or less means ready, and a chest with no counted openings is ready at once. With base 60,
// increase 30, maximum 240 and 2 openings, the wait is 120 minutes; if last is 1000 and now is
// 5000, 3200 seconds remain. With 10 openings, 360 is capped to 240.
std::int64_t RemainingSeconds(const Chest& chest, const json& templ, std::int64_t now) {
    if (chest.opened == 0) {
        return 0;
    }
    const std::int64_t wait =
        std::min(TemplateMinutes(templ, "spawn_base_time_minutes") +
                     TemplateMinutes(templ, "spawn_increase_time_minutes") * chest.opened,
                 TemplateMinutes(templ, "max_time_minutes"));
    return chest.last + wait * 60 - now;
}

// A missing balance counts as 0. The half-range bounds let a reward be added or a price taken
// without overflow.
std::int64_t Held(const json& balance, const std::string& key) {
    return balance.is_object() && balance.contains(key)
               ? WholeNumber(balance[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError)
               : 0;
}

CommandHandler OpenTreasureChest(ServerClock clock, ChestDraw draw) {
    return [clock, draw](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        Chest chest = ChestOf(park, entry);
        if (chest.info == nullptr) {
            return Refused("no treasure-chest building " + entry.value("instance_id", std::string()));
        }
        const json& templ = ChestTemplate(state);
        const std::int64_t now = clock();
        // With 2 seconds left the chest opens, with 3 it is refused.
        if (RemainingSeconds(chest, templ, now) > ReadySkewSeconds) {
            return Refused("the treasure chest is not ready yet");
        }
        std::vector<const json*> rewards;
        std::int64_t total = 0;
        const json& actions = Member(templ, "actions");
        if (!actions.is_array()) {
            throw RpcFault(RpcFault::InternalError, "the chest template's actions are no list");
        }
        // Chances are relative weights and need not add up to 100. Other action types and zero
        // chances stay out of both the list and the total, so they can't absorb part of the draw.
        for (const json& candidate : actions) {
            const json& action = Member(candidate, "action");
            const std::int64_t chance =
                WholeNumber(Member(candidate, "chance"), "chance", 0, INT32_MAX, RpcFault::InternalError);
            if (action.value("type", "") == "GrantBalanceAction" && chance > 0) {
                rewards.push_back(&candidate);
                total += chance;
            }
        }
        if (rewards.empty()) {
            throw RpcFault(RpcFault::InternalError, "the chest template has no currency reward to draw");
        }
        // Chances 50, 30 and 20 give a total of 100. A draw of 65 becomes 15 after the first and
        // -15 after the second, so the second reward wins; 0 to 49 would pick the first.
        std::int64_t pick = draw(total);
        // Used only if a supplied draw returns total or more; a smaller number ends the loop at a
        // break.
        const json* drawn = rewards.back();
        for (const json* candidate : rewards) {
            pick -= (*candidate)["chance"].get<std::int64_t>();
            if (pick < 0) {
                drawn = candidate;
                break;
            }
        }
        const json& action = (*drawn)["action"];
        const std::string key = CurrencyBalanceKey(Member(action, "currency"));
        if (key.empty()) {
            throw RpcFault(RpcFault::InternalError, "a chest reward names no currency");
        }
        json& balance = park.Record()["balance"];
        if (!balance.is_object()) {
            balance = json::object();
        }
        // The amount comes from the template, not the request. Raising the count lengthens the
        // next wait up to the maximum, and that wait starts at the clock reading used for the
        // readiness check.
        balance[key] = Held(balance, key) +
                       WholeNumber(Member(action, "amount"), "amount", 0, INT32_MAX, RpcFault::InternalError);
        (*chest.info)["treasure_chests_opened"] = chest.opened + 1;
        (*chest.info)["last_treasure_chest"] = now;
        return CommandOutcome{true, "", action};
    };
}

CommandHandler ResetChestTimer(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const std::int64_t pricePayed =
            WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
        ParkStore park = ParkStore::ForSession(session, state);
        Chest chest = ChestOf(park, entry);
        if (chest.info == nullptr) {
            return PaymentFault(FailureInvalid, "no treasure-chest building");
        }
        const std::int64_t remaining = RemainingSeconds(chest, ChestTemplate(state), clock());
        // The skew isn't applied here, so a chest with 1 or 2 seconds left can be either opened or
        // accelerated.
        if (remaining < 1) {
            return PaymentFault(FailureInvalid, "the treasure chest is ready: nothing to accelerate");
        }
        const auto base =
            static_cast<std::int64_t>(Constant(state, "treasure_chest_reset_time_base_price_per_hour"));
        const auto perHour =
            static_cast<std::int64_t>(Constant(state, "treasure_chest_reset_time_price_per_hour"));
        // With 5400 seconds left, 10 per hour and a base of 5, this gives 15 and a price of 20.
        // Part hours count proportionally, and the fraction of the result is dropped.
        const float hours = static_cast<float>(remaining) / 3600.0f * static_cast<float>(perHour);
        const std::int64_t price = base + static_cast<std::int64_t>(std::floor(std::max(0.0f, hours)));
        // The price falls as the wait runs down, so a higher payment is accepted, and it is
        // charged in full below.
        if (pricePayed < price) {
            return PaymentFault(FailureInvalid, "price_payed " + std::to_string(pricePayed) + " is below " +
                                                    std::to_string(price));
        }
        json& balance = park.Record()["balance"];
        if (!balance.is_object()) {
            balance = json::object();
        }
        const std::int64_t held = Held(balance, "balance_premium");
        if (held < pricePayed) {
            return PaymentFault(FailureBalancePremium, "balance_premium " + std::to_string(held) + " below " +
                                                           std::to_string(pricePayed));
        }
        // A count of 0 makes the chest ready at once whatever its stored time. The next opening
        // raises it to 1, so waits grow again from the shortest.
        balance["balance_premium"] = held - pricePayed;
        CountPayment(park.Record(), "balance_premium", static_cast<double>(pricePayed));
        (*chest.info)["treasure_chests_opened"] = 0;
        (*chest.info)["last_treasure_chest"] = clock();
        return CommandOutcome{true, "", json{{"Result", 0}}};
    };
}

} // namespace

void RegisterTreasureChestHandlers(RpcDispatcher& rpc, ServerClock clock, ChestDraw draw) {
    // Calling an empty std::function throws, so the defaults must be set before the handlers copy
    // clock and draw.
    if (!clock) {
        clock = SystemUnixNow;
    }
    if (!draw) {
        draw = RandomDraw;
    }
    rpc.RegisterCommand("openTreasureChest", OpenTreasureChest(clock, draw));
    rpc.RegisterCommand("resetChestTimer", ResetChestTimer(clock));
}

} // namespace mirelon::localserver
