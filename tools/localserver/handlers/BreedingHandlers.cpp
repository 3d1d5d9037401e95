/*
 * Runs breeding from the paid start to the grown or freed animal. A start stores a roll and the
 * extra chance in the slot's "current_breeding"; fodder raises the chance, and the finish compares
 * it with that roll, places the babies and sets the cooldowns. Other commands buy waiting time
 * off, unlock slots or age the babies. The lookups return pointers into the player's park, so
 * writing through them changes the stored record. A paid command checks its conditions, calls
 * Charge, and writes its effect only when Paid agrees.
 */
#include "localserver/handlers/BreedingHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/handlers/CalendarHandlers.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EventDiscounts.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/PremiumBonuses.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The shift and mask of a stored breeding roll, shared with the client; obfuscation, not a secret.
constexpr int RollShift = 3;
// Applied with XOR, so applying it a second time gives the shifted roll back.
constexpr std::int32_t RollMask = 0x2D5A0000;

std::string Lower(std::string text) {
    // The bytes pass as unsigned char because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A list to walk in place: a conditional between a list and a new empty one would walk a copy, and
// pointers into it would dangle.
json& Items(json& list) {
    static json empty = json::array();
    empty = json::array();
    return list.is_array() ? list : empty;
}
// Takes a pointer so that a caller can pass null for a document or key it did not find and still
// loop over the result.
const json& Items(const json* list) {
    static const json empty = json::array();
    return list != nullptr && list->is_array() ? *list : empty;
}

// The callers pass fixed list names, so a failed search means that the table of kinds lacks one of
// them. It throws because the result is a reference and cannot be empty.
const ParkObjectKind& Kind(std::string_view parkList) {
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        if (parkList == kind.parkList) {
            return kind;
        }
    }
    throw RpcFault(RpcFault::InternalError, "no park object kind " + std::string(parkList));
}

// A stored time in Unix seconds: a number, numeric text or {"$numberLong": milliseconds}; none
// when absent, null or unreadable.
std::optional<std::int64_t> TimeOf(const json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) {
        return std::nullopt;
    }
    const json& value = record[key];
    try {
        if (value.is_number()) {
            // Rounds down to whole seconds, so 90.9 becomes 90.
            return static_cast<std::int64_t>(std::floor(value.get<double>()));
        }
        if (value.is_string()) {
            // std::stod reads the leading number of the text and throws when there is none; the
            // catch below turns that into "no time".
            return static_cast<std::int64_t>(std::floor(std::stod(value.get<std::string>())));
        }
        if (value.is_object() && value.contains("$numberLong") && value["$numberLong"].is_string()) {
            // This form holds milliseconds: "90500" becomes 90 seconds.
            return std::stoll(value["$numberLong"].get<std::string>()) / 1000;
        }
    } catch (const std::exception&) {
    }
    // Unreadable values end here and look like absent ones to the callers. A stored 0 is
    // different: it is a time, and one long past.
    return std::nullopt;
}

// Only an absent or null value takes the fallback; anything else must pass WholeNumber. The bounds
// at a quarter of the integer range leave room to add two such values without overflow.
std::int64_t Whole(const json& object, const char* key, std::int64_t fallback = 0) {
    if (!object.is_object() || !object.contains(key) || object[key].is_null()) {
        return fallback;
    }
    return WholeNumber(object[key], key, INT64_MIN / 4, INT64_MAX / 4, RpcFault::InternalError);
}

// Reads 0 when the document or key is missing or the value is no number, so callers get no sign
// that a constant is absent.
double Constant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    const json& value = (*constants)[key];
    return value.is_number() ? value.get<double>() : 0;
}

// Pay takes a premium price from "balance_premium" and any other from "balance_default".
struct Price {
    std::int64_t amount = 0;
    bool premium = false;
};

// Accepts the number 1 or the name in any case.
bool PremiumCurrency(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && Lower(currency.get<std::string>()) == "premium";
}

// Anything but an object reads as a price of 0 in the default currency, and so does the currency
// of a price that names none.
Price PriceOf(const json& price) {
    Price read;
    if (price.is_object()) {
        read.amount = Whole(price, "price");
        read.premium = PremiumCurrency(price.value("Currency", json(0)));
    }
    return read;
}

// Returns the amount alone. The callers charge it in premium currency whatever currency the option
// names; none means that no option of that name has a price.
std::optional<std::int64_t> BuyOptionAmount(const ServerState& state, const std::string& name) {
    const auto options = state.documents.find("buy_options");
    if (options == state.documents.end() || !options->is_array()) {
        return std::nullopt;
    }
    for (const json& option : *options) {
        if (option.is_object() && option.value("_id", "") == name && option.contains("price")) {
            return PriceOf(option["price"]).amount;
        }
    }
    return std::nullopt;
}

// max(1, base × started hours − 1), the hours of whole remaining seconds.
std::int64_t HourPrice(std::int64_t base, std::int64_t remaining) {
    // Each started hour counts in full: 3601 seconds are 2 hours, which at a base of 5 cost 5 * 2
    // - 1 = 9. With nothing left the formula gives -1, and the lower bound makes it 1.
    const auto hours = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(std::max<std::int64_t>(remaining, 0)) / 3600.0));
    return std::max<std::int64_t>(1, base * hours - 1);
}

// Takes the price from the player's balance; a payment fault when it falls short.
CommandOutcome Pay(ParkStore& park, const Price& price) {
    const char* key = price.premium ? "balance_premium" : "balance_default";
    json& balance = park.Record()["balance"];
    // A missing balance counts as 0, which is enough for a price of 0.
    const std::int64_t held = balance.is_object() ? Whole(balance, key) : 0;
    if (held < price.amount) {
        return PaymentFault(price.premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " +
                                std::to_string(price.amount));
    }
    balance[key] = held - price.amount;
    CountPayment(park.Record(), key, static_cast<double>(price.amount));
    // The "Result" of 0 is what Paid looks for in order to let the caller go on.
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// The paid command's "price_payed" against the server's price, then the payment.
CommandOutcome Charge(ParkStore& park, const json& entry, const Price& price) {
    const std::int64_t payed = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    // The sent price is only a check that client and server agree; the amount taken is the
    // server's own.
    if (payed != price.amount) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(payed) + " is not the price " +
                                                std::to_string(price.amount));
    }
    return Pay(park, price);
}

// A missing "Result" reads as 1 and so as unpaid. Handlers must ask this before they write, since
// Charge reports a shortage through its return value and does not throw.
bool Paid(const CommandOutcome& outcome) {
    return outcome.success && outcome.data.is_object() && outcome.data.value("Result", 1) == 0;
}

