/*
 * Checks and applies the player's commands for water holes, troughs and toys: using one on its
 * enclosure's need, collecting the XP it has stored, and recharging it. Each handler resolves the
 * object through FindContext, works out the expected XP or price from server-held data, and
 * compares it with the client's figure before changing a record. A charge gives the object uses; a
 * use spends one, adds XP to the object and moves the enclosure's due time on; collecting hands
 * that XP to the player. The commands share state only through the JSON records of the park and
 * player.
 */
#include "localserver/handlers/EnclosureObjectHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EnclosureNeedHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, so the lambda takes unsigned char; a plain
    // char holding a non-ASCII byte could be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Templates spell keys in any letter case ("NeedType", "needtype", "need_type").
const json* Field(const json& object, const std::string& key) {
    // A non-object counts as having no fields, which lets callers pass a record of unknown shape
    // and test just for null.
    if (!object.is_object()) {
        return nullptr;
    }
    const std::string wanted = Lower(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::string name = Lower(it.key());
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        std::string plain = wanted;
        plain.erase(std::remove(plain.begin(), plain.end(), '_'), plain.end());
        // Both sides lose case and underscores: "need_type" and "NeedType" both become "needtype".
        // If two keys of one object reduce to the same name, the first in iteration order wins.
        if (name == plain) {
            return &it.value();
        }
    }
    return nullptr;
}

