/*
 * Sells fuel packages and works out the XP for watering. The purchase takes its price and fuel
 * amount from the fixtures in the server state, holds the price against what the client says it
 * paid, and then moves both balances in the player's record. The refusals come before the first
 * write, so a refused purchase costs nothing. Watering is a pure calculation that reads the
 * fixtures and the player and stores nothing.
 */
#include "localserver/handlers/DecorationHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The number form of the source; fixtures may also write it as text, which IsWateringSource
// compares without regard to case.
constexpr int WaterPlantSource = 1;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsWateringSource(const json& source) {
    if (source.is_number_integer()) {
        return source.get<std::int64_t>() == WaterPlantSource;
    }
    return source.is_string() && Lower(source.get<std::string>()) == "waterplant";
}

// The strongest watering percent of the steps the player's level has reached; 0 for none.
std::int64_t WateringPercent(const ServerState& state, const json& player) {
    const auto templates = state.documents.find("premium_account_templates");
    // Stays null unless the player is an object with the member, since indexing a const json by an
    // absent key is not allowed.
    const json* account =
        player.is_object() && player.contains("premium_account") ? &player["premium_account"] : nullptr;
    if (templates == state.documents.end() || !templates->is_object() || account == nullptr ||
        !account->is_object() || !account->contains("current_level") ||
        !(*account)["current_level"].is_number()) {
        return 0;
    }
    // The level is kept as a double, so a fractional level of 4.5 reaches step 4 but not step 5.
    const double level = (*account)["current_level"].get<double>();
    std::int64_t best = 0;
    for (const json& line : templates->value("bonus_templates", json::array())) {
        if (!line.is_object() || !line.contains("definitions") || !line["definitions"].is_array()) {
            continue;
        }
        // Within a line the highest step reached counts.
        std::int64_t lineLevel = -1;
        // Steps may come in any order. With level 4 and steps 1 (10%), 5 (20%) and 3 (15%), step 5
        // is out of reach and step 3 replaces step 1, so the line gives 15. Of two steps with the
        // same level the later one wins.
        std::int64_t linePercent = 0;
        for (const json& step : line["definitions"]) {
            if (!step.is_object() || !step.contains("level") || !step["level"].is_number() ||
                !step.contains("bonus") || !step["bonus"].is_object()) {
                continue;
            }
            const json& bonus = step["bonus"];
            const auto stepLevel = static_cast<std::int64_t>(step["level"].get<double>());
            if (bonus.value("type", "") != "PremiumAccountXpBonus" ||
                !IsWateringSource(bonus.value("source", json())) || !bonus.contains("xp_percent") ||
                !bonus["xp_percent"].is_number_integer() || static_cast<double>(stepLevel) > level ||
                stepLevel < lineLevel) {
                continue;
            }
            lineLevel = stepLevel;
            linePercent = bonus["xp_percent"].get<std::int64_t>();
        }
        // Lines compete and do not add up: 15 from one and 10 from another give 15. Starting at 0
        // keeps a negative percent from lowering the XP.
        best = std::max(best, linePercent);
    }
    return best;
}

// An amount of 12.7 gives 12. A missing or non-numeric constant gives 0, which the purchase treats
// as an unknown package.
std::int64_t FuelAmount(const ServerState& state, const std::string& packageId) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object()) {
        return 0;
    }
    const auto it = constants->find(packageId + "_amount");
    return it != constants->end() && it->is_number()
               ? static_cast<std::int64_t>(std::trunc(it->get<double>()))
               : 0;
}

// Returns the price object inside the fixture, not the option around it. The pointer is good only
// while that document stays unchanged; null means no option has this id and a price object.
const json* BuyOptionPrice(const ServerState& state, const std::string& id) {
    const auto options = state.documents.find("buy_options");
    if (options == state.documents.end() || !options->is_array()) {
        return nullptr;
    }
    for (const json& option : *options) {
        if (option.is_object() && option.value("_id", "") == id && option.contains("price") &&
            option["price"].is_object()) {
            return &option["price"];
        }
    }
    return nullptr;
}

bool PremiumCurrency(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && Lower(currency.get<std::string>()) == "premium";
}

// Both the price and the fuel constant must exist before anything is compared, so a package known
// to only one fixture cannot be bought.
CommandOutcome BuyFuelPackage(const json& entry, Session& session, ServerState& state) {
    const std::string& id = StringMember(entry, "package_id");
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json* price = BuyOptionPrice(state, id);
    const std::int64_t fuel = FuelAmount(state, id);
    if (price == nullptr || fuel < 1) {
        return PaymentFault(FailureInvalid, "no fuel package " + id);
    }
    // Range errors here count as internal, because the value comes from the server's fixture and
    // not from the client.
    const std::int64_t cost = WholeNumber(price->value("price", json(0)), "buy option price", 0, INT32_MAX,
                                          RpcFault::InternalError);
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    const bool premium = PremiumCurrency(price->value("Currency", json(0)));
    ParkStore park = ParkStore::ForSession(session, state);
    json& balance = park.Record()["balance"];
    const char* key = premium ? "balance_premium" : "balance_default";
    // A missing balance counts as 0, so a free package still goes through. Half the 64-bit range
    // as bounds leaves room to subtract a cost of up to INT32_MAX without overflow.
    const std::int64_t owned =
        balance.is_object() && balance.contains(key)
            ? WholeNumber(balance[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError)
            : 0;
    if (owned < cost) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(owned) + " below " +
                                std::to_string(cost));
    }
    // Read before the first write below, so a fault over the stored fuel cannot come after the
    // price was taken.
    const std::int64_t before = balance.contains("balance_fuel")
                                    ? WholeNumber(balance["balance_fuel"], "balance_fuel", INT64_MIN / 2,
                                                  INT64_MAX / 2, RpcFault::InternalError)
                                    : 0;
    balance[key] = owned - cost;
    CountPayment(park.Record(), key, static_cast<double>(cost));
    balance["balance_fuel"] = before + fuel;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

// The result includes the base XP. With 30 XP and 25 percent it is 30 * 125 / 100 = 37; with 7 XP
// and 10 percent it is 770 / 100 = 7, so a small bonus can vanish. Multiplying before dividing
// keeps the fraction until the end.
std::int64_t WateringXp(const ServerState& state, const json& player, std::int64_t waterXp) {
    const std::int64_t percent = WateringPercent(state, player);
    // The client's 32-bit arithmetic: the division truncates toward zero.
    return waterXp * (percent + 100) / 100;
}

void RegisterDecorationHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("buyFuelPackage", BuyFuelPackage);
}

} // namespace mirelon::localserver