// Creates or repairs the object inside the record, so counters can be written through the
// reference.
json& Statistics(ParkStore& park) {
    json& statistics = park.Record()["statistics"];
    if (!statistics.is_object()) {
        statistics = json::object();
    }
    return statistics;
}

double Stat(ParkStore& park, const std::string& name) {
    const json& statistics = Statistics(park);
    return statistics.contains(name) && statistics[name].is_number() ? statistics[name].get<double>() : 0.0;
}

// Draws until the id belongs to neither an object in the park nor a warehouse stack, as a baby may
// end up in either place.
std::string NewId(ParkStore& park) {
    ServerRandom random;
    for (;;) {
        const std::string id = random.Hex(24);
        if (park.FindObject(id).record == nullptr && park.WarehouseStack(id) == nullptr) {
            return id;
        }
    }
}

// The building as a kept state writes it: ids of other kinds may repeat a building's id, so the
// record found by id counts only when it is this very building.
json* Tracked(ParkStore& park, json& building) {
    const ParkStore::Found found = park.FindObject(ParkStore::IdText(building["_id"]));
    // Compares addresses and not ids, which tells this building from another object with the same
    // id.
    if (found.record == &building) {
        return found.record;
    }
    // The id led to another object or to none, so the change is noted for this building directly.
    park.NoteChanged(Kind("Buildings"), building);
    return &building;
}

// A slot of one of the player's breeding buildings.
struct SlotRef {
    // Either both pointers are set or both are null, so testing the slot is enough. They point
    // into the park's lists and must not be kept after those lists grow.
    json* building = nullptr;
    json* slot = nullptr;
};

// The type is read from the building's prototype, not from the player's copy; a building without a
// known prototype is no breeding building.
bool IsBreedingBuilding(ParkStore& park, const json& building) {
    const ParkObjectKind& buildings = Kind("Buildings");
    const std::string templateId =
        building.contains(buildings.templateKey) ? ParkStore::IdText(building[buildings.templateKey]) : "";
    const json* prototype = park.Prototype(buildings, templateId);
    return prototype != nullptr && Lower(prototype->value("building_type", "")) == "breeding";
}

SlotRef FindSlot(ParkStore& park, const std::string& slotId) {
    json& list = park.Park()["Buildings"];
    if (!list.is_array()) {
        return {};
    }
    for (json& building : list) {
        if (!building.is_object() || !IsBreedingBuilding(park, building) || !building.contains("_id")) {
            continue;
        }
        // The building is tracked before the slot is handed out, because the caller will write
        // through the slot pointer without naming the building again.
        json* record = Tracked(park, building);
        json& slots = (*record)["breeding_slots"];
        // The key may just have been created as null by operator[]; Items then supplies an empty
        // list, and the loop does nothing.
        for (json& slot : Items(slots)) {
            if (slot.is_object() && slot.contains("_id") && ParkStore::IdText(slot["_id"]) == slotId) {
                return {record, &slot};
            }
        }
    }
    return {};
}

// Takes the first match in park order, so this is the building that receives a newly unlocked
// slot.
json* FindBreedingBuilding(ParkStore& park) {
    json& list = park.Park()["Buildings"];
    for (json& building : Items(list)) {
        if (building.is_object() && IsBreedingBuilding(park, building) && building.contains("_id")) {
            return Tracked(park, building);
        }
    }
    return nullptr;
}

json* Animal(ParkStore& park, const std::string& id) {
    const ParkStore::Found found = park.FindObject(id);
    // The id may belong to a building or an enclosure; only an entry of the animal list counts,
    // anything else gives null.
    return found.record != nullptr && std::string(found.kind->parkList) == "Animals" ? found.record : nullptr;
}

// Searches by "animal_id", which names the species, while "_id" names the single animal.
const json* Species(ParkStore& park, const json& animal) {
    const ParkObjectKind& animals = Kind("Animals");
    return park.Prototype(animals,
                          animal.contains("animal_id") ? ParkStore::IdText(animal["animal_id"]) : "");
}

// A breeding whose time is over still counts as running until BreedingFinished clears the entry,
// so its slot and parents stay taken until then.
bool Running(const json& slot) {
    return slot.contains("current_breeding") && slot["current_breeding"].is_object();
}

// An animal without an enclosure gives an empty text, which ParentRefusal then compares with the
// requested enclosure.
std::string EnclosureOf(const json& animal) {
    return animal.contains("enclosure_instance_id") && !animal["enclosure_instance_id"].is_null()
               ? ParkStore::IdText(animal["enclosure_instance_id"])
               : "";
}