// A server-held number: a JSON number or a numeric text; `fallback` when absent.
double HeldNumber(const json& object, const std::string& key, double fallback = 0) {
    const json* value = Field(object, key);
    if (value == nullptr || value->is_null()) {
        // A null value is treated like a missing one, so callers that give no fallback read 0 for
        // either.
        return fallback;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    if (value->is_string()) {
        try {
            return std::stod(value->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    throw RpcFault(RpcFault::InternalError, key + " is not a number");
}

// A stored time in seconds: a number or numeric text of seconds, or {"$numberLong": milliseconds};
// none when absent or null.
std::optional<double> HeldTime(const json& object, const char* key) {
    // The presence test uses the exact key, unlike Field, and keeps "no time stored" distinct from
    // time 0, which HeldNumber alone could not do.
    if (!object.is_object() || !object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    const json& value = object[key];
    if (value.is_object() && value.contains("$numberLong")) {
        // Milliseconds become fractional seconds: 1700000000500 gives 1700000000.5. The fraction
        // matters to the one-second margin in EnclosureObjectUsed.
        return HeldNumber(value, "$numberLong") / 1000.0;
    }
    return HeldNumber(object, key);
}

double Constant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    // A missing constant is a server fault and not 0, since a silent 0 would turn a price or a
    // charge gain into nothing.
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        throw RpcFault(RpcFault::InternalError, std::string("no constant ") + key);
    }
    return HeldNumber(*constants, key);
}

// The need an object's "Type" serves: 0 care (water hole), 1 food (trough), 2 play (toy); none
// for a lair.
std::optional<int> ServedNeed(const json& prototype) {
    const json* type = Field(prototype, "Type");
    if (type == nullptr) {
        return std::nullopt;
    }
    if (type->is_number_integer()) {
        const auto value = type->get<std::int64_t>();
        // Integers outside 0 to 2 give none, so a need that gets past here can index the
        // three-entry name tables.
        return value >= 0 && value <= 2 ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    const std::string name = type->is_string() ? Lower(type->get<std::string>()) : "";
    if (name == "drinking") {
        return 0;
    }
    if (name == "feeding") {
        return 1;
    }
    if (name == "toy") {
        return 2;
    }
    return std::nullopt;
}

bool IsNeedType(const json& value, int need) {
    // The order must follow ServedNeed's numbering, as `need` is used directly as the index; a
    // value outside 0 to 2 would read past the table.
    static const char* names[] = {"care", "food", "play"};
    if (value.is_number_integer()) {
        return value.get<std::int64_t>() == need;
    }
    return value.is_string() && Lower(value.get<std::string>()) == names[need];
}

// These keys belong to the enclosure and not to the object, so two troughs in one enclosure share
// a due time: using one makes the other wait as well.
const char* DueKey(int need) {
    return need == 0 ? "care_time" : (need == 1 ? "food_time" : "play_time");
}

// An object with its template, its enclosure and the animals there, in park order.
struct Context {
    // The pointers own nothing. They refer to records held elsewhere, so a handler may edit fields
    // through them but must not add or remove park records while it still uses the context.
    json* object = nullptr;
    const json* prototype = nullptr;
    json* enclosure = nullptr;
    // Addresses of elements in the park's "Animals" array. The first entry matters: it decides the
    // species, the need entry and thereby XP and trough price for the whole enclosure.
    std::vector<const json*> animals;
    // Stays within 0 to 2, because FindContext fills it from ServedNeed.
    int need = 0;
    // The first animal's entry of the need; null without animals or such an entry.
    const json* needInfo = nullptr;
    // The first animal's template; null when the enclosure is empty or the template is not found.
    const json* species = nullptr;
};

// Returns none exactly when it has written `refusal`; the caller chooses whether that becomes a
// plain refusal or a payment fault. A returned context has its object, prototype and enclosure
// set, but `animals` may be empty and `species` and `needInfo` null, so callers that depend on
// those must check them.
std::optional<Context> FindContext(ParkStore& park, const std::string& id, std::string& refusal) {
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "enclosure_objects") {
        refusal = "no enclosure object " + id + " in the player's park";
        return std::nullopt;
    }
    Context context;
    context.object = found.record;
    context.prototype = park.Prototype(
        *found.kind, ParkStore::IdText(found.record->value(found.kind->templateKey, json(""))));
    // A missing template and a template that serves no need end in the same refusal, so later code
    // can dereference `prototype` without a test.
    const std::optional<int> need =
        context.prototype != nullptr ? ServedNeed(*context.prototype) : std::nullopt;
    if (!need) {
        refusal = "enclosure object " + id + " serves no need";
        return std::nullopt;
    }
    context.need = *need;
    // Ids are turned into text by IdText on both sides, here and in the animal loop, so that they
    // are compared in one form.
    const std::string enclosureId = ParkStore::IdText(found.record->value("enclosure_instance_id", json("")));
    const ParkStore::Found enclosure = park.FindObject(enclosureId);
    if (enclosure.record == nullptr || std::string(enclosure.kind->parkList) != "Enclosures") {
        refusal = "enclosure object " + id + " stands in no enclosure";
        return std::nullopt;
    }
    context.enclosure = enclosure.record;
    const json& animals = park.Park()["Animals"];
    if (animals.is_array()) {
        for (const json& animal : animals) {
            if (ParkStore::IdText(animal.value("enclosure_instance_id", json(""))) == enclosureId) {
                context.animals.push_back(&animal);
            }
        }
    }
    // The template key is a property of the object kind, so the kind whose park list is "Animals"
    // has to be found before the species can be looked up.
    if (!context.animals.empty()) {
        for (const ParkObjectKind& kind : ParkObjectKinds()) {
            if (std::string(kind.parkList) == "Animals") {
                context.species = park.Prototype(
                    kind, ParkStore::IdText(context.animals.front()->value(kind.templateKey, json(""))));
            }
        }
    }
    const json* needs = context.species != nullptr ? Field(*context.species, "needs_info") : nullptr;
    if (needs != nullptr && needs->is_array()) {
        for (const json& info : *needs) {
            const json* type = Field(info, "need_type");
            if (type != nullptr && IsNeedType(*type, context.need)) {
                context.needInfo = &info;
                // Only the first entry of the matching need counts; later duplicates are ignored.
                break;
            }
        }
    }
    return context;
}

// The XP of one use as the client computes it: b = base x factor, plus floor(bonus % of b) in
// single precision.
std::int64_t UseXp(const Context& context) {
    // Needs a non-null `needInfo`. With "Xp" 12, three animals, factor 2 and a bonus of 15
    // percent: base 36, b 72, floor(10.8) = 10, result 82. The animals are counted at the time of
    // use, not of charging, and an object without "xp_factor" yields 0.
    const auto base = static_cast<std::int64_t>(HeldNumber(*context.needInfo, "Xp")) *
                      static_cast<std::int64_t>(context.animals.size());
    const auto b = base * static_cast<std::int64_t>(HeldNumber(*context.object, "xp_factor"));
    // The division comes before the multiplication, in float. Reordering it or using double can
    // move a result across a whole number, and the exact comparison with "granted_xp" would then
    // fail.
    const float bonus = std::floor(static_cast<float>(HeldNumber(*context.prototype, "bonus_xp_factor")) /
                                   100.0f * static_cast<float>(b));
    return b + static_cast<std::int64_t>(bonus);
}

std::int64_t Charges(const json& object) {
    return static_cast<std::int64_t>(HeldNumber(object, "Charges"));
}

CommandOutcome EnclosureObjectUsed(const json& entry, Session& session, ServerState& state,
                                   std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::int64_t granted = WholeNumber(Member(entry, "granted_xp"), "granted_xp", 0, INT32_MAX);
    std::string refusal;
    std::optional<Context> context = FindContext(park, id, refusal);
    if (!context) {
        return Refused(refusal);
    }
    // The checks run before the writes further down, so a refused use costs neither a charge nor
    // the due time.
    if (Charges(*context->object) < 1) {
        return Refused("enclosure object " + id + " has no charge");
    }
    if (context->needInfo == nullptr) {
        return Refused("the enclosure's first animal has no need the object serves");
    }
    // Toys need one more match than the other objects: the need entry names a single toy, compared
    // with the object's template id and not with its instance id.
    if (context->need == 2) {
        const json* toy = Field(*context->needInfo, "toy_id");
        const std::string toyId = toy != nullptr && toy->is_string() ? toy->get<std::string>() : "";
        if (toyId != ParkStore::IdText(context->object->value("enclosure_object_id", json("")))) {
            return Refused("the species does not play with toy " + id);
        }
    }
    const char* dueKey = DueKey(context->need);
    const std::optional<double> due = HeldTime(*context->enclosure, dueKey);
    // The client counts a need due with less than a second left.
    if (!due || *due >= static_cast<double>(now) + 1.0) {
        return Refused(std::string("the enclosure's ") + dueKey + " has not come");
    }
    const std::int64_t expected = UseXp(*context);
    if (granted != expected) {
        return Refused("granted_xp " + std::to_string(granted) + " is not the use's " +
                       std::to_string(expected));
    }
    json& object = *context->object;
    object["Charges"] = Charges(object) - 1;
    // XP piles up on the object over several uses and reaches the player only through
    // CollectEnclosureObjectXp. The next due time counts from now, not from the old due time, so a
    // late use shifts the schedule.
    object["Xp"] = static_cast<std::int64_t>(HeldNumber(object, "Xp")) + granted;
    (*context->enclosure)[dueKey] =
        now + static_cast<std::int64_t>(HeldNumber(*context->needInfo, "Duration"));
    // Indexed by the need number, in the same order as in IsNeedType.
    static constexpr const char* Names[] = {"care", "food", "play"};
    RaiseNeedStatistics(park.Record(), Names[context->need]);
    return CommandOutcome{true, "", nullptr};
}

bool InNativePark(ParkStore& park, const Context& context) {
    const json* parks = context.species != nullptr ? Field(*context.species, "buffed_parks") : nullptr;
    const json& type = park.Park()["type"];
    if (parks == nullptr || !parks->is_array()) {
        return false;
    }
    // This is JSON equality, so a park type held as a number does not match the same digits held
    // as text.
    return std::any_of(parks->begin(), parks->end(), [&type](const json& entry) { return entry == type; });
}

// The client's 32-bit bonus part of a base at a percent.
std::int32_t BonusPart32(std::int32_t base, std::int64_t percent) {
    // Base 250 at 15 percent: 250 × 115 = 28750, / 100 = 287, minus 250 gives 37. The product is
    // formed unsigned because signed overflow is undefined, and is meant to wrap at 32 bits; a
    // wider type would give another figure than the client's for large bases.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                   static_cast<std::uint32_t>(percent + 100));
    return product / 100 - base;
}

CommandOutcome CollectEnclosureObjectXp(const json& entry, Session& session, ServerState& state,
                                        std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::int64_t claimed = WholeNumber(Member(entry, "client_xp"), "client_xp", 0, INT32_MAX);
    std::string refusal;
    std::optional<Context> context = FindContext(park, id, refusal);
    if (!context) {
        return Refused(refusal);
    }
    json& object = *context->object;
    json& player = park.Record();
    const auto stored = static_cast<std::int32_t>(HeldNumber(object, "Xp"));
    // Both bonuses are taken from `stored` and added, not compounded: 200 XP with bonuses of 10
    // and 20 percent gives 200 + 20 + 40 = 260, not 264.
    std::int64_t expected = stored;
    if (!context->animals.empty() && InNativePark(park, *context)) {
        expected +=
            BonusPart32(stored, static_cast<std::int64_t>(Constant(state, "park_xp_bonus_percentage")));
    }
    // The premium bonus goes by the ground in the object's template, while the event bonus further
    // down goes by the ground in the species' template.
    const json* ground = Field(*context->prototype, "allowed_enclosure_type");
    if (const std::optional<std::int64_t> premium = PremiumNeedXpPercent(
            state, player, ground != nullptr && ground->is_string() ? ground->get<std::string>() : "")) {
        expected += BonusPart32(stored, *premium);
    }
    if (claimed != expected) {
        return Refused("client_xp " + std::to_string(claimed) + " is not the " + std::to_string(expected) +
                       " XP the object holds with its bonuses");
    }
    // The events' need bonus is the client's to show and the server's to grant: it is not in
    // "client_xp".
    std::int32_t event = 0;
    if (!context->animals.empty() && context->species != nullptr) {
        const json* allowed = Field(*context->species, "allowed_enclosure_type");
        // Clamped at 0 so that an event part that comes out negative cannot take away XP the
        // player has collected.
        event = std::max(0, NeedEventBonusXp(state, context->need, context->species->value("_id", ""),
                                             allowed != nullptr && allowed->is_string()
                                                 ? std::optional(allowed->get<std::string>())
                                                 : std::nullopt,
                                             stored, now));
    }
    const double held = HeldPlayerXp(player);
    // Emptying the store goes together with the credit below; without it the same XP could be
    // collected again.
    object["Xp"] = 0;
    AddPlayerXp(player, held, claimed + event);
    RaiseStatistic(player, "xp_pins_collected");
    return CommandOutcome{true, "", nullptr};
}

// Any value other than the integer 1 or the text "premium" means the default currency.
bool IsPremium(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && Lower(currency.get<std::string>()) == "premium";
}

// Returns a fault when the balance is too low and none once the price is taken, so callers must
// stop on a value. A balance equal to the price is enough and ends at 0.
std::optional<CommandOutcome> Pay(json& player, bool premium, std::int64_t price) {
    const char* key = premium ? "balance_premium" : "balance_default";
    json& balance = player["balance"];
    const auto held = static_cast<std::int64_t>(HeldNumber(balance, key));
    // Tested before the subtraction, so a fault leaves the balance untouched and it cannot go
    // below zero here.
    if (held < price) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[key] = held - price;
    CountPayment(player, key, static_cast<double>(price));
    return std::nullopt;
}

CommandOutcome ChargeEnclosureObject(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    std::string refusal;
    std::optional<Context> context = FindContext(park, id, refusal);
    if (!context) {
        return PaymentFault(FailureInvalid, refusal);
    }
    // A trough's price and XP factor depend on the food chosen, which this command does not carry;
    // ChargeFeedingTrough handles those.
    if (context->need == 1) {
        return PaymentFault(FailureInvalid, "a trough is charged with food");
    }
    const json* priceRecord = Field(*context->prototype, "charge_price");
    // A template without "charge_price" gives an empty object, hence price 0 in the default
    // currency.
    const json price = priceRecord != nullptr ? *priceRecord : json::object();
    const auto expected = static_cast<std::int64_t>(HeldNumber(price, "price"));
    if (paid != expected) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(expected));
    }
    const json* currency = Field(price, "Currency");
    // Payment comes before the charges are set. The gain then replaces the old count: an object
    // with 2 charges left and a gain of 5 ends at 5, not 7. Animals are not required, so an object
    // in an empty enclosure can be charged.
    if (auto fault = Pay(park.Record(), currency != nullptr && IsPremium(*currency), paid)) {
        return *fault;
    }
    (*context->object)["Charges"] =
        static_cast<std::int64_t>(Constant(state, "enclosure_object_charge_gain"));
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

CommandOutcome ChargeFeedingTrough(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    // Lowered because the word is also the suffix of the constants' keys, which Constant looks up
    // by exact spelling.
    const std::string food = Lower(ExpectString(Member(entry, "food_type"), "food_type"));
    // An unknown food is a malformed request and raises an RPC fault, whereas a wrong object or
    // price is answered with a payment fault.
    if (food != "free" && food != "normal" && food != "premium") {
        throw RpcFault(RpcFault::InvalidParams, "food_type " + food + " is no food type");
    }
    std::string refusal;
    std::optional<Context> context = FindContext(park, id, refusal);
    if (!context) {
        return PaymentFault(FailureInvalid, refusal);
    }
    if (context->need != 1) {
        return PaymentFault(FailureInvalid, "enclosure object " + id + " is no trough");
    }
    // The price comes from the first animal's need entry, so an empty enclosure has nothing to
    // price by and its trough cannot be filled.
    if (context->animals.empty() || context->needInfo == nullptr) {
        return PaymentFault(FailureInvalid, "the enclosure's animals have no food need");
    }
    // The bucket's price: nothing for free food, the charge gain times the need's base price in
    // coins, or the charge gain times ceil(base / 250) in the premium currency.
    const auto basePrice = static_cast<std::int64_t>(HeldNumber(*context->needInfo, "base_price"));
    const auto gain =
        static_cast<std::int64_t>(Constant(state, ("feeding_trough_charge_gain_" + food).c_str()));
    std::int64_t expected = 0;
    if (food == "normal") {
        expected = gain * basePrice;
    } else if (food == "premium") {
        // Rounding up happens per charge, before multiplying: base price 600 and gain 10 cost
        // ceil(2.4) × 10 = 30 premium, not 24. Normal food would cost 6000 coins.
        expected = gain * static_cast<std::int64_t>(std::ceil(static_cast<float>(basePrice) / 250.0f));
    }
    if (paid != expected) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(expected));
    }
    if (auto fault = Pay(park.Record(), food == "premium", paid)) {
        return *fault;
    }
    json& object = *context->object;
    // The factor stays on the trough until the next charge, and UseXp multiplies by it. Since the
    // charges are replaced together with it, leftover charges of another food do not carry over.
    object["xp_factor"] =
        static_cast<std::int64_t>(Constant(state, ("feeding_trough_xp_factor_" + food).c_str()));
    object["Charges"] = gain;
    object["charged_animal_id"] = ParkStore::IdText(context->animals.front()->value("animal_id", json("")));
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterEnclosureObjectHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // An empty ServerClock cannot be called, so the system clock stands in; passing a clock lets
    // the caller control the time.
    if (!clock) {
        clock = SystemUnixNow;
    }
    // The lambda keeps its own copy of the clock and reads it at each call, so a command is judged
    // by the time it runs and not by the time of registration.
    rpc.RegisterCommand("enclosureObjectUsed",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return EnclosureObjectUsed(entry, session, state, clock());
                        });
    rpc.RegisterCommand("collectEnclosureObjectXp",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return CollectEnclosureObjectXp(entry, session, state, clock());
                        });
    // Charging does not depend on the time, so these two handlers are registered directly, without
    // a clock.
    rpc.RegisterCommand("chargeEnclosureObject", ChargeEnclosureObject);
    rpc.RegisterCommand("chargeFeedingTrough", ChargeFeedingTrough);
}

} // namespace mirelon::localserver
