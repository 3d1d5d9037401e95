/*
 * Runs the batch commands that end, shorten or pay off a construction, buy a park and claim a
 * support reward. A site counts as under construction while its record has a non-null
 * "completion_time"; handlers compare that time with the clock and erase it to finish the site.
 * The finish, accelerate and video handlers come from factories that bind a park list, and the
 * last two share one site lookup. Finishing also raises statistics, and a hatched animal gets the
 * time at which it is grown. Commands that charge the player make their checks before they touch a
 * balance, so that order must stay.
 */
#include "localserver/handlers/ConstructionHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EventDiscounts.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/RewardActions.h"
#include "localserver/handlers/VideoProofCheck.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The logged-in player's record; RpcFault -2 without a login.
json& SessionRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    // The tests run left to right, so the account is read as text only once it is known to be
    // text. The reference returned below points into the documents, which is how handlers change
    // the stored player directly.
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"];
}

// A hatched animal becomes a baby that grows up after its template's "grow_duration".
void Hatch(ParkStore& park, const ParkStore::Found& found, std::int64_t now) {
    json& record = *found.record;
    const std::string templateId = record.value(found.kind->templateKey, "");
    const json* prototype = park.Prototype(*found.kind, templateId);
    // A template that is missing or has no "grow_duration" gives 0, so the animal is grown at
    // once. With 600 seconds and now at 1000, "adult_time" becomes 1600.
    const std::int64_t grow = prototype != nullptr && prototype->contains("grow_duration")
                                  ? WholeNumber((*prototype)["grow_duration"], "grow_duration", 0, INT32_MAX,
                                                RpcFault::InternalError)
                                  : 0;
    record["adult_time"] = now + grow;
}

// A site's construction is over: its template's "_finished" counts, and a hatched animal's
// "frozen_finished" (the client counts it when the baby window opens).
void CountFinished(ParkStore& park, const ParkStore::Found& found, bool hatched) {
    const auto templ = found.record->find(found.kind->templateKey);
    // An object without a template id skips only the template's own statistic; a hatched animal is
    // still counted below.
    if (templ != found.record->end() && !templ->is_null()) {
        RaiseFinishedStatistic(park.Record(), ParkStore::IdText(*templ));
    }
    if (hatched) {
        RaiseStatistic(park.Record(), "frozen_finished");
    }
}

// Unix seconds in every form the park records keep: a whole number, a fraction (truncated), a
// numeric text, or the extended form {"$numberLong": "<milliseconds>"}.
std::int64_t CompletionOf(const json& record) {
    // Callers must have found a non-null "completion_time" first: the record is const here, and
    // indexing a const object with a missing key is undefined.
    const json& time = record["completion_time"];
    if (time.is_object() && time.contains("$numberLong") && time["$numberLong"].is_string()) {
        try {
            // Milliseconds become seconds by whole division, so "1700000000500" gives 1700000000.
            return std::stoll(time["$numberLong"].get<std::string>()) / 1000;
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, "completion_time: unreadable $numberLong");
        }
    }
    if (time.is_number_float()) {
        const double seconds = std::trunc(time.get<double>());
        // Both bounds lie just inside the 64-bit range, which keeps the cast below defined; NaN
        // fails the comparison and is reported as out of range.
        if (!(seconds >= -9.2e18 && seconds <= 9.2e18)) {
            throw RpcFault(RpcFault::InternalError, "completion_time out of range");
        }
        return static_cast<std::int64_t>(seconds);
    }
    if (time.is_string()) {
        const std::string& text = time.get_ref<const std::string&>();
        std::int64_t seconds = 0;
        // The whole text has to be used up: "120" gives 120, while "120s" stops at the "s" and is
        // a fault, since the end pointer is not the end of the text.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            throw RpcFault(RpcFault::InternalError, "completion_time \"" + text + "\" is no number");
        }
        return seconds;
    }
    return WholeNumber(time, "completion_time", INT64_MIN, INT64_MAX, RpcFault::InternalError);
}