// Whether the animal takes part in a running breeding of any slot.
bool Breeding(ParkStore& park, const std::string& animalId) {
    json& list = park.Park()["Buildings"];
    for (json& building : Items(list)) {
        // The key is tested first because operator[] on this non-const object would add a null
        // "breeding_slots" to every building it looks at.
        if (!building.is_object() || !building.contains("breeding_slots") ||
            !building["breeding_slots"].is_array()) {
            continue;
        }
        for (const json& slot : building["breeding_slots"]) {
            if (slot.is_object() && Running(slot)) {
                const json& breeding = slot["current_breeding"];
                if (breeding.value("male_id", "") == animalId ||
                    breeding.value("female_id", "") == animalId) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Why the animal cannot be this parent; empty when it can.
std::string ParentRefusal(ParkStore& park, const json* animal, const std::string& id, const char* gender,
                          const std::string& enclosureId, std::int64_t now) {
    // Must come first, since the tests below read the animal.
    if (animal == nullptr) {
        return "no animal " + id + " in the player's park";
    }
    if (animal->value("gender", "") != gender) {
        return "animal " + id + " is not " + gender;
    }
    if (EnclosureOf(*animal) != enclosureId) {
        return "animal " + id + " does not live in enclosure " + enclosureId;
    }
    // The mere presence of a time marks a baby, even when it has passed: an animal has to be grown
    // up by its own command, which clears the entry, before it can breed.
    if (TimeOf(*animal, "adult_time")) {
        return "animal " + id + " is a baby";
    }
    if (TimeOf(*animal, "completion_time")) {
        return "animal " + id + " is still frozen";
    }
    // Here the time itself counts, and a cooldown that ends exactly now no longer blocks.
    if (const auto cooldown = TimeOf(*animal, "breeding_cooldown"); cooldown && *cooldown > now) {
        return "animal " + id + " is cooling down";
    }
    // StartBreeding has only looked at its own slot, so the other slots are searched here for the
    // same animal.
    if (Breeding(park, id)) {
        return "animal " + id + " breeds already";
    }
    return "";
}

// The native-park bonus of the father's species: base × (constant + 100) / 100 − base, truncated.
std::int64_t NativeBonus(ParkStore& park, const json& species, const ServerState& state, std::int64_t base) {
    const json& parks = species.contains("buffed_parks") ? species["buffed_parks"] : json();
    if (!parks.is_array()) {
        return 0;
    }
    const json& type = park.Park().contains("type") ? park.Park()["type"] : json();
    // Equal values match directly, which also serves types that are no text; texts match in any
    // case.
    const bool native = std::any_of(parks.begin(), parks.end(), [&](const json& entry) {
        return entry == type || (entry.is_string() && type.is_string() &&
                                 Lower(entry.get<std::string>()) == Lower(type.get<std::string>()));
    });
    if (!native) {
        return 0;
    }
    const auto percent = static_cast<std::int64_t>(Constant(state, "park_breeding_bonus_percentage"));
    // Integer division cuts the bonus: a base of 30 at 25 percent gives 30 * 125 / 100 = 37, so a
    // bonus of 7.
    return base * (percent + 100) / 100 - base;
}

// The chance of a running breeding as the server reckons it, without pity.
std::int64_t ChanceWithoutPity(const json& breeding, std::int64_t base, const ServerState& state) {
    // This part was fixed when the breeding started; later events or premium changes do not alter
    // it.
    std::int64_t extra = Whole(breeding, "bonus_chance");
    if (breeding.value("default_fodder_used", false)) {
        // The factor multiplies the base, and the base itself is taken off again because it is
        // added at the end: base 20 at factor 2 gives 40 - 20 = 20 extra.
        extra += base * static_cast<std::int64_t>(Constant(state, "breeding_default_fodder_factor")) - base;
    }
    const std::int64_t portions = Whole(breeding, "used_premium_fodder_amount");
    if (portions >= 1) {
        // Every portion adds (factor - 1) times the base. Two portions at base 20 and factor 3 add
        // 2 * 20 * 2 = 80; with normal fodder worth 20 the sum is 20 + 20 + 80 = 120, which the
        // finish limits to 100.
        extra += portions * base *
                 (static_cast<std::int64_t>(Constant(state, "breeding_premium_fodder_factor")) - 1);
    }
    return base + extra;
}

// The extra chance of the first "AddBreedingChanceEvent" running at `now`, for the father's
// species as the client reads it: an event without a ground ("null" in any case, empty or none)
// and without animal ids covers every species; else the species' ground, else one of its ids.
std::int64_t EventChance(const ServerState& state, const json& father, const json& species,
                         std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return 0;
    }
    for (const json& event : EventsAsOf(*events, now)) {
        // The fallbacks now + 1 and now - 1 make an event without a start or an end fail the test,
        // so it never runs. Both limits themselves belong to the event.
        if (!event.is_object() || event.value("type", "") != "AddBreedingChanceEvent" ||
            Whole(event, "start_date", now + 1) > now || Whole(event, "end_date", now - 1) < now) {
            continue;
        }
        const std::int64_t chance = Whole(event, "chance");
        const json& ground = event.contains("enclosure_type") ? event["enclosure_type"] : json();
        const bool noGround = !ground.is_string() || ground.get<std::string>().empty() ||
                              Lower(ground.get<std::string>()) == "null";
        const json& ids = event.contains("animal_ids") ? event["animal_ids"] : json();
        if (noGround && ids.is_null()) {
            return chance;
        }
        // The ground must match in exact spelling here, although the "null" test above ignores
        // case.
        if (!noGround && ground.get<std::string>() == species.value("allowed_enclosure_type", "")) {
            return chance;
        }
        // Reached when the ground did not match or when there is none but ids were given. The
        // first running event decides alone, so a miss returns 0 and later events are not asked.
        if (!ids.is_array() || ids.empty()) {
            return 0;
        }
        // Brought to text so that it compares equal to the texts in the id list; a father without
        // a species becomes null.
        const json animal =
            father.contains("animal_id") ? json(ParkStore::IdText(father["animal_id"])) : json();
        return std::find(ids.begin(), ids.end(), animal) != ids.end() ? chance : 0;
    }
    return 0;
}

// The start of a breeding as the client reckons it: the extra chance of the running chance event,
// the native-park bonus and the premium account's chance bonus for the species' ground; the
// duration shortened by the premium account's breeding duration bonus.
struct BreedingStart {
    // Holds only what is added to the species' own chance, not the chance itself.
    std::int64_t bonusChance = 0;
    std::int64_t duration = 0;
};

BreedingStart StartOf(ParkStore& park, const json& father, const json& species, const ServerState& state,
                      std::int64_t now) {
    const std::int64_t base = Whole(species, "breeding_chance");
    const std::int64_t baseDuration = Whole(species, "breeding_duration");
    // The native bonus is worked out from the base alone, so the event's chance does not enlarge
    // it.
    BreedingStart start{EventChance(state, father, species, now) + NativeBonus(park, species, state, base),
                        baseDuration};
    const json& player = park.Record();
    // The bonus is taken from the species' full duration, and no active bonus leaves the duration
    // unchanged.
    if (const json* shorter =
            ActivePremiumBonus(state, player, "PremiumAccountDurationBonus", 0, "breeding")) {
        // As the client: a bonus of 100 % or more leaves nothing to wait for.
        start.duration = std::max<std::int64_t>(
            0, start.duration - PercentBonusPart(baseDuration, Whole(*shorter, "duration_percent")));
    }
    const std::string ground = species.value("allowed_enclosure_type", "");
    // A species without a ground cannot match a bonus for one, so the bonus is not even looked up.
    if (const json* chance = ground.empty() ? nullptr
                                            : ActivePremiumBonus(state, player, "PremiumAccountBreedingBonus",
                                                                 0, "enclosure", ground)) {
        // Again a part of the base, added to the other bonuses and not multiplied with them.
        start.bonusChance += PercentBonusPart(base, Whole(*chance, "chance_percent"));
    }
    return start;
}

// --- the commands ----------------------------------------------------------------------------------

CommandHandler StartBreeding(ServerClock clock, BreedingRoll roll) {
    // Clock and roll are captured by copy, since the handler is called long after the function
    // that made it has returned.
    return [clock, roll](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const std::string maleId = ExpectString(Member(entry, "male_id"), "male_id");
        const std::string femaleId = ExpectString(Member(entry, "female_id"), "female_id");
        const std::string enclosureId = ExpectString(Member(entry, "enclosure_id"), "enclosure_id");
        // Read once, so the checks on slot and parents and the end time all rest on the same
        // moment.
        const std::int64_t now = clock();
        const SlotRef ref = FindSlot(park, slotId);
        if (ref.slot == nullptr) {
            return PaymentFault(FailureInvalid, "no breeding slot " + slotId + " in the player's park");
        }
        if (Running(*ref.slot)) {
            return PaymentFault(FailureInvalid, "breeding slot " + slotId + " breeds already");
        }
        // An empty cleaning time and one that has passed both leave the slot free.
        if (const auto cleaning = TimeOf(*ref.slot, "cleaning_time"); cleaning && *cleaning > now) {
            return PaymentFault(FailureInvalid, "breeding slot " + slotId + " is cleaning");
        }
        const ParkStore::Found enclosure = park.FindObject(enclosureId);
        if (enclosure.record == nullptr || std::string(enclosure.kind->parkList) != "Enclosures") {
            return PaymentFault(FailureInvalid, "no enclosure " + enclosureId + " in the player's park");
        }
        json* male = Animal(park, maleId);
        json* female = Animal(park, femaleId);
        // Both texts are worked out before the loop starts, which is fine for a missing animal
        // because ParentRefusal accepts null. After the loop both parents are known to exist and
        // may be dereferenced.
        for (const std::string& refusal :
             {ParentRefusal(park, male, maleId, "male", enclosureId, now),
              ParentRefusal(park, female, femaleId, "female", enclosureId, now)}) {
            if (!refusal.empty()) {
                return PaymentFault(FailureInvalid, refusal);
            }
        }
        // The father's species sets the price, the duration and the chance of the breeding.
        const json* species = Species(park, *male);
        if (species == nullptr || !species->contains("breeding_price")) {
            return PaymentFault(FailureInvalid, "the father's species cannot breed");
        }
        // The last step that can refuse; the slot is filled only after it.
        CommandOutcome outcome = Charge(park, entry, PriceOf((*species)["breeding_price"]));
        if (!Paid(outcome)) {
            return outcome;
        }
        const BreedingStart start = StartOf(park, *male, *species, state, now);
        // The roll is drawn now and kept, so fodder changes the chance it is measured against but
        // not the roll. A roll of 42 is stored as 42 * 8 = 336 combined with RollMask by XOR; the
        // clamp keeps it inside 0 to 99, which the finish expects.
        const std::int32_t drawn = std::clamp<std::int32_t>(roll(), 0, 99);
        (*ref.slot)["current_breeding"] = json{{"breeding_time", now + start.duration},
                                               {"enclosure_id", enclosureId},
                                               {"female_id", femaleId},
                                               {"male_id", maleId},
                                               {"breeding_info", (drawn << RollShift) ^ RollMask},
                                               {"variant_random", 0},
                                               {"default_fodder_used", false},
                                               {"used_premium_fodder_amount", 0},
                                               {"baby_amount", 1},
                                               {"bonus_chance", start.bonusChance}};
        return outcome;
    };
}

CommandHandler AccelerateBreeding(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const std::int64_t now = clock();
        const SlotRef ref = FindSlot(park, slotId);
        if (ref.slot == nullptr || !Running(*ref.slot)) {
            return PaymentFault(FailureInvalid, "no running breeding in slot " + slotId);
        }
        json& breeding = (*ref.slot)["current_breeding"];
        // A breeding without a readable end counts as ending now and is refused below as done, so
        // nobody pays for it.
        const std::int64_t remaining = TimeOf(breeding, "breeding_time").value_or(now) - now;
        if (remaining < 1) {
            return PaymentFault(FailureInvalid, "the breeding of slot " + slotId + " is done");
        }
        const std::optional<std::int64_t> base = BuyOptionAmount(state, "accelerate_breeding_base");
        if (!base) {
            return PaymentFault(FailureInvalid, "no buy option accelerate_breeding_base");
        }
        // The price depends on the time left at this call: 7200 seconds at a base of 3 cost 3 * 2
        // - 1 = 5, always in premium currency.
        CommandOutcome outcome = Charge(park, entry, Price{HourPrice(*base, remaining), true});
        if (Paid(outcome)) {
            // Only the wait ends here; the breeding stays in the slot until BreedingFinished
            // decides its result.
            breeding["breeding_time"] = now;
        }
        return outcome;
    };
}

CommandHandler AccelerateCleaning(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const std::int64_t now = clock();
        const SlotRef ref = FindSlot(park, slotId);
        // A missing slot and a slot without a cleaning time both become "none", so the one test
        // below covers them together with a time already over.
        const std::optional<std::int64_t> cleaning =
            ref.slot != nullptr ? TimeOf(*ref.slot, "cleaning_time") : std::nullopt;
        if (!cleaning || *cleaning - now < 1) {
            return PaymentFault(FailureInvalid, "breeding slot " + slotId + " is not cleaning");
        }
        const std::optional<std::int64_t> base = BuyOptionAmount(state, "refresh_breeding_slot_base");
        if (!base) {
            return PaymentFault(FailureInvalid, "no buy option refresh_breeding_slot_base");
        }
        CommandOutcome outcome = Charge(park, entry, Price{HourPrice(*base, *cleaning - now), true});
        // Frees the slot only. The parents keep their own cooldown, which RefreshAnimal ends one
        // animal at a time.
        if (Paid(outcome)) {
            (*ref.slot)["cleaning_time"] = nullptr;
        }
        return outcome;
    };
}

// Raises the chance of a running breeding by marking the fodder in its entry; ChanceWithoutPity
// turns the marks into numbers here and again at the finish.
CommandHandler UseFodder(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const json& premiumValue = Member(entry, "premium");
        // A wrong type is a malformed request and throws, unlike a purchase that is merely not
        // allowed, which gets a payment fault.
        if (!premiumValue.is_boolean()) {
            throw RpcFault(RpcFault::InvalidParams, "premium is no boolean");
        }
        const bool premium = premiumValue.get<bool>();
        const SlotRef ref = FindSlot(park, slotId);
        if (ref.slot == nullptr || !Running(*ref.slot)) {
            return PaymentFault(FailureInvalid, "no running breeding in slot " + slotId);
        }
        json& breeding = (*ref.slot)["current_breeding"];
        // Normal fodder works once per breeding, while premium fodder can be given repeatedly.
        if (!premium && breeding.value("default_fodder_used", false)) {
            return PaymentFault(FailureInvalid, "the normal fodder of slot " + slotId + " is used");
        }
        // The breeding keeps only the father's id, so he has to be looked up again and may no
        // longer be found.
        const json* father = Animal(park, breeding.value("male_id", ""));
        const json* species = father != nullptr ? Species(park, *father) : nullptr;
        if (species == nullptr) {
            return PaymentFault(FailureInvalid, "the father of slot " + slotId + " is gone");
        }
        const std::int64_t base = Whole(*species, "breeding_chance");
        const std::string pityKey = ParkStore::IdText((*father)["animal_id"]) + "_breeding_bonus";
        // The pity counts here too, cut to a whole number. At 70 from breeding and 30 from pity
        // the chance is full, and further fodder would be paid for nothing.
        if (ChanceWithoutPity(breeding, base, state) + static_cast<std::int64_t>(Stat(park, pityKey)) >=
            100) {
            return PaymentFault(FailureInvalid, "the chance of slot " + slotId + " is 100");
        }
        const std::optional<std::int32_t> discount =
            RunningDiscountPercent(state, "BreedingFodderDiscount", clock());
        Price price;
        if (premium) {
            const std::int64_t used = Whole(breeding, "used_premium_fodder_amount");
            // The price doubles with each portion already used: from 5 it goes to 10, 20 and 40.
            // The exponent is clamped and the result kept as a double, so a large count cannot
            // overflow an integer.
            const double doubled = std::ldexp(static_cast<double>(Whole(*species, "premium_fodder_price")),
                                              static_cast<int>(std::clamp<std::int64_t>(used, 0, 62)));
            const auto cap = static_cast<std::int64_t>(Constant(state, "max_breeding_fodder_premium_price"));
            // The comparison is made in floating point before the cast, so only values below the
            // cap are converted. With a cap of 50, the portion after the one for 40 costs 50 and
            // not 80.
            price =
                Price{doubled >= static_cast<double>(cap) ? cap : static_cast<std::int64_t>(doubled), true};
        } else {
            // Normal fodder costs as much as starting the breeding, in the same currency.
            price = PriceOf(species->contains("breeding_price") ? (*species)["breeding_price"] : json());
        }
        // Taken off after the cap, so the discount still shows on the dearest portions.
        price.amount = DiscountedAmount(price.amount, discount);
        CommandOutcome outcome = Charge(park, entry, price);
        if (Paid(outcome)) {
            if (premium) {
                // This count feeds both the chance and the price of the next portion.
                breeding["used_premium_fodder_amount"] = Whole(breeding, "used_premium_fodder_amount") + 1;
            } else {
                breeding["default_fodder_used"] = true;
            }
        }
        return outcome;
    };
}

