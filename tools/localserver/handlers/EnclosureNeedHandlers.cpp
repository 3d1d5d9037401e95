/*
 * Meets an enclosure's need for care, food or play, either by hand or through a bought
 * acceleration. Six commands share one handler factory and differ only in a small descriptor. A
 * call reads the entry, gathers what the park says about the need, works out XP and price itself
 * and holds them against the client's figures. Payment follows, and only when it succeeds are the
 * timer and the player's XP moved. The clock is read once per call, so the due check, the events
 * and the new timer agree on the time.
 */
#include "localserver/handlers/EnclosureNeedHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/PremiumBonuses.h"

#include <algorithm>
#include <array>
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

// The park types in the order of their numbers.
constexpr std::array<std::string_view, 10> ParkTypes{
    "main",     "quarternary", "neogene", "paleogene",  "cretaceous_late", "cretaceous_early",
    "jurassic", "triassic",    "permian", "phanerozoic"};

// The values are the numbers fixtures use for "need_type" and also index the statistics names in
// NeedHandler, so they must not be reordered.
enum class Need { Care = 0, Food = 1, Play = 2 };

// What sets one command apart from the others. The text pointers are copied into the handler,
// which lives on after registration, so they must point to text that lasts, such as literals.
struct NeedCommand {
    Need need;
    // The enclosure member holding the time the need falls due; it is checked first and moved
    // forward once the need is met.
    const char* timeKey;
    // A bought acceleration is priced by a buy option, sends no XP to compare and earns no event,
    // native or premium bonus.
    bool accelerated;
    const char* buyOption; // accelerations only
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Fixture keys come in any letter case ("need_type", "Need_Type"; "Duration", "duration").
const json* AnyCaseMember(const json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    // Returns the first match. The json object keeps its keys sorted and capitals sort first, so
    // "Need_Type" wins if "need_type" is there too. The pointer leads into the given object and
    // must not outlive it.
    const std::string wanted = Lower(std::string(key));
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Lower(it.key()) == wanted) {
            return &it.value();
        }
    }
    return nullptr;
}

// Takes the result of AnyCaseMember directly: null, meaning the key is absent, gives the fallback,
// while a value that is present must be a whole number in the 32-bit range.
std::int64_t FixtureWhole(const json* value, const char* what, std::int64_t fallback) {
    return value != nullptr ? WholeNumber(*value, what, INT32_MIN, INT32_MAX, RpcFault::InternalError)
                            : fallback;
}

// Event dates are epoch seconds and reach past 2038.
std::int64_t FixtureTime(const json* value, const char* what, std::int64_t fallback) {
    return value != nullptr ? WholeNumber(*value, what, INT64_MIN, INT64_MAX, RpcFault::InternalError)
                            : fallback;
}

// Accepts the numbers 0 to 2 or the three names in any letter case. Other values give nothing,
// which compares unequal to each need, so callers skip such entries without a check of their own.
std::optional<Need> NeedOf(const json& info) {
    const json* type = AnyCaseMember(info, "need_type");
    if (type == nullptr) {
        return std::nullopt;
    }
    if (type->is_number_integer()) {
        const auto value = type->get<std::int64_t>();
        return value >= 0 && value <= 2 ? std::optional<Need>(static_cast<Need>(value)) : std::nullopt;
    }
    if (type->is_string()) {
        const std::string name = Lower(type->get<std::string>());
        if (name == "care") {
            return Need::Care;
        }
        if (name == "food") {
            return Need::Food;
        }
        if (name == "play") {
            return Need::Play;
        }
    }
    return std::nullopt;
}

// A name becomes its index, so "jurassic" gives 6, and a number is passed through without a range
// check. That lets a park template and a species list use different forms and still match.
std::optional<std::int64_t> ParkTypeNumber(const json& type) {
    if (type.is_number_integer()) {
        return type.get<std::int64_t>();
    }
    if (type.is_string()) {
        const auto it = std::find(ParkTypes.begin(), ParkTypes.end(), Lower(type.get<std::string>()));
        if (it != ParkTypes.end()) {
            return it - ParkTypes.begin();
        }
    }
    return std::nullopt;
}

