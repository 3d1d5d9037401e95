/*
 * Opens lockable features for a player, either because the game reports them as opened or through
 * a purchase. Both commands accept a feature only from one fixed list and record it in the
 * player's "unlocked_objects", which also tells them whether it is open already. A purchase is
 * checked in full against the state's "buy_options" and the player's balance before the price is
 * taken and the feature is added.
 */
#include "localserver/handlers/FeatureHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The client's lockable features, by their record names.
constexpr std::array<std::string_view, 33> kFeatures{"advisorui",
                                                     "xpinfo",
                                                     "balanceui",
                                                     "menubuttons",
                                                     "warehouse",
                                                     "visitors",
                                                     "shop",
                                                     "sell",
                                                     "visitorinfo",
                                                     "achievements",
                                                     "friends",
                                                     "trade",
                                                     "booster",
                                                     "specialoffers",
                                                     "starterpack",
                                                     "parkextensions",
                                                     "crosspromo",
                                                     "videoads",
                                                     "bulldozer",
                                                     "terrain",
                                                     "pins",
                                                     "photomode",
                                                     "premiumaccount",
                                                     "worldmap",
                                                     "parkquarternary",
                                                     "parkneogene",
                                                     "parkpaleogene",
                                                     "parkcretaceouslate",
                                                     "parkcretaceousearly",
                                                     "parkjurassic",
                                                     "parktriassic",
                                                     "parkpermian",
                                                     "parkphanerozoic"};

// The feature of the entry, which must be one of the lockable features.
std::string KnownFeature(const json& entry) {
    std::string feature = ExpectString(Member(entry, "feature"), "feature");
    // The comparison is exact, including case. An unknown name throws InvalidParams, so both
    // commands stop before they open the player's park. A new feature has to be added to the list,
    // and the array's size raised with it: too small a size does not compile, and too large a one
    // leaves empty entries that would accept an empty name.
    if (std::find(kFeatures.begin(), kFeatures.end(), feature) == kFeatures.end()) {
        throw RpcFault(RpcFault::InvalidParams, "\"" + feature + "\" is no lockable feature");
    }
    return feature;
}

// Creates the list on first use and replaces a value of another kind, so callers can search it and
// append to it without further tests. It may therefore change the record even when the command is
// refused afterwards.
json& UnlockedList(json& record) {
    json& unlocked = record["unlocked_objects"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    return unlocked;
}

bool IsUnlocked(const json& unlocked, const std::string& feature) {
    // The name is wrapped as a json text, so entries of other kinds in the list just compare
    // unequal.
    return std::find(unlocked.begin(), unlocked.end(), json(feature)) != unlocked.end();
}

// "unlockFeature": a feature the game opened itself; an unknown or already open one fails.
CommandOutcome UnlockFeature(const json& entry, Session& session, ServerState& state) {
    const std::string feature = KnownFeature(entry);
    ParkStore park = ParkStore::ForSession(session, state);
    json& unlocked = UnlockedList(park.Record());
    // This test keeps each feature in the list once; a repeated request gets a message and adds
    // nothing.
    if (IsUnlocked(unlocked, feature)) {
        return CommandOutcome{false, "", json{{"message", feature + " is unlocked already"}}};
    }
    unlocked.push_back(feature);
    return CommandOutcome{};
}

// "buyFeature": a locked feature bought with a feature buy option ("feature_..." or the feature's
// own "<feature>_unlock_..." in buy_options.json), "price_payed" exactly that option's price,
// charged in its currency.
CommandOutcome BuyFeature(const json& entry, Session& session, ServerState& state) {
    const std::string feature = KnownFeature(entry);
    const std::string optionId = ExpectString(Member(entry, "buy_option_id"), "buy_option_id");
    // The price has to be a whole number from 0 up, the same range as the option's own price
    // below, so a free option can be bought by sending 0.
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const json* option = nullptr;
    if (const auto options = state.documents.find("buy_options");
        options != state.documents.end() && options->is_array()) {
        for (const json& candidate : *options) {
            if (candidate.is_object() && candidate.value("_id", "") == optionId) {
                // The loop runs on after a match, so if an id is listed twice the last entry
                // counts.
                option = &candidate;
            }
        }
    }
    // A generic feature option buys any feature; a tool's own unlock option ("bulldozer_unlock_pm")
    // only that tool.
    const bool buysFeature =
        optionId.rfind("feature_", 0) == 0 || optionId.rfind(feature + "_unlock_", 0) == 0;
    // The prefix test ties the option to the feature asked for: "terrain_unlock_x" opens "terrain"
    // but is refused for "bulldozer", even though the option exists. The price must be an object,
    // as its amount and currency are read from it next.
    if (option == nullptr || !buysFeature || !option->contains("price") || !(*option)["price"].is_object()) {
        return PaymentFault(FailureInvalid, "no feature buy option " + optionId);
    }
    const json& price = (*option)["price"];
    const std::int64_t expected = WholeNumber(Member(price, "price"), "price", 0, INT32_MAX);
    if (paid != expected) {
        return PaymentFault(FailureInvalid,
                            "price_payed " + std::to_string(paid) + " is not " + std::to_string(expected));
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    // An open feature is refused before the balance is looked at, so it cannot be paid for twice.
    if (IsUnlocked(UnlockedList(record), feature)) {
        return PaymentFault(FailureInvalid, feature + " is unlocked already");
    }
    const json currency = price.value("Currency", json(0));
    // The currency may be a number or a text. The number 1 and the texts "premium" and "Premium"
    // mean the premium balance; everything else, a missing currency included, is charged to the
    // default balance.
    const bool premium = currency.is_number_integer() ? currency.get<std::int64_t>() == 1
                                                      : currency == "premium" || currency == "Premium";
    const char* key = premium ? "balance_premium" : "balance_default";
    json& balance = record["balance"];
    // A missing balance counts as 0, which is enough only for a free option. The key is looked up
    // first because indexing a missing one would insert a null.
    const std::int64_t held = balance.is_object() && balance.contains(key)
                                  ? WholeNumber(balance[key], key, INT64_MIN, INT64_MAX)
                                  : 0;
    // The exact amount is enough: with 50 held and a price of 50 the purchase passes and leaves 0.
    // The reason code tells the client which of the two currencies ran short.
    if (held < paid) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " + std::to_string(paid));
    }
    // From here on nothing is refused any more. The charge, the payment statistics and the
    // unlocking belong together; an early return between them would take the price without opening
    // the feature.
    balance[key] = held - paid;
    CountPayment(record, key, static_cast<double>(paid));
    // The list is fetched again from the record rather than kept from the earlier check.
    UnlockedList(record).push_back(feature);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

// Both handlers work without the time, so they are registered directly.
void RegisterFeatureHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("unlockFeature", UnlockFeature);
    rpc.RegisterCommand("buyFeature", BuyFeature);
}

} // namespace mirelon::localserver