CommandHandler UnlockSlot() {
    return [](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const std::string templateId = ExpectString(Member(entry, "template_id"), "template_id");
        // The id must be new among slots and park objects alike, as both are later found by id.
        if (!ParkStore::IsClientMadeId(slotId) || FindSlot(park, slotId).slot != nullptr ||
            park.FindObject(slotId).record != nullptr) {
            return PaymentFault(FailureInvalid, "slot id " + slotId + " is not a fresh id");
        }
        json* building = FindBreedingBuilding(park);
        if (building == nullptr) {
            return PaymentFault(FailureInvalid, "the player has no breeding building");
        }
        // What can be unlocked is described by the building's prototype; the player's building
        // holds only the slots already owned.
        const json* prototype =
            park.Prototype(Kind("Buildings"), ParkStore::IdText((*building)[Kind("Buildings").templateKey]));
        const json* slotTemplate = nullptr;
        const json* templates = prototype != nullptr && prototype->contains("breeding_slots")
                                    ? &(*prototype)["breeding_slots"]
                                    : nullptr;
        for (const json& candidate : Items(templates)) {
            if (candidate.is_object() && candidate.value("_id", "") == templateId) {
                slotTemplate = &candidate;
            }
        }
        if (slotTemplate == nullptr || !slotTemplate->contains("unlock_price")) {
            return PaymentFault(FailureInvalid, "no slot template " + templateId + " to unlock");
        }
        json& slots = (*building)["breeding_slots"];
        if (!slots.is_array()) {
            slots = json::array();
        }
        // Each slot template can be unlocked once per building.
        for (const json& slot : slots) {
            if (slot.is_object() && slot.value("template_id", "") == templateId) {
                return PaymentFault(FailureInvalid, "slot template " + templateId + " is unlocked");
            }
        }
        Price price = PriceOf((*slotTemplate)["unlock_price"]);
        const std::int64_t level = Whole(park.Record(), "current_level", 1);
        const std::int64_t minLevel = Whole(*slotTemplate, "min_level");
        // Players below the slot's level may still buy it at a surcharge per missing level: price
        // 100, level 3, minimum 5 and factor 20 give 100 + 2 * 20 = 140. The currency stays that
        // of the unlock price.
        if (level < minLevel) {
            price.amount +=
                (minLevel - level) *
                static_cast<std::int64_t>(Constant(state, "breeding_slot_level_difference_factor"));
        }
        CommandOutcome outcome = Charge(park, entry, price);
        if (Paid(outcome)) {
            // A cleaning time of 0 lies in the past, so the new slot can breed at once.
            slots.push_back(json{{"_id", slotId},
                                 {"template_id", templateId},
                                 {"current_breeding", nullptr},
                                 {"cleaning_time", 0}});
        }
        return outcome;
    };
}