// "finish<Kind>": the object must be the player's, of that kind, and its construction time over.
CommandHandler FinishHandler(const char* parkList) {
    // The park list is captured as a bare pointer, so it must outlive the handler; the
    // registrations below pass string literals, which do.
    return [parkList](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string& id = StringMember(entry, "instance_id");
        bool baby = false;
        // The key is optional and absent means false. A value of another type is thrown as invalid
        // parameters before anything in the park has changed.
        if (entry.contains("baby")) {
            if (!entry["baby"].is_boolean()) {
                throw RpcFault(RpcFault::InvalidParams, "baby must be a boolean");
            }
            baby = entry["baby"].get<bool>();
        }
        const ParkStore::Found found = park.FindObject(id);
        // The record is tested first because the kind is read only for an object that was found.
        // One side is made a std::string so that the names are compared by their text and not by
        // their addresses.
        if (found.record == nullptr || std::string(found.kind->parkList) != parkList) {
            return Refused("no " + std::string(parkList) + " object " + id + " in the park");
        }
        json& record = *found.record;
        const auto completion = record.find("completion_time");
        if (completion == record.end() || completion->is_null()) {
            return Refused(id + " is not under construction");
        }
        // A completion time equal to the current second already counts as over.
        if (CompletionOf(record) > SystemUnixNow()) {
            return Refused(id + " is still under construction");
        }
        // Erasing the key is what ends the construction, so a repeated command for the same object
        // is refused above. It has to come after the time has been read.
        record.erase("completion_time");
        if (baby) {
            Hatch(park, found, SystemUnixNow());
        }
        // The client opens the baby window on every finished animal site.
        CountFinished(park, found, std::string(parkList) == "Animals");
        return CommandOutcome{true, "", nullptr};
    };
}

// The kinds whose constructions the acceleration commands name, with the tail of their buy option.
struct ConstructionKind {
    const char* parkList;
    // Fills the middle of the option name: "animal" leads to "finish_animal_base".
    const char* option;
};

// The player's object of that kind under construction; a refusal reason otherwise.
ParkStore::Found SiteOf(ParkStore& park, const json& entry, const char* parkList, std::string& refusal) {
    const std::string& id = StringMember(entry, "instance_id");
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != parkList) {
        refusal = "no " + std::string(parkList) + " object " + id + " in the park";
        // The empty result has a null record, which callers test before using it. They wrap the
        // refusal text themselves: the paid command as a payment fault, the video command as a
        // refused entry.
        return {};
    }
    const auto completion = found.record->find("completion_time");
    if (completion == found.record->end() || completion->is_null()) {
        refusal = id + " is not under construction";
        return {};
    }
    return found;
}

// Only the whole number 1 and the two spellings below mean premium; anything else, such as 0 or a
// missing currency passed in as 0, is paid in coins.
bool PremiumCurrency(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && (currency == "premium" || currency == "Premium");
}

// "accelerate<Kind>": the player's site, still under construction, paid at the hours started of
// the server's own remaining time times the buy option "finish_<kind>_base" (one hour more
// accepted: the client counts a little earlier). Finishes the site; "baby" hatches the animal.
CommandHandler AccelerateHandler(ConstructionKind kind, ServerClock clock) {
    return [kind, clock](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const auto paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
        bool baby = false;
        if (entry.contains("baby")) {
            if (!entry["baby"].is_boolean()) {
                throw RpcFault(RpcFault::InvalidParams, "baby must be a boolean");
            }
            baby = entry["baby"].get<bool>();
        }
        std::string refusal;
        const ParkStore::Found found = SiteOf(park, entry, kind.parkList, refusal);
        if (found.record == nullptr) {
            return PaymentFault(FailureInvalid, refusal);
        }
        // The clock is read once, so the remaining time and a hatched animal's growth start from
        // the same moment.
        const std::int64_t now = clock();
        const std::int64_t left = CompletionOf(*found.record) - now;
        if (left <= 0) {
            return PaymentFault(FailureInvalid, "the construction is already finished");
        }
        const std::string optionName = std::string("finish_") + kind.option + "_base";
        const json* option = nullptr;
        // The search runs through the whole list, so the last option with this name wins. Entries
        // that are not objects are skipped because value() throws on them.
        if (const auto options = state.documents.find("buy_options"); options != state.documents.end()) {
            for (const json& candidate : *options) {
                if (candidate.is_object() && candidate.value("_id", "") == optionName) {
                    option = &candidate;
                }
            }
        }
        if (option == nullptr || !option->contains("price") || !(*option)["price"].is_object()) {
            return PaymentFault(FailureInvalid, "no buy option " + optionName);
        }
        const json& base = (*option)["price"];
        const std::int64_t hourPrice =
            base.contains("price")
                ? WholeNumber(base["price"], "price", 0, INT32_MAX, RpcFault::InternalError)
                : 0;
        // Adding 3599 rounds up to started hours: 1 second and 3600 seconds are both 1 hour, 3601
        // seconds are 2.
        const std::int64_t hours = (left + 3599) / 3600;
        // With 7000 seconds left and an hour price of 5, hours is 2 and any payment from 10 to 15
        // is accepted. An hour price of 0 accepts only a payment of 0.
        if (paid < hours * hourPrice || paid > (hours + 1) * hourPrice) {
            return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not " +
                                                    std::to_string(hours) + " hours of construction");
        }
        const bool premium = PremiumCurrency(base.value("Currency", json(0)));
        const char* balanceKey = premium ? "balance_premium" : "balance_default";
        json& balance = park.Record()["balance"];
        // A missing balance counts as 0, so it can cover only a payment of 0.
        const std::int64_t held =
            balance.is_object() && balance.contains(balanceKey)
                ? WholeNumber(balance[balanceKey], balanceKey, INT64_MIN, INT64_MAX, RpcFault::InternalError)
                : 0;
        if (held < paid) {
            return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                                std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                    std::to_string(paid));
        }
        // The charge is the amount the client sent, not the lowest accepted price, so both sides
        // end with the same balance: 20 held and 15 paid leave 5. The site is finished only after
        // this, when no refusal can follow.
        balance[balanceKey] = held - paid;
        CountPayment(park.Record(), balanceKey, static_cast<double>(paid));
        found.record->erase("completion_time");
        if (baby) {
            Hatch(park, found, now);
        }
        CountFinished(park, found, baby);
        return CommandOutcome{true, "", json{{"Result", 0}}};
    };
}