// A stored time in every form the park records keep: Unix seconds as a whole number, a fraction
// (truncated) or text, or the extended form {"$numberLong": "<milliseconds>"}; none when absent
// or unreadable.
std::optional<std::int64_t> StoredTime(const json& record, const char* key) {
    if (!record.contains(key)) {
        return std::nullopt;
    }
    const json& value = record[key];
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double seconds = std::trunc(value.get<double>());
        // Converting a double outside the 64-bit range is undefined, so it is checked first. NaN
        // fails both comparisons and ends up as no time.
        if (seconds >= -9.2e18 && seconds <= 9.2e18) {
            return static_cast<std::int64_t>(seconds);
        }
        return std::nullopt;
    }
    const bool extended = value.is_object() && value.contains("$numberLong");
    const json& text = extended ? value["$numberLong"] : value;
    if (text.is_string()) {
        try {
            // The extended form is in milliseconds, plain text in seconds: {"$numberLong":
            // "90500"} gives 90, while "90500" stays 90500. Text that is no number, or too large a
            // one, throws and counts as no time.
            const std::int64_t number = std::stoll(text.get<std::string>());
            return extended ? number / 1000 : number;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// The list, or an empty one that outlives the caller's loop (a conditional would copy the list).
const json& ListOr(const json* list) {
    static const json empty = json::array();
    return list != nullptr && list->is_array() ? *list : empty;
}

// A missing or non-numeric constant gives 0, which as a bonus percent adds nothing.
double Constant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    const json& value = (*constants)[key];
    return value.is_number() ? value.get<double>() : 0;
}

// Hands back the option's inner price object, which holds both the amount and the currency.
const json* BuyOption(const ServerState& state, const std::string& name) {
    const auto options = state.documents.find("buy_options");
    if (options == state.documents.end() || !options->is_array()) {
        return nullptr;
    }
    for (const json& option : *options) {
        if (option.is_object() && option.value("_id", "") == name && option.contains("price") &&
            option["price"].is_object()) {
            return &option["price"];
        }
    }
    return nullptr;
}

// Anything other than the number 1 or the name "premium" counts as the default currency.
bool PremiumCurrency(const json& currency) {
    return currency.is_number_integer()
               ? currency.get<std::int64_t>() == 1
               : currency.is_string() && Lower(currency.get<std::string>()) == "premium";
}

// What a command costs. The defaults stand for free, which is how free food and unpaid commands
// leave it.
struct Price {
    std::int64_t amount = 0;
    bool premium = false;
};

// What the enclosure and its animals say about one need.
struct NeedState {
    // Points into the park's own data, so Meet changes the stored enclosure through it; the
    // ParkStore must still be alive then.
    json* enclosure = nullptr;
    // The animals living in the enclosure; XP and food prices are multiplied by it.
    std::int64_t animals = 0;
    // Per animal, before the food factor and the bonuses.
    std::int64_t xp = 0;
    // Added to the current time to give the next due time, so it is in seconds like the clock.
    std::int64_t duration = 0;
    // The price of normal food for one animal; premium food is derived from it.
    std::int64_t basePrice = 0;
    // Whether the park's type is among the species' "buffed_parks", which earns the park XP bonus.
    bool native = false;
    // The first animal's species, which the events' XP bonuses are limited to.
    std::string speciesId;
    // Comes from the species and is what event bonuses are matched against, unlike the ground
    // below, which comes from the enclosure's template.
    std::optional<std::string> allowedEnclosureType;
    // The enclosure template's ground, which the premium account's need bonus is limited to.
    std::optional<std::string> enclosureType;
};

// Gathers everything the XP and the price depend on and writes nothing to the enclosure. When it
// returns no value it has filled in the refusal, which the caller sends on.
std::optional<NeedState> ReadNeed(ParkStore& park, const std::string& id, const NeedCommand& command,
                                  std::int64_t now, std::string& refusal) {
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Enclosures") {
        refusal = "no enclosure " + id + " in the player's park";
        return std::nullopt;
    }
    // The Animals kind is needed for its template key, which leads from an animal to its species.
    const ParkObjectKind* animals = nullptr;
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        if (std::string(kind.parkList) == "Animals") {
            animals = &kind;
        }
    }
    NeedState state;
    state.enclosure = found.record;
    const json* species = nullptr;
    const json& list = park.Park()["Animals"];
    for (const json& animal : ListOr(&list)) {
        if (!animal.is_object() || animal.value("enclosure_instance_id", "") != id) {
            continue;
        }
        // Counts each animal but takes the species from the first one alone, so XP, duration and
        // price of the whole enclosure follow that species. If the first animal names no known
        // template, the species stays null and the command is refused below.
        if (++state.animals == 1 && animal.contains(animals->templateKey)) {
            species = park.Prototype(*animals, ParkStore::IdText(animal[animals->templateKey]));
        }
    }
    if (state.animals == 0 || species == nullptr) {
        refusal = "enclosure " + id + " holds no animal";
        return std::nullopt;
    }
    const json* needs = AnyCaseMember(*species, "needs_info");
    const json* info = nullptr;
    for (const json& candidate : ListOr(needs)) {
        if (NeedOf(candidate) == command.need) {
            info = &candidate;
            break;
        }
    }
    if (info == nullptr) {
        refusal = "the animals of enclosure " + id + " have no such need";
        return std::nullopt;
    }
    // A missing or unreadable time is refused like one still to come. A need due at 100 is refused
    // at 99, where 1 second is left, and accepted from 100 on.
    const std::optional<std::int64_t> due = StoredTime(*found.record, command.timeKey);
    if (!due || *due - now >= 1) {
        refusal = std::string("the ") + command.timeKey + " of enclosure " + id + " has not come";
        return std::nullopt;
    }
    state.speciesId = species->value("_id", "");
    // An enclosure without a known template or a text type just leaves the ground unset; that does
    // not refuse the command.
    if (found.record->contains(found.kind->templateKey)) {
        if (const json* pen =
                park.Prototype(*found.kind, ParkStore::IdText((*found.record)[found.kind->templateKey]));
            pen != nullptr && pen->contains("type") && (*pen)["type"].is_string()) {
            state.enclosureType = (*pen)["type"].get<std::string>();
        }
    }
    if (const auto allowed = species->find("allowed_enclosure_type");
        allowed != species->end() && allowed->is_string() && !allowed->get<std::string>().empty()) {
        state.allowedEnclosureType = allowed->get<std::string>();
    }
    state.xp = FixtureWhole(AnyCaseMember(*info, "Xp"), "Xp", 0);
    state.duration = FixtureWhole(AnyCaseMember(*info, "Duration"), "Duration", 0);
    state.basePrice = FixtureWhole(AnyCaseMember(*info, "base_price"), "base_price", 0);
    if (const json* parkTemplate = park.ParkTemplate();
        parkTemplate != nullptr && parkTemplate->contains("type")) {
        const std::optional<std::int64_t> type = ParkTypeNumber((*parkTemplate)["type"]);
        const json* buffed = AnyCaseMember(*species, "buffed_parks");
        for (const json& entry : ListOr(buffed)) {
            // The check on the type matters: two unknown types are both empty optionals and would
            // compare equal, making the animals native to a park nobody can name.
            state.native = state.native || (type && ParkTypeNumber(entry) == type);
        }
    }
    return state;
}