// A baby's place: empty when it joins the enclosure, else why it stays in the warehouse.
std::string BabyPlace(ParkStore& park, const json& enclosure, const std::string& species, std::int64_t now) {
    // One need due now or earlier is enough to keep the baby out; a need without a time is not
    // due.
    for (const char* need : {"food_time", "care_time", "play_time"}) {
        if (const auto due = TimeOf(enclosure, need); due && *due <= now) {
            return "has needs";
        }
    }
    // Whatever reason AnimalRefusal gives, the client is told "not enough space". The text also
    // steers the caller, where empty means that the baby joins the enclosure.
    return park.AnimalRefusal(species, enclosure, "").empty() ? "" : "not enough space";
}

// Settles the stored roll against the chance, then on either outcome empties the slot and starts
// the cooldowns. A success adds babies to the park or the warehouse, a failure raises the species'
// pity for the next try.
CommandHandler BreedingFinished(ServerClock clock, BreedingRoll roll) {
    return [clock, roll](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string slotId = ExpectString(Member(entry, "slot_id"), "slot_id");
        const std::int64_t now = clock();
        const SlotRef ref = FindSlot(park, slotId);
        if (ref.slot == nullptr || !Running(*ref.slot)) {
            return Refused("no running breeding in slot " + slotId);
        }
        // A copy, so its values stay readable whatever happens to the record below.
        json breeding = (*ref.slot)["current_breeding"];
        // The client counts a breeding as done with less than a second left.
        if (TimeOf(breeding, "breeding_time").value_or(now) > now + 1) {
            return Refused("the breeding of slot " + slotId + " is not done");
        }
        // Either parent may be missing by now. Without the father there is no species and the
        // breeding fails; without the mother it can succeed, but the babies go to the warehouse.
        json* father = Animal(park, breeding.value("male_id", ""));
        json* mother = Animal(park, breeding.value("female_id", ""));
        const json* species = father != nullptr ? Species(park, *father) : nullptr;
        const std::string speciesId = father != nullptr ? ParkStore::IdText((*father)["animal_id"]) : "";
        const std::int64_t base = species != nullptr ? Whole(*species, "breeding_chance") : 0;
        const std::string pityKey = speciesId + "_breeding_bonus";
        const double pity = Stat(park, pityKey);
        // Limited to 100, which every roll from 0 to 99 stays below, so a full chance cannot fail.
        const std::int64_t chance = std::min<std::int64_t>(100, ChanceWithoutPity(breeding, base, state) +
                                                                    static_cast<std::int64_t>(pity));
        // The roll stored at the start; a record without one (older parks) draws now.
        std::int32_t drawn =
            (static_cast<std::int32_t>(Whole(breeding, "breeding_info")) ^ RollMask) >> RollShift;
        // A missing entry reads as 0, which decodes to a number far above 99 and therefore leads
        // to a fresh draw.
        if (drawn < 0 || drawn > 99) {
            drawn = std::clamp<std::int32_t>(roll(), 0, 99);
        }
        // At a chance of 30 the rolls 0 to 29 succeed, exactly 30 out of 100.
        const bool succeeded = species != nullptr && drawn < chance;
        const std::int64_t cooldown = species != nullptr ? Whole(*species, "breeding_cooldown") : 0;
        json& statistics = Statistics(park);
        json data{{"breedingSucceeded", succeeded}, {"cleaning_time_cooldown", cooldown}};
        if (succeeded) {
            // A success uses up the pity gathered by earlier failures.
            ResetStatistic(park.Record(), pityKey);
            const std::string productId = "product_" + speciesId;
            // One stack id serves the whole litter. It is sent with every baby, but the stack is
            // created only if at least one of them stays in the warehouse.
            const std::string stackId = NewId(park);
            const ParkStore::Found enclosure = park.FindObject(breeding.value("enclosure_id", ""));
            json babies = json::array();
            std::int32_t kept = 0;
            // A stored amount below 1 still yields one baby.
            const std::int64_t amount = std::max<std::int64_t>(1, Whole(breeding, "baby_amount", 1));
            for (std::int64_t i = 0; i < amount; ++i) {
                const std::string babyId = NewId(park);
                // Uses a further roll per baby, even for male and odd for female, so the gender
                // does not follow from the roll that decided the success.
                const char* gender = roll() % 2 == 0 ? "male" : "female";
                // The mother is required because a baby is placed on her cell. The test runs anew
                // for each baby, since those already added may have filled the enclosure.
                std::string message = enclosure.record != nullptr && mother != nullptr
                                          ? BabyPlace(park, *enclosure.record, speciesId, now)
                                          : "not enough space";
                if (message.empty()) {
                    park.AddObject(Kind("Animals"),
                                   json{{"_id", babyId},
                                        {"cell_x", (*mother).value("cell_x", json(0))},
                                        {"cell_y", (*mother).value("cell_y", json(0))},
                                        {"Rotation", 0},
                                        {"flipped", false},
                                        {"upgrade_stage", 0},
                                        {"Upgrades", json::array()},
                                        {"animal_id", speciesId},
                                        {"enclosure_instance_id", breeding.value("enclosure_id", "")},
                                        {"completion_time", nullptr},
                                        {"level", 1},
                                        {"gender", gender},
                                        {"adult_time", now + Whole(*species, "grow_duration")},
                                        {"adult_reward_granted", false},
                                        {"breeding_cooldown", nullptr},
                                        {"variant_id", nullptr},
                                        {"shiny", false}});
                } else {
                    // Counts the babies that did not join the enclosure; this becomes the count of
                    // their stack.
                    ++kept;
                }
                babies.push_back(json{{"enclosure_message", message},
                                      {"baby_animal_id", babyId},
                                      {"baby_gender", gender},
                                      {"level", 1},
                                      {"user_product_id", stackId},
                                      {"shiny", false}});
            }
            if (kept > 0) {
                // The "info" marks the stack as babies of level 1. FreeAnimal reads it for the XP
                // and for choosing between its baby and adult counters.
                park.Warehouse().push_back(json{{"_id", stackId},
                                                {"product_id", productId},
                                                {"count", kept},
                                                {"xp_count", kept},
                                                {"buy_count", 0},
                                                {"info", json{{"type", "AnimalUserProductInfo"},
                                                              {"level", 1},
                                                              {"is_baby", true},
                                                              {"shiny", false}}}});
            }
            data["product_id"] = productId;
            data["variant_id"] = "";
            data["babies"] = babies;
            json& record = park.Record();
            // Counted by babies, not by breedings, and including those kept in the warehouse; the
            // chain counter rises once per success.
            RaiseStatistic(record, "animals_bred", static_cast<double>(amount));
            RaiseStatistic(record, speciesId + "_bred", static_cast<double>(amount));
            RaiseStatistic(record, speciesId + "_shiny_chain");
        } else if (species != nullptr) {
            // Each failure adds the base, at most 10, until base and pity reach 75 together. At
            // base 30 a pity of 40 would become 50 but stops at 45; at base 5 it grows by 5 up to
            // 70.
            statistics[pityKey] =
                std::min(75.0 - static_cast<double>(base), pity + std::min(10.0, static_cast<double>(base)));
            ResetStatistic(park.Record(), speciesId + "_shiny_chain");
        }
        (*ref.slot)["current_breeding"] = nullptr;
        (*ref.slot)["cleaning_time"] = now + cooldown;
        // Both parents rest as long as the slot is cleaned, after a failure as well as a success.
        // A parent no longer in the park is skipped.
        for (json* parent : {father, mother}) {
            if (parent != nullptr) {
                (*parent)["breeding_cooldown"] = now + cooldown;
            }
        }
        return CommandOutcome{true, "", data};
    };
}