// Only a missing constant gives the fallback. Text that cannot be read leaves the empty catch and
// reaches the throw at the end, as a null or a list does, so a broken fixture is reported instead
// of being replaced by a default.
double ConstantNumber(const ServerState& state, const char* key, double fallback) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return fallback;
    }
    const json& value = (*constants)[key];
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        try {
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    throw RpcFault(RpcFault::InternalError, std::string("constant ") + key + " is not a number");
}

// "accelerate<Kind>ConstructionTime": a watched video takes the constant
// "bonus_video_ad_acceleration_time_minutes" off the player's site, once its bonus video is
// proven (ConsumeVideoProof).
CommandHandler VideoHandler(const char* parkList, ServerClock clock) {
    return [parkList, clock](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        std::string refusal;
        const ParkStore::Found found = SiteOf(park, entry, parkList, refusal);
        if (found.record == nullptr) {
            return Refused(refusal);
        }
        const std::int64_t now = clock();
        // The site is looked up first, so the proof is examined only for an entry that names a
        // site under construction. A non-empty result is the reason for refusal.
        if (const std::string proof = ConsumeVideoProof(entry, park.Record(), state, now); !proof.empty()) {
            return Refused(proof);
        }
        // A constant of 30 takes off 1800 seconds and 0.5 takes off 30; a missing constant takes
        // off nothing.
        const auto seconds = static_cast<std::int64_t>(
            ConstantNumber(state, "bonus_video_ad_acceleration_time_minutes", 0) * 60.0);
        // With 1800 seconds off and now at 4000, a completion of 5000 becomes 3200 and the site is
        // finished, while 7000 becomes 5200 and is stored. The stored value is a whole number of
        // seconds, whatever form it had before.
        const std::int64_t completion = CompletionOf(*found.record) - seconds;
        if (completion <= now) {
            found.record->erase("completion_time");
            CountFinished(park, found, false);
        } else {
            (*found.record)["completion_time"] = completion;
        }
        return CommandOutcome{true, "", nullptr};
    };
}