// The XP the client must have granted, in its 32-bit arithmetic.
std::int32_t EventBonusXp(const NeedState& need, const NeedCommand& command, std::int32_t base,
                          const ServerState& state, std::int64_t now) {
    return NeedEventBonusXp(state, static_cast<int>(command.need), need.speciesId, need.allowedEnclosureType,
                            base, now);
}

// The bonus part of a base at a percent as the client's 32-bit arithmetic takes it (the product
// wraps, the division truncates toward zero).
std::int32_t BonusPart32(std::int32_t base, std::int64_t percent) {
    // Multiplied as unsigned, because signed overflow is undefined while unsigned arithmetic
    // wraps. A base of 50 at 25 percent gives 6250 / 100 = 62, so the bonus part is 12.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                   static_cast<std::uint32_t>(percent + 100));
    return product / 100 - base;
}

std::int64_t ExpectedXp(const NeedState& need, const NeedCommand& command, std::int64_t foodFactor,
                        const ServerState& state, const json& player, std::int64_t now) {
    // Multiplied in 64 bits and then narrowed: 3 animals with 10 XP on normal food, factor 2, give
    // 60.
    auto base = static_cast<std::int32_t>(need.animals * need.xp * foodFactor);
    if (command.accelerated) {
        return base;
    }
    base += EventBonusXp(need, command, base, state, now);
    // Both bonuses are taken from the events' sum, never from each other.
    std::int32_t total = base;
    // With 110 XP after events, a park bonus of 10 percent adds 11 and a premium bonus of 20
    // percent adds 22, for 143 in total. Chaining them would give 145 and no longer match the
    // client.
    if (need.native) {
        total += BonusPart32(base, static_cast<std::int32_t>(Constant(state, "park_xp_bonus_percentage")));
    }
    if (const std::optional<std::int64_t> premium =
            PremiumNeedXpPercent(state, player, need.enclosureType.value_or(""))) {
        total += BonusPart32(base, *premium);
    }
    return total;
}