CommandHandler ExtendBabyTime(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
        const std::int64_t now = clock();
        json* animal = Animal(park, id);
        const std::optional<std::int64_t> adult =
            animal != nullptr ? TimeOf(*animal, "adult_time") : std::nullopt;
        // Covers a missing animal and an adult alike, as an adult has no readable time here.
        if (!adult) {
            return PaymentFault(FailureInvalid, "animal " + id + " is no baby of the player");
        }
        const json* species = Species(park, *animal);
        const std::int64_t extended = Whole(*animal, "adult_time_extended");
        const auto factor = static_cast<std::int64_t>(Constant(state, "animal_extend_baby_time_price"));
        // Each extension costs one factor more than the one before: at a factor of 10 the prices
        // are 10, 20 and 30.
        CommandOutcome outcome = Charge(park, entry, Price{(extended + 1) * factor, true});
        if (Paid(outcome)) {
            // The youth still left is kept and the full growing time added: 100 seconds left and a
            // duration of 600 end at now + 700. A time already past counts as 0, so it does not
            // eat into the extension.
            const std::int64_t left = std::max<std::int64_t>(0, *adult - now);
            (*animal)["adult_time_extended"] = extended + 1;
            (*animal)["adult_time"] =
                now + left + (species != nullptr ? Whole(*species, "grow_duration") : 0);
        }
        return outcome;
    };
}

