/*
 * Books a list of reward actions onto the player record and, where the scope brings them, onto the
 * park and the guild. ApplyRewardActions walks the list in order, pairs an action with the param
 * at the same index and picks a helper by the action's "type"; an unknown type changes nothing.
 * The helpers read members through Field, TextOf and FixtureWhole and reach lists through ListOf,
 * while warehouse changes go through StackFor, which settles the stack to use. RewardScopeOf
 * gathers pointers into the server's live documents, so a scope must not outlive them.
 */
#include "localserver/handlers/RewardActions.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcFault.h"
#include "localserver/ServerRandom.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/Balances.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PremiumAccountHandlers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Makes the list on demand: a missing key becomes null through operator[], and anything that is
// not an array is replaced by an empty one, so callers can push without checking. The reference
// points into the record itself.
json& ListOf(json& record, const char* key) {
    json& list = record[key];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep std::tolower defined for bytes above 127, which a signed char would pass as negative
// numbers.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A member read as the client reads an action: its exact name first, else the name in any letter
// case (level templates write "Amount" and "Currency"); nullptr when absent.
const json* Field(const json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    // The exact name wins, so an object holding both "Amount" and "amount" gives the latter for
    // the key "amount", whatever the order of its members.
    if (const auto exact = object.find(key); exact != object.end()) {
        return &*exact;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (SameLetters(it.key(), key)) {
            return &*it;
        }
    }
    return nullptr;
}

// A reward's own number, read as the fixture's: a broken one faults the call before anything of
// the action changes.
std::int64_t FixtureWhole(const json& action, const char* key, std::int64_t fallback) {
    const json* value = Field(action, key);
    // An explicit null counts as absent and gives the fallback. A present value must fit 32 bits,
    // which lets callers add it to 64-bit sums without overflow.
    return value == nullptr || value->is_null()
               ? fallback
               : WholeNumber(*value, key, INT32_MIN, INT32_MAX, RpcFault::InternalError);
}

// Absent, null and non-string members all come back as an empty text. The helpers below rely on
// that: most treat an empty id as nothing to do instead of faulting.
std::string TextOf(const json& object, const char* key) {
    const json* value = Field(object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// Draws ids until no entry of the list holds the same one. Only "_id" is looked at, so AddBoosters
// uses it for the booster list as well as StackFor for the warehouse.
std::string FreshId(const json& warehouse) {
    ServerRandom random;
    for (;;) {
        const std::string id = random.Hex(24);
        const bool taken = std::any_of(warehouse.begin(), warehouse.end(), [&id](const json& stack) {
            return stack.is_object() && ParkStore::IdText(stack.value("_id", json())) == id;
        });
        if (!taken) {
            return id;
        }
    }
}

// The stack a grant of the product goes to: the one the client named when it holds that product,
// else a new one under the client's fresh id, else the product's first stack without details, else
// a new one of the server's.
json& StackFor(json& record, const std::string& productId, const std::string& namedId, bool withInfo) {
    // The returned reference points into the warehouse array. A later push_back may move the
    // elements, so callers finish with the stack before another one is added.
    json& warehouse = ListOf(record, "warehouse");
    if (!namedId.empty()) {
        for (json& stack : warehouse) {
            if (stack.is_object() && ParkStore::IdText(stack.value("_id", json())) == namedId) {
                if (stack.value("product_id", "") == productId) {
                    return stack;
                }
                // The named id belongs to a stack of another product. The search ends here and the
                // id then counts as not free, so the grant goes on to a plain stack of the product
                // or to a new one under a server id.
                break;
            }
        }
    }
    // The client's id is taken for a new stack only if it has the client-made form and no stack
    // holds it yet; otherwise two stacks could share one "_id" and later lookups would find just
    // the first.
    const bool namedIsFree =
        ParkStore::IsClientMadeId(namedId) &&
        std::none_of(warehouse.begin(), warehouse.end(), [&namedId](const json& stack) {
            return stack.is_object() && ParkStore::IdText(stack.value("_id", json())) == namedId;
        });
    // A grant with details skips this search, since joining a plain stack would mix, say, a baby
    // animal with grown ones. A free client id skips it too, so that the server opens the same new
    // stack the client did.
    if (!namedIsFree && !withInfo) {
        for (json& stack : warehouse) {
            if (stack.is_object() && stack.value("product_id", "") == productId && !stack.contains("info")) {
                return stack;
            }
        }
    }
    // The new stack starts at zero, because AddToStack adds the granted amount afterwards.
    // UnlockProduct leaves it at zero, which records the unlock without giving a piece.
    warehouse.push_back(json{{"_id", namedIsFree ? namedId : FreshId(warehouse)},
                             {"product_id", productId},
                             {"count", 0},
                             {"xp_count", 0},
                             {"buy_count", 0}});
    return warehouse.back();
}

// Raises both counters by the same amount but from their own values: with "count" 3 and "xp_count"
// 1, a grant of 2 leaves 5 and 3. A missing counter starts at 0, while one that is not a 32-bit
// whole number faults the call.
void AddToStack(json& stack, std::int64_t amount) {
    const auto held = [&stack](const char* key) {
        return stack.contains(key)
                   ? WholeNumber(stack[key], key, INT32_MIN, INT32_MAX, RpcFault::InternalError)
                   : 0;
    };
    stack["count"] = held("count") + amount;
    stack["xp_count"] = held("xp_count") + amount;
}

void GrantBalance(const json& action, json& record) {
    const json* named = Field(action, "currency");
    // An action that names no currency is read as if it carried the number 0. An unknown currency
    // faults before the balance is touched, and the check also keeps a negative index away from
    // BalanceKeys.
    const std::int64_t currency = CurrencyIndex(named != nullptr ? *named : json(0));
    if (currency < 0) {
        throw RpcFault(RpcFault::InternalError, "a reward grants an unknown currency");
    }
    json& balance = BalanceOf(record);
    const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
    // The held amount may use only half of the 64-bit range. Adding a 32-bit reward to it
    // therefore cannot overflow, even at either end.
    const std::int64_t held = balance.contains(key) ? WholeNumber(balance[key], key, INT64_MIN / 2,
                                                                  INT64_MAX / 2, RpcFault::InternalError)
                                                    : 0;
    balance[key] = held + FixtureWhole(action, "amount", 0);
}

void GrantXp(const json& action, json& record) {
    // A player at the top level gains no more, as the client grants none.
    if (record.value("MaxLevelReached", false)) {
        return;
    }
    AddPlayerXp(record, HeldPlayerXp(record), FixtureWhole(action, "amount", 0));
}

void GrantPremiumXp(const json& action, json& record) {
    // The premium account is a record of its own inside the player's, with its own XP. It is made
    // when missing, and a "current_xp" that is not a number counts as 0. The player's
    // "MaxLevelReached" does not stop this grant.
    json& account = record["premium_account"];
    if (!account.is_object()) {
        account = json::object();
    }
    const double held = account.contains("current_xp") && account["current_xp"].is_number()
                            ? account["current_xp"].get<double>()
                            : 0.0;
    AddPlayerXp(account, held, FixtureWhole(action, "amount", 0));
}

void AddProduct(const json& action, const json& param, json& record) {
    const std::string productId = TextOf(action, "product_id");
    const std::int64_t amount = FixtureWhole(action, "amount", 1);
    // An amount of 0 must end here, before StackFor, which would otherwise leave an empty stack in
    // the warehouse. An action without an "amount" grants 1.
    if (productId.empty() || amount == 0) {
        return;
    }
    const json* info = Field(action, "info");
    const bool withInfo = info != nullptr && info->is_object();
    json& stack = StackFor(record, productId, TextOf(param, "user_product_id"), withInfo);
    // Details are written only to a stack that has none, so a stack the client named keeps the
    // details it already holds.
    if (withInfo && !stack.contains("info")) {
        stack["info"] = *info;
    }
    AddToStack(stack, amount);
}

void AddBoosters(const json& action, const json& param, json& record) {
    const std::string templateId = TextOf(action, "booster_id");
    // A negative amount becomes 0, so the loop below does not run and no booster is taken away.
    const std::int64_t amount = std::max<std::int64_t>(0, FixtureWhole(action, "amount", 1));
    if (templateId.empty()) {
        return;
    }
    json& boosters = ListOf(record, "boosters");
    // A missing param or one without "booster_ids" gives an empty list, and every booster then
    // gets a server id.
    const json sent = param.is_object() ? param.value("booster_ids", json::array()) : json::array();
    for (std::int64_t i = 0; i < amount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        std::string id = sent.is_array() && index < sent.size() && sent[index].is_string()
                             ? sent[index].get<std::string>()
                             : std::string();
        const bool taken = std::any_of(boosters.begin(), boosters.end(), [&id](const json& booster) {
            return booster.is_object() && ParkStore::IdText(booster.value("_id", json())) == id;
        });
        // The check runs against the list as it grows, so an id sent twice is used once. With an
        // amount of 3 and the ids A, A and none, the first booster gets A if it is client-made and
        // free, and the other two get fresh ids.
        if (!ParkStore::IsClientMadeId(id) || taken) {
            id = FreshId(boosters);
        }
        boosters.push_back(json{{"_id", id}, {"template_id", templateId}, {"level", 0}, {"opened", false}});
    }
}

void UnlockProduct(const json& action, const json& param, json& record) {
    const std::string productId = TextOf(action, "product_id");
    if (!productId.empty()) {
        // Details are not asked for, so the mark goes on the product's plain stack if the client
        // named none. A product the player does not hold gets a stack with count 0 to carry it.
        StackFor(record, productId, TextOf(param, "user_product_id"), false)["manually_unlocked"] = true;
    }
}

// Serves both unlocking and locking. Adding happens only when the feature is absent and removing
// only when it is present, so repeating an action changes nothing and unlocking adds no duplicate.
void SetFeature(const json& action, json& record, bool unlocked) {
    const std::string feature = TextOf(action, "feature");
    if (feature.empty()) {
        return;
    }
    json& features = ListOf(record, "unlocked_objects");
    const auto held = std::find(features.begin(), features.end(), json(feature));
    if (unlocked && held == features.end()) {
        features.push_back(feature);
    } else if (!unlocked && held != features.end()) {
        features.erase(held);
    }
}

// Looks the kind up by its park list name, because NoteChanged needs the kind beside the changed
// record. A table without that list is a server error and not something to pass over.
const ParkObjectKind& EnclosureKind() {
    for (const ParkObjectKind& kind : ParkObjectKinds()) {
        if (std::string_view(kind.parkList) == "Enclosures") {
            return kind;
        }
    }
    throw RpcFault(RpcFault::InternalError, "no park object kind Enclosures");
}

// The details a baby or frozen animal grant gives its stack, as the client writes them.
json AnimalInfo(bool baby, std::int64_t level, bool frozen) {
    json info = {{"type", "AnimalUserProductInfo"}, {"is_baby", baby}};
    if (frozen) {
        // A frozen animal's details carry this mark in place of a level, so the level passed for
        // one has no effect.
        info["eisprinz"] = true;
    } else {
        info["level"] = level;
    }
    return info;
}

void AddAnimal(const std::string& productId, std::int64_t amount, const json& info, const json& param,
               json& record) {
    if (productId.empty() || amount == 0) {
        return;
    }
    // Asking for a stack with details keeps these animals out of the product's plain stack. Unless
    // the client names a stack of that product, each grant opens a new one.
    json& stack = StackFor(record, productId, TextOf(param, "user_product_id"), true);
    if (!stack.contains("info")) {
        stack["info"] = info;
    }
    AddToStack(stack, amount);
}

// Appends an id once, so applying the same unlock again leaves the list as it is. An empty id
// still makes sure that the list exists.
void AddUnique(json& record, const char* key, const std::string& id) {
    json& list = ListOf(record, key);
    if (!id.empty() && std::find(list.begin(), list.end(), json(id)) == list.end()) {
        list.push_back(id);
    }
}

void UnlockExtension(const json& action, ParkStore& park) {
    const std::string id = TextOf(action, "extension_id");
    json& parkRecord = park.Park();
    if (id.empty()) {
        return;
    }
    // The extension moves from the available list to the unlocked one. Every copy of the id is
    // removed from the available list, and one that was never listed there is unlocked all the
    // same.
    AddUnique(parkRecord, "unlocked_extensions", id);
    json& available = ListOf(parkRecord, "available_extensions");
    available.erase(std::remove(available.begin(), available.end(), json(id)), available.end());
}

// A task made from a template under the id the client gave it, offered until an "acceptTask"
// starts it.
void CreateTask(const json& action, const json& param, json& record, const RewardScope& scope) {
    const std::string templateId = TextOf(action, "task_template_id");
    const std::string id = TextOf(param, "instance_id");
    if (scope.taskTemplates == nullptr || !scope.taskTemplates->is_array() ||
        !ParkStore::IsClientMadeId(id)) {
        return;
    }
    json& used = ListOf(record, "used_task_ids");
    // An id enters "used_task_ids" with its task, so a repeated action with the same id makes no
    // second task. The check holds even after the task itself has left "Tasks".
    if (std::find(used.begin(), used.end(), json(id)) != used.end()) {
        return;
    }
    const auto found =
        std::find_if(scope.taskTemplates->begin(), scope.taskTemplates->end(),
                     [&](const json& t) { return t.is_object() && t.value("_id", "") == templateId; });
    if (found == scope.taskTemplates->end()) {
        return;
    }
    // The task takes copies of the template's parts, so later changes to the task do not reach the
    // shared template. A part the template lacks gets an empty or zero default.
    json task = {{"_id", id},
                 {"task_template_id", templateId},
                 {"provider_id", found->value("provider", json(0))},
                 {"task_type", found->value("task_type", json(0))},
                 {"accept_info", found->value("accept_info", json::object())},
                 {"redeem_info", found->value("redeem_info", json::object())},
                 {"State", "active"},
                 {"Flags", json::array()},
                 {"Conditions", found->value("conditions", json::array())}};
    const std::int64_t minutes = found->value("time_span_minutes", std::int64_t{0});
    // Only a positive span sets an end. At now 1000, a span of 90 minutes gives 1000 + 90 × 60 =
    // 6400; with 0 the task carries no "expiration_time" at all.
    if (minutes > 0) {
        task["expiration_time"] = scope.now + minutes * 60;
    }
    used.push_back(id);
    ListOf(record, "Tasks").push_back(std::move(task));
}

// Every enclosure's need of that type falls due now; a play need only where the enclosure's first
// animal plays at any time (the others have just had their play, as the client resets it).
void ActivateNeed(const json& action, ParkStore& park, std::int64_t now) {
    const std::string need = TextOf(action, "animal_need_type");
    std::string key;
    for (const char* name : {"care", "food", "play"}) {
        // The type is matched in any letter case, so "Food" selects "food_time". Another type
        // leaves the key empty and no enclosure is touched.
        if (SameLetters(need, name)) {
            key = std::string(name) + "_time";
        }
    }
    if (key.empty()) {
        return;
    }
    json& parkRecord = park.Park();
    json& enclosures = ListOf(parkRecord, "Enclosures");
    const json& animals = ListOf(parkRecord, "Animals");
    for (json& enclosure : enclosures) {
        if (!enclosure.is_object()) {
            continue;
        }
        if (key == "play_time") {
            const std::string id = ParkStore::IdText(enclosure.value("_id", json()));
            const auto first = std::find_if(animals.begin(), animals.end(), [&id](const json& animal) {
                return animal.is_object() &&
                       ParkStore::IdText(animal.value("enclosure_instance_id", json())) == id;
            });
            // Only the first animal listed for the enclosure decides, and an enclosure without
            // animals is skipped. Care and food needs do not pass this check and fall due in empty
            // enclosures too.
            if (first == animals.end() || first->value("animal_id", "") != "animal_procompsognathus") {
                continue;
            }
        }
        enclosure[key] = now;
        // The park store is told of each enclosure that changed, after the new time is in place;
        // skipped enclosures are not reported.
        park.NoteChanged(EnclosureKind(), enclosure);
    }
}

// The animal the client named grows up again from now.
void ChangeToBaby(const json& param, ParkStore& park, std::int64_t now) {
    const ParkStore::Found found = park.FindObject(TextOf(param, "animal_mongo"));
    // The id comes from the client and may name any park object or none. Only a record from the
    // "Animals" list goes on, so a building is never given animal fields.
    if (found.record == nullptr || std::string(found.kind->parkList) != "Animals") {
        return;
    }
    json& animal = *found.record;
    const json* species = park.Prototype(
        *found.kind, animal.contains("animal_id") ? ParkStore::IdText(animal["animal_id"]) : "");
    // The duration is read before the animal is written, so a broken one faults with the animal
    // unchanged. At now 1000 with a duration of 3600 the animal is adult at 4600; an unknown
    // species gives 0 and so an adult time of now.
    const std::int64_t grow = species != nullptr ? FixtureWhole(*species, "grow_duration", 0) : 0;
    animal["adult_reward_granted"] = false;
    animal["adult_time"] = now + grow;
    park.NoteChanged(*found.kind, animal);
}

void EndPremiumQuest(json& record, const RewardScope& scope) {
    json& account = record["premium_account"];
    // Without a premium account there is no quest to delay, and none is made here.
    if (account.is_object()) {
        account["next_quest_time"] = scope.now + scope.premiumQuestCooldown;
    }
}

void GrowGuild(const json& action, json& guild) {
    const std::int64_t held =
        guild.contains("max_members")
            ? WholeNumber(guild["max_members"], "max_members", 0, INT32_MAX, RpcFault::InternalError)
            : 0;
    // Places are only added: 20 held with an amount of 5 gives 25, while an amount of -3 leaves
    // 20.
    guild["max_members"] = held + std::max<std::int64_t>(0, FixtureWhole(action, "amount", 0));
}

// The guild event of that template runs from now for its "duration_days" under the guild's id, so
// every member's events list carries it; one of the same id still running is not started again.
// The donation stamp moves, the one the members' guild event trackers watch.
void StartGuildEvent(const json& action, json& guild, const RewardScope& scope) {
    const std::string id = TextOf(action, "event_id");
    if (id.empty() || scope.guildEventTemplates == nullptr || !scope.guildEventTemplates->is_array()) {
        return;
    }
    const auto found = std::find_if(scope.guildEventTemplates->begin(), scope.guildEventTemplates->end(),
                                    [&](const json& t) { return t.is_object() && t.value("_id", "") == id; });
    if (found == scope.guildEventTemplates->end()) {
        return;
    }
    json& events = ListOf(guild, "events");
    // Only running events block a new start. An ended event of the same id may still be in the
    // list and does not stand in the way.
    const json running = RunningGuildEvents(guild, scope.now);
    if (std::any_of(running.begin(), running.end(),
                    [&](const json& e) { return e.value("_id", "") == id; })) {
        return;
    }
    // Works on a copy, since the template is shared by all guilds. "duration_days" is turned into
    // dates and dropped from the copy: 2 days from now give an end 172800 seconds later, and the
    // event is due for removal at that same moment.
    json event = *found;
    const std::int64_t days = FixtureWhole(event, "duration_days", 1);
    event.erase("duration_days");
    event["guild_event_id"] = ParkStore::IdText(guild.value("_id", json()));
    event["start_date"] = scope.now;
    event["end_date"] = scope.now + days * 86400;
    event["remove_date"] = scope.now + days * 86400;
    events.push_back(std::move(event));
    TouchGuildNews(guild, "last_donations_update", scope.now);
}

} // namespace

void UnlockParkFeature(const json* parkTemplates, const std::string& templateId, json& record) {
    if (parkTemplates == nullptr || !parkTemplates->is_array()) {
        return;
    }
    for (const json& park : *parkTemplates) {
        if (park.is_object() && park.contains("_id") && ParkStore::IdText(park["_id"]) == templateId) {
            // Wraps the template's "Unlock" as an action so that SetFeature does the work,
            // including its check for duplicates. An empty text ends there without a change.
            SetFeature(json{{"feature", TextOf(park, "Unlock")}}, record, true);
            return;
        }
    }
}

json RunningGuildEvents(const json& guild, std::int64_t now) {
    json running = json::array();
    const auto events = guild.find("events");
    if (events == guild.end() || !events->is_array()) {
        return running;
    }
    for (const json& event : *events) {
        // An event whose "end_date" equals now is already over, and one without the date counts as
        // ended at 0. The result holds copies, so changing it does not change the guild.
        if (event.is_object() && event.value("end_date", std::int64_t{0}) > now) {
            running.push_back(event);
        }
    }
    return running;
}

RewardScope RewardScopeOf(ParkStore& park, Session& session, ServerState& state) {
    const auto templates = state.documents.find("task_templates");
    // The values follow the order of RewardScope's fields, so a field added or moved there must be
    // matched here. The guild and the two further template lists start as null and are set below
    // only when found.
    RewardScope scope{&park, templates != state.documents.end() ? &*templates : nullptr, SystemUnixNow(),
                      PremiumQuestCooldown(state), nullptr};
    if (const std::optional<GuildCaller> caller = GuildCallerOf(session, state)) {
        scope.guild = caller->guild;
    }
    if (const auto prototypes = state.documents.find("game_prototypes");
        prototypes != state.documents.end() && prototypes->is_object() && prototypes->contains("parks")) {
        scope.parkTemplates = &(*prototypes)["parks"];
    }
    if (const auto events = state.documents.find("guild_event_templates"); events != state.documents.end()) {
        scope.guildEventTemplates = &*events;
    }
    return scope;
}

void ApplyRewardActions(const json& actions, const json& params, json& record) {
    // The empty scope has no park, guild or templates, so the actions that need them pass without
    // effect, task creation included.
    ApplyRewardActions(actions, params, record, RewardScope{});
}

void ApplyRewardActions(const json& actions, const json& params, json& record, const RewardScope& scope) {
    if (!actions.is_array()) {
        return;
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const json& action = actions[i];
        if (!action.is_object()) {
            continue;
        }
        // A missing param becomes null, which TextOf reads as empty ids. The index counts skipped
        // actions as well, so the pairs stay in step when an entry is not an object.
        const json& param = params.is_array() && i < params.size() ? params[i] : json();
        // The action's class is named by its exact "type".
        const auto named = action.find("type");
        const std::string type = named != action.end() && named->is_string() ? named->get<std::string>() : "";
        if (type == "GrantBalanceAction") {
            GrantBalance(action, record);
        } else if (type == "GrantXpAction") {
            GrantXp(action, record);
        } else if (type == "GrantPmaXpAction") {
            GrantPremiumXp(action, record);
        } else if (type == "IncreaseZooLevelAction") {
            // The action carries the level to reach and not a step: 7 sets level 7. Without
            // "new_zoo_level" the held level stays, or 1 where the record has none.
            record["zoo_level"] = FixtureWhole(action, "new_zoo_level", record.value("zoo_level", 1));
        } else if (type == "AddProductAction") {
            AddProduct(action, param, record);
        } else if (type == "AddBoosterAction") {
            AddBoosters(action, param, record);
        } else if (type == "UnlockProductAction") {
            UnlockProduct(action, param, record);
        } else if (type == "UnlockFeatureAction") {
            SetFeature(action, record, true);
        } else if (type == "LockFeatureAction") {
            SetFeature(action, record, false);
        } else if (type == "AddAnimalBabyAction") {
            AddAnimal(TextOf(action, "animal_id"), FixtureWhole(action, "amount", 1),
                      AnimalInfo(true, FixtureWhole(action, "level", 1), false), param, record);
        } else if (type == "AddFrozenAnimalAction") {
            const json* baby = Field(action, "is_baby");
            AddAnimal(TextOf(action, "product_id"), FixtureWhole(action, "amount", 1),
                      AnimalInfo(baby != nullptr && baby->is_boolean() && baby->get<bool>(), 1, true), param,
                      record);
        } else if (type == "AddRandomProductOfCategoryAction") {
            // The action already names the product, so nothing is drawn here. Only the id and the
            // amount are passed on, and any "info" is left out, so the grant has no details.
            AddProduct(json{{"product_id", TextOf(action, "product_id")},
                            {"amount", FixtureWhole(action, "amount", 1)}},
                       param, record);
        } else if (type == "UnlockParkAction") {
            // The park becomes available in any case. It is unlocked, together with its template's
            // feature, only when "grant_park" is the boolean true; a number or a text does not
            // count.
            const json* grant = Field(action, "grant_park");
            AddUnique(record, "available_parks", TextOf(action, "template_id"));
            if (grant != nullptr && grant->is_boolean() && grant->get<bool>()) {
                AddUnique(record, "unlocked_parks", TextOf(action, "template_id"));
                UnlockParkFeature(scope.parkTemplates, TextOf(action, "template_id"), record);
            }
        } else if (type == "UnlockProductCollectionAction") {
            AddUnique(record, "available_collections", TextOf(action, "collection_id "));
        } else if (type == "TutorialFinishedAction") {
            record["tutorial_finished"] = true;
        } else if (type == "CreateTaskAction" || type == "CreateTaskAndAcceptAction") {
            CreateTask(action, param, record, scope);
        } else if (scope.park != nullptr && type == "UnlockParkExtensionAction") {
            UnlockExtension(action, *scope.park);
        } else if (scope.park != nullptr && type == "ActivateNeedAction") {
            ActivateNeed(action, *scope.park, scope.now);
        } else if (scope.park != nullptr && type == "ChangeToBabyAction") {
            ChangeToBaby(param, *scope.park, scope.now);
        } else if (scope.park != nullptr && type == "EndPmaQuestAction") {
            EndPremiumQuest(record, scope);
        } else if (scope.guild != nullptr && type == "IncreaseMaxMembersAction") {
            GrowGuild(action, *scope.guild);
        } else if (scope.guild != nullptr && type == "StartGuildEventAction") {
            StartGuildEvent(action, *scope.guild, scope);
        } else if (scope.guild != nullptr && type == "UnlockStickersAction") {
            AddUnique(*scope.guild, "unlocked_stickers", TextOf(action, "pack_id"));
        }
    }
}

} // namespace mirelon::localserver