// Takes the price from the balance of its currency. A refusal comes back as an outcome too, not as
// an exception, so the caller must look at its "Result" before going on.
CommandOutcome Pay(ParkStore& park, const Price& price) {
    const char* key = price.premium ? "balance_premium" : "balance_default";
    json& balance = park.Record()["balance"];
    const std::int64_t held =
        balance.is_object() && balance.contains(key)
            ? WholeNumber(balance[key], key, INT64_MIN, INT64_MAX, RpcFault::InternalError)
            : 0;
    if (held < price.amount) {
        return PaymentFault(price.premium ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(held) + " below " +
                                std::to_string(price.amount));
    }
    // A price of 0 touches neither the balance nor the payment statistics, but still reports
    // success.
    if (price.amount > 0) {
        balance[key] = held - price.amount;
        CountPayment(park.Record(), key, static_cast<double>(price.amount));
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

void Meet(ParkStore& park, const NeedState& need, const NeedCommand& command, std::int64_t xp,
          std::int64_t now) {
    json& player = park.Record();
    // Read before the timer is moved, so a fault over the stored XP leaves the need still due.
    const double held = HeldPlayerXp(player);
    (*need.enclosure)[command.timeKey] = now + need.duration;
    AddPlayerXp(player, held, xp);
}

// Builds the handler for one command. The descriptor and the clock are captured by value, since
// the handler runs long after this call has returned.
CommandHandler NeedHandler(NeedCommand command, ServerClock clock) {
    return [command, clock](const json& entry, Session& session, ServerState& state) -> CommandOutcome {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
        // Feeding counts as paid even with free food: the client must send a price then too, and
        // it has to be 0.
        const bool paid = command.accelerated || command.need == Need::Food;
        const std::int64_t pricePayed =
            paid ? WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX) : 0;
        // Accelerated feeding earns the same factor as premium food, 3. Feeding by hand sets its
        // factor from the food type below.
        std::int64_t foodFactor = command.accelerated && command.need == Need::Food ? 3 : 1;
        // Stays empty except when feeding by hand, so the food prices further down cannot apply to
        // the other commands.
        std::string foodType;
        if (command.need == Need::Food && !command.accelerated) {
            foodType = ExpectString(Member(entry, "food_type"), "food_type");
            if (foodType == "free") {
                foodFactor = 1;
            } else if (foodType == "normal") {
                foodFactor = 2;
            } else if (foodType == "premium") {
                foodFactor = 3;
            } else {
                // An unknown food type is a malformed request and raises a fault, unlike the
                // refusals below, which are ordinary replies.
                throw RpcFault(RpcFault::InvalidParams,
                               "food_type " + foodType + " is none of free, normal, premium");
            }
        }
        // Accelerations carry no XP of their own; a plain flag and value keep the optimiser from
        // reading an optional's payload as uninitialised.
        const bool checksXp = !command.accelerated;
        const std::int64_t clientXp =
            checksXp ? WholeNumber(Member(entry, "client_xp"), "client_xp", INT32_MIN, INT32_MAX) : 0;

        const std::int64_t now = clock();
        std::string refusal;
        const std::optional<NeedState> need = ReadNeed(park, id, command, now, refusal);
        if (!need) {
            // Commands that carry a price answer with a payment fault, the others with a plain
            // refusal; the XP check below follows the same split.
            return paid ? PaymentFault(FailureInvalid, refusal) : Refused(refusal);
        }
        // Computed before the payment, so a mismatch with the client's figure costs the player
        // nothing.
        const std::int64_t xp = ExpectedXp(*need, command, foodFactor, state, park.Record(), now);
        if (checksXp && clientXp != xp) {
            const std::string reason =
                "client_xp " + std::to_string(clientXp) + " is not " + std::to_string(xp);
            return paid ? PaymentFault(FailureInvalid, reason) : Refused(reason);
        }
        Price price;
        if (command.accelerated) {
            const json* option = BuyOption(state, command.buyOption);
            if (option == nullptr) {
                return PaymentFault(FailureInvalid, std::string("no buy option ") + command.buyOption);
            }
            price.amount = option->contains("price") ? WholeNumber((*option)["price"], "price", 0, INT32_MAX,
                                                                   RpcFault::InternalError)
                                                     : 0;
            // An option without a currency is charged to the default balance.
            price.premium = PremiumCurrency(option->value("Currency", json(0)));
        } else if (foodType == "normal") {
            // Base price 100 for 3 animals makes 300. Free food matches neither branch and keeps
            // the price at 0.
            price.amount = need->basePrice * need->animals;
        } else if (foodType == "premium") {
            // Rounded up per animal and only then multiplied: a base price of 600 gives 2.4, so 3
            // each and 12 for 4 animals, where rounding the total would give 10.
            price.amount =
                static_cast<std::int64_t>(std::ceil(static_cast<float>(need->basePrice) / 250.0f)) *
                need->animals;
            price.premium = true;
        }
        if (paid && pricePayed != price.amount) {
            return PaymentFault(FailureInvalid, "price_payed " + std::to_string(pricePayed) +
                                                    " is not the price " + std::to_string(price.amount));
        }
        CommandOutcome outcome = paid ? Pay(park, price) : CommandOutcome{};
        // A reply without "Result" counts as failed, so the need is met only on an explicit 0.
        if (paid && outcome.data.value("Result", 1) != 0) {
            return outcome;
        }
        // Reached only with the price paid or none asked; moving it up would reset the timer for
        // players who cannot pay.
        Meet(park, *need, command, xp, now);
        // A need met by hand counts; of the bought ones only playing and cleaning, as the client
        // counts them.
        if (!command.accelerated || command.need != Need::Food) {
            // Listed in the order of the Need values, which serve as the index.
            static constexpr const char* Names[] = {"care", "food", "play"};
            RaiseNeedStatistics(park.Record(), Names[static_cast<int>(command.need)]);
        }
        return outcome;
    };
}

} // namespace