CommandHandler RefreshAnimal(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string id = ExpectString(Member(entry, "animal_id"), "animal_id");
        const std::int64_t now = clock();
        json* animal = Animal(park, id);
        const std::optional<std::int64_t> cooldown =
            animal != nullptr ? TimeOf(*animal, "breeding_cooldown") : std::nullopt;
        // One test for an unknown animal, one without a cooldown and one whose cooldown is over;
        // none of them should cost anything.
        if (!cooldown || *cooldown - now < 1) {
            return PaymentFault(FailureInvalid, "animal " + id + " is not cooling down");
        }
        const std::optional<std::int64_t> base = BuyOptionAmount(state, "refresh_animal_base");
        if (!base) {
            return PaymentFault(FailureInvalid, "no buy option refresh_animal_base");
        }
        // Priced by the hours still left, like the other waits, and in premium currency.
        CommandOutcome outcome = Charge(park, entry, Price{HourPrice(*base, *cooldown - now), true});
        if (Paid(outcome)) {
            (*animal)["breeding_cooldown"] = nullptr;
        }
        return outcome;
    };
}

CommandOutcome TransgenderAnimal(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "id"), "id");
    json* animal = Animal(park, id);
    if (animal == nullptr) {
        return Refused("no animal " + id + " in the player's park");
    }
    // A running breeding refers to this animal as its male or female parent, so a change of gender
    // now would contradict the slot's entry.
    if (Breeding(park, id)) {
        return Refused("animal " + id + " breeds");
    }
    (*animal)["gender"] = animal->value("gender", "") == "male" ? "female" : "male";
    return CommandOutcome{};
}

// --- the animal commands ------------------------------------------------------------------------------

CommandHandler GrowAnimal(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string id = ExpectString(Member(entry, "id"), "id");
        json* animal = Animal(park, id);
        const std::optional<std::int64_t> adult =
            animal != nullptr ? TimeOf(*animal, "adult_time") : std::nullopt;
        // Growing up clears the time, so a second call for the same animal is refused here.
        if (!adult) {
            return Refused("animal " + id + " is no baby of the player");
        }
        // The client grows a baby up with less than a second of youth left.
        if (*adult > clock() + 1) {
            return Refused("animal " + id + " is still young");
        }
        (*animal)["adult_time"] = nullptr;
        return CommandOutcome{};
    };
}

CommandHandler InstantGrowUp(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
        json* animal = Animal(park, id);
        if (animal == nullptr || !TimeOf(*animal, "adult_time")) {
            return PaymentFault(FailureInvalid, "animal " + id + " is no baby of the player");
        }
        const auto options = state.documents.find("buy_options");
        Price price;
        bool found = false;
        // The walk does not stop at a match, so the last option with this id and a price is the
        // one used.
        for (const json& option : Items(options != state.documents.end() ? &*options : nullptr)) {
            if (option.is_object() && option.value("_id", "") == "animal_grow_up_instant_price" &&
                option.contains("price")) {
                // Keeps the option's own currency, unlike the commands priced by the hour.
                price = PriceOf(option["price"]);
                found = true;
            }
        }
        if (!found) {
            return PaymentFault(FailureInvalid, "no buy option animal_grow_up_instant_price");
        }
        price.amount =
            DiscountedAmount(price.amount, RunningDiscountPercent(state, "InstantGrowUpDiscount", clock()));
        CommandOutcome outcome = Charge(park, entry, price);
        // The animal is not grown up yet: its time is only moved to now, which lets the growAnimal
        // command pass its age check and clear the entry.
        if (Paid(outcome)) {
            (*animal)["adult_time"] = clock();
        }
        return outcome;
    };
}

CommandOutcome PetAnimal(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    // An optional field; if it is missing or no boolean, the petting counts as not done by time.
    const bool byTime =
        entry.contains("by_time") && entry["by_time"].is_boolean() && entry["by_time"].get<bool>();
    const json* animal = Animal(park, id);
    if (animal == nullptr) {
        return Refused("no animal " + id + " in the player's park");
    }
    const std::string species = ParkStore::IdText((*animal)["animal_id"]);
    json& statistics = Statistics(park);
    const auto add = [&](const std::string& name) {
        // operator[] creates a missing counter as null, which reads as 0, so the first petting
        // stores 1.
        const json& before = statistics[name];
        statistics[name] = (before.is_number() ? before.get<double>() : 0.0) + 1.0;
    };
    add("total_pet");
    add(species + "_pet");
    // Comes on top of the two counters above, so petting by time is also part of the totals.
    if (byTime) {
        add(species + "_pet_time");
    }
    return CommandOutcome{};
}

const json* Product(const ServerState& state, const std::string& productId) {
    const auto products = state.documents.find("products");
    for (const json& product : Items(products != state.documents.end() ? &*products : nullptr)) {
        if (product.is_object() && product.value("_id", "") == productId) {
            return &product;
        }
    }
    return nullptr;
}