// "buyPark": a park the player has not unlocked, at exactly its template's price, paid from the
// balance of its currency, at the template's level or above.
CommandOutcome BuyPark(const json& entry, Session& session, ServerState& state) {
    json& record = SessionRecord(session, state);
    const auto paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string& templateId = StringMember(entry, "template_id");

    // Stays null unless a template's id matches as text; of several matches the last one is used.
    const json* park = nullptr;
    const auto prototypes = state.documents.find("game_prototypes");
    if (prototypes != state.documents.end() && prototypes->contains("parks")) {
        for (const json& candidate : (*prototypes)["parks"]) {
            if (candidate.contains("_id") && ParkStore::IdText(candidate["_id"]) == templateId) {
                park = &candidate;
            }
        }
    }
    if (park == nullptr) {
        return PaymentFault(FailureInvalid, "no park template " + templateId);
    }
    // The reference stays valid while other members are added to the record below, because
    // nlohmann::json by default keeps object members in a std::map. Anything that is not a list is
    // replaced by an empty one, so the search and the later push_back work on an array.
    json& unlocked = record["unlocked_parks"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    if (std::find(unlocked.begin(), unlocked.end(), json(templateId)) != unlocked.end()) {
        return PaymentFault(FailureInvalid, templateId + " is already unlocked");
    }
    // A template without a type gives null here, so a sale limited to some park type does not
    // match it, while a sale without a type still does.
    const json parkType = park->contains("type") ? (*park)["type"] : json();
    // A running park-unlock sale of no park type, or of this park's, lowers the price.
    const auto price =
        DiscountedAmount(park->contains("price")
                             ? WholeNumber((*park)["price"], "price", 0, INT32_MAX, RpcFault::InternalError)
                             : 0,
                         RunningDiscountPercent(
                             state, "ParkUnlockDiscount", SystemUnixNow(), [&parkType](const json& discount) {
                                 const auto type = discount.find("park_type");
                                 // Compared as written: a type name with a name, a type number with a number.
                                 return type == discount.end() || type->is_null() || *type == parkType;
                             }));
    // The price must match exactly, with no tolerance as there is for accelerated construction,
    // where the time left moves between client and server.
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    const auto needed = park->contains("level") ? WholeNumber((*park)["level"], "level", INT32_MIN, INT32_MAX,
                                                              RpcFault::InternalError)
                                                : 0;
    const auto level = record.contains("current_level")
                           ? WholeNumber(record["current_level"], "current_level", INT32_MIN, INT32_MAX,
                                         RpcFault::InternalError)
                           : 0;
    // A missing level counts as 0 on both sides, so a park without a level is open to a player
    // without one.
    if (level < needed) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(needed));
    }
    // Here the currency is a name, and every name but "Default" means premium; a template without
    // a currency is paid in coins.
    const bool premium = park->value("currency", "Default") != "Default";
    const char* balanceKey = premium ? "balance_premium" : "balance_default";
    json& balance = record["balance"];
    const std::int64_t held =
        balance.is_object() && balance.contains(balanceKey)
            ? WholeNumber(balance[balanceKey], balanceKey, INT64_MIN, INT64_MAX, RpcFault::InternalError)
            : 0;
    if (held < price) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    // This is reached only after the template, ownership, price, level and balance checks, so a
    // refused purchase takes no money and unlocks nothing.
    balance[balanceKey] = held - price;
    CountPayment(record, balanceKey, static_cast<double>(price));
    unlocked.push_back(templateId);
    // The iterator can be dereferenced here because a template was found, which needs the
    // prototypes document to exist.
    UnlockParkFeature(&(*prototypes)["parks"], templateId, record);
    json& available = record["available_parks"];
    if (!available.is_array()) {
        available = json::array();
    }
    // The park may already be listed as available, so it is added only when absent. The unlocked
    // list needs no such test, as a park already in it was refused above.
    if (std::find(available.begin(), available.end(), json(templateId)) == available.end()) {
        available.push_back(templateId);
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "fetchSupportReward": a reward the staff granted this player ("support_rewards" of the record),
// claimed once.
CommandOutcome FetchSupportReward(const json& entry, Session& session, ServerState& state) {
    json& record = SessionRecord(session, state);
    const std::string& id = StringMember(entry, "support_reward_id");
    // The list has to be there, but its contents are not read.
    if (!Member(entry, "action_params").is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "action_params must be a list");
    }
    json& rewards = record["support_rewards"];
    if (rewards.is_array()) {
        for (json& reward : rewards) {
            if (reward.contains("_id") && ParkStore::IdText(reward["_id"]) == id) {
                if (reward.value("fetched", false)) {
                    return Refused("support reward " + id + " was already fetched");
                }
                // The reward stays in the list with this mark, so a second claim is told that it
                // was already fetched and not that no such reward exists.
                reward["fetched"] = true;
                return CommandOutcome{true, "", nullptr};
            }
        }
    }
    return Refused("no support reward " + id + " for this player");
}

} // namespace

void RegisterConstructionHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // Calling an empty std::function throws, so the default must be in place before the handlers
    // below copy the clock.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("finishAnimal", FinishHandler("Animals"));
    rpc.RegisterCommand("finishBuilding", FinishHandler("Buildings"));
    rpc.RegisterCommand("finishEnclosure", FinishHandler("Enclosures"));
    rpc.RegisterCommand("accelerateAnimal", AccelerateHandler({"Animals", "animal"}, clock));
    rpc.RegisterCommand("accelerateBuilding", AccelerateHandler({"Buildings", "building"}, clock));
    rpc.RegisterCommand("accelerateEnclosure", AccelerateHandler({"Enclosures", "enclosure"}, clock));
    rpc.RegisterCommand("accelerateBuildingConstructionTime", VideoHandler("Buildings", clock));
    rpc.RegisterCommand("accelerateEnclosureConstructionTime", VideoHandler("Enclosures", clock));
    rpc.RegisterCommand("buyPark", BuyPark);
    rpc.RegisterCommand("fetchSupportReward", FetchSupportReward);
}

} // namespace mirelon::localserver