// Adds up the bonuses of the XP events running now, without the base itself. An entry counts when
// its need, species and ground all fit.
std::int32_t NeedEventBonusXp(const ServerState& state, int need, const std::string& speciesId,
                              const std::optional<std::string>& ground, std::int32_t base, std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return 0;
    }
    std::int32_t bonus = 0;
    // Both ends of an event are inclusive. A missing start reads as 0 and has long passed; a
    // missing end reads as 0 too, so such an event is over at any later time.
    for (const json& event : *events) {
        if (!event.is_object() || event.value("type", "") != "XpEvent" || !event.contains("xp_bonuses") ||
            FixtureTime(AnyCaseMember(event, "start_date"), "start_date", 0) > now ||
            FixtureTime(AnyCaseMember(event, "end_date"), "end_date", 0) < now) {
            continue;
        }
        for (const json& entry : ListOr(&event["xp_bonuses"])) {
            // The need is wrapped in an object so that NeedOf can read it, which makes numbers and
            // names work here as they do in species fixtures.
            if (!entry.is_object() || entry.value("type", "") != "AnimalNeedXpBonus" ||
                !entry.contains("need") ||
                NeedOf(json{{"need_type", entry["need"]}}) != std::optional(static_cast<Need>(need))) {
                continue;
            }
            // An absent or empty list means the bonus holds for any species.
            const json ids = entry.value("animal_ids", json::array());
            if (ids.is_array() && !ids.empty() &&
                std::find(ids.begin(), ids.end(), json(speciesId)) == ids.end()) {
                continue;
            }
            const auto type = entry.find("enclosure_type");
            const std::optional<std::string> limited = type != entry.end() && type->is_string()
                                                           ? std::optional(type->get<std::string>())
                                                           : std::nullopt;
            // The text "null" lifts the limit. An absent type is no wildcard: it fits only when
            // the species has no ground of its own. Otherwise the two texts must be equal, letter
            // case included.
            if (limited != std::optional<std::string>("null") && limited != ground) {
                continue;
            }
            // Here the percent is the whole factor, not an addition as in the premium bonus: 150
            // means half as much again, and the fallback of 100 adds nothing.
            const auto percent = static_cast<std::int32_t>(
                FixtureWhole(AnyCaseMember(entry, "xp_percent"), "xp_percent", 100));
            // Taken from the same base for each entry, so bonuses add up without compounding: 40
            // XP at 150 gives 60 - 40 = 20, and two such entries give 40, not 50.
            bonus += static_cast<std::int32_t>(static_cast<std::int64_t>(base) * percent / 100) - base;
        }
    }
    return bonus;
}