// "freeAnimal": units of one of the player's own stacks leave for XP the server works out itself.
CommandOutcome FreeAnimal(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string productId = ExpectString(Member(entry, "id"), "id");
    const std::string stackId = ExpectString(Member(entry, "user_product_id"), "user_product_id");
    // Negative numbers are let through on purpose of the check below, which answers them with a
    // refusal and not with a fault for a bad parameter.
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", INT32_MIN, INT32_MAX);
    json* stack = park.WarehouseStack(stackId);
    if (stack == nullptr) {
        return Refused("stack " + stackId + " is not the player's");
    }
    // The client names both product and stack, and they must agree, since the XP is worked out
    // from the product while the units leave the stack.
    if (stack->value("product_id", "") != productId) {
        return Refused("stack " + stackId + " holds no " + productId);
    }
    if (amount < 1 || amount > park.StackCount(*stack)) {
        return Refused("cannot free " + std::to_string(amount) + " of stack " + stackId);
    }
    const json* product = Product(state, productId);
    const json& construction = product != nullptr && product->contains("construction_info")
                                   ? (*product)["construction_info"]
                                   : json();
    const std::int64_t placementXp = construction.is_object() ? Whole(construction, "placement_xp") : 0;
    // A stack without "info" counts as level 1, and so does a stored level below 1.
    const std::int64_t level =
        stack->contains("info") ? std::max<std::int64_t>(1, Whole((*stack)["info"], "level", 1)) : 1;
    const auto factor = static_cast<float>(Constant(state, "animal_free_xp_factor"));
    const auto levelFactor = static_cast<float>(Constant(state, "animal_level_free_xp_factor"));
    // Rounded down before the level bonus is added: factor 0.5 and 25 placement XP give 12. At
    // level 3 and a level factor of 10 each unit is worth 12 + 0.2 * 12 = 14.4.
    const float base = std::floor(factor * static_cast<float>(placementXp));
    const float each = base + (levelFactor * static_cast<float>(level - 1) / 100.0f) * base;
    // Rounded per unit and then multiplied: three units at 14.4 bring 14 * 3 = 42 XP, not 43.
    const auto xp = static_cast<std::int64_t>(std::rint(each)) * amount;
    json& record = park.Record();
    AddPlayerXp(record, HeldPlayerXp(record), xp);
    // Lowers the bought count of the product's first plain stack, the one without "info", which
    // need not be the stack being freed. It stops at 0 when fewer were bought than are freed.
    for (json& other : park.Warehouse()) {
        if (other.is_object() && other.value("product_id", "") == productId && !other.contains("info")) {
            other["buy_count"] = std::max<std::int64_t>(0, Whole(other, "buy_count") - amount);
            break;
        }
    }
    // Keyed by the product's object, as the client counts them; babies and adults apart.
    const std::string objectId = construction.is_object() && construction.contains("object_id") &&
                                         construction["object_id"].is_string()
                                     ? construction["object_id"].get<std::string>()
                                     : productId;
    const bool babies =
        stack->contains("info") && (*stack)["info"].is_object() && (*stack)["info"].value("is_baby", false);
    // One counter for babies or adults and one for both together, so the plain "_freed" value is
    // the sum of the other two as far as they are raised here.
    RaiseStatistic(record, objectId + (babies ? "_freed_baby" : "_freed_adult"), static_cast<double>(amount));
    RaiseStatistic(record, objectId + "_freed", static_cast<double>(amount));
    (*stack)["count"] = park.StackCount(*stack) - amount;
    (*stack)["xp_count"] = std::max<std::int64_t>(0, Whole(*stack, "xp_count") - amount);
    // A stack freed down to its last unit is not removed here; it stays with a count of 0.
    return CommandOutcome{};
}

// Describes the slots that can exist, taken from a prototype; the player's own slots and their
// breedings are not part of the answer.
json GetSlots(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getSlots");
    ParkStore park = ParkStore::ForSession(session, state);
    // The player's own building comes first, as its prototype may offer other slots than the first
    // breeding building in the list.
    const json* building = FindBreedingBuilding(park);
    const ParkObjectKind& buildings = Kind("Buildings");
    const json* prototype =
        building != nullptr ? park.Prototype(buildings, ParkStore::IdText((*building)[buildings.templateKey]))
                            : nullptr;
    if (prototype == nullptr) {
        // Without a building the templates of the first breeding building type.
        const auto prototypes = state.documents.find("game_prototypes");
        if (prototypes != state.documents.end() && prototypes->contains(buildings.prototypeList)) {
            for (const json& candidate : (*prototypes)[buildings.prototypeList]) {
                if (candidate.is_object() && Lower(candidate.value("building_type", "")) == "breeding") {
                    prototype = &candidate;
                    break;
                }
            }
        }
    }
    // An empty list is the answer when no breeding building is known or its prototype names no
    // slots.
    return prototype != nullptr && prototype->contains("breeding_slots") ? (*prototype)["breeding_slots"]
                                                                         : json::array();
}

} // namespace

void RegisterBreedingHandlers(RpcDispatcher& rpc, ServerClock clock, BreedingRoll roll) {
    // The defaults must be set before the registrations below, because each handler takes its own
    // copy of clock and roll.
    if (!clock) {
        clock = SystemUnixNow;
    }
    if (!roll) {
        roll = [] {
            ServerRandom random;
            // Keeps to 0 to 99, the range in which the start stores a roll and the finish accepts
            // it.
            return static_cast<std::int32_t>(random() % 100);
        };
    }
    rpc.Register("breeding", "getSlots", GetSlots);
    rpc.RegisterCommand("startBreeding", StartBreeding(clock, roll));
    rpc.RegisterCommand("accelerateBreeding", AccelerateBreeding(clock));
    rpc.RegisterCommand("accelerateBreedingSlotCleaning", AccelerateCleaning(clock));
    rpc.RegisterCommand("useBreedingFodder", UseFodder(clock));
    rpc.RegisterCommand("unlockBreedingSlot", UnlockSlot());
    rpc.RegisterCommand("breedingFinished", BreedingFinished(clock, roll));
    rpc.RegisterCommand("extendBabyTime", ExtendBabyTime(clock));
    rpc.RegisterCommand("refreshAnimal", RefreshAnimal(clock));
    rpc.RegisterCommand("transgenderAnimal", TransgenderAnimal);
    rpc.RegisterCommand("growAnimal", GrowAnimal(clock));
    rpc.RegisterCommand("instantGrowUp", InstantGrowUp(clock));
    rpc.RegisterCommand("petAnimal", PetAnimal);
    rpc.RegisterCommand("freeAnimal", FreeAnimal);
}

} // namespace mirelon::localserver