// No value means no active bonus for this ground; a bonus that lacks its percent gives 0, which
// adds nothing either.
std::optional<std::int64_t> PremiumNeedXpPercent(const ServerState& state, const json& player,
                                                 const std::string& ground) {
    const json* bonus = ActivePremiumBonus(state, player, "PremiumAccountXpBonus", 0, "playcarefood", ground);
    if (bonus == nullptr) {
        return std::nullopt;
    }
    return FixtureWhole(AnyCaseMember(*bonus, "xp_percent"), "xp_percent", 0);
}

void RegisterEnclosureNeedHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // An empty clock is replaced before the handlers copy it, because calling an empty function
    // would throw on the first command.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("feedEnclosure", NeedHandler({Need::Food, "food_time", false, ""}, clock));
    rpc.RegisterCommand("cleanEnclosure", NeedHandler({Need::Care, "care_time", false, ""}, clock));
    rpc.RegisterCommand("playWithAnimals", NeedHandler({Need::Play, "play_time", false, ""}, clock));
    // Each acceleration shares the time key of its counterpart by hand, so both wait for and reset
    // the same timer.
    rpc.RegisterCommand("accelerateFeeding",
                        NeedHandler({Need::Food, "food_time", true, "accelerate_feeding_base"}, clock));
    rpc.RegisterCommand("accelerateCleaning",
                        NeedHandler({Need::Care, "care_time", true, "accelerate_cleaning_base"}, clock));
    rpc.RegisterCommand("acceleratePlaying",
                        NeedHandler({Need::Play, "play_time", true, "accelerate_playing_base"}, clock));
}

} // namespace mirelon::localserver
