/*
 * Runs the life of a player's tasks, which sit in the record's "Tasks" list: an offered task is
 * "active", accepting it makes it "started", and redeeming, failing or declining takes it out.
 * Client-made tasks enter directly as "started", built from a template. Three further lists
 * outlive the tasks: "used_task_ids" blocks reuse of an id, "redeemed_tasks" blocks a second
 * redemption of a template, and "failed_tasks" notes failures. Several task members are looked up
 * in any letter case, so code that writes them must keep the spelling already there. Daily tasks
 * wait in "pending_daily_tasks" until TakeDailyTasks moves them over.
 */
#include "localserver/handlers/TaskHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"
#include "localserver/handlers/RewardActions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Seconds a client's clock may run ahead of the server's before a time-out is believed.
constexpr std::int64_t ClockSlackSeconds = 5;

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// An enumeration value as records hold it: its name in any case, or its number.
bool IsMember(const json& value, std::string_view name, int number) {
    // With the name "started" and number 2, the values 2, "started" and "STARTED" match. The text
    // "2" and the float 2.0 do not.
    if (value.is_number_integer()) {
        return value.get<std::int64_t>() == number;
    }
    return value.is_string() && Lower(value.get<std::string>()) == Lower(std::string(name));
}

// The first match in key order is returned. Keys are sorted by byte, so "State" is found before
// "state" if an object has both. The pointer is good only while that member exists.
const json* FindMemberAnyCase(const json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Lower(it.key()) == Lower(std::string(key))) {
            return &*it;
        }
    }
    return nullptr;
}

// Creates the list when it is absent and replaces a value of another type, so callers can search
// and append without further checks.
json& ListOf(json& record, const char* key) {
    json& list = record[key];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

const json& Templates(const ServerState& state) {
    static const json none = json::array();
    const auto templates = state.documents.find("task_templates");
    return templates != state.documents.end() && templates->is_array() ? *templates : none;
}

const json* TemplateById(const ServerState& state, const std::string& id) {
    for (const json& candidate : Templates(state)) {
        // Ids are compared in the text form IdText gives, and entries without an "_id" are
        // skipped. The first matching template wins.
        if (candidate.is_object() && candidate.contains("_id") && ParkStore::IdText(candidate["_id"]) == id) {
            return &candidate;
        }
    }
    return nullptr;
}

// The record's task of that id; tasks.end() when none.
json::iterator FindTask(json& tasks, const std::string& id) {
    return std::find_if(tasks.begin(), tasks.end(), [&id](const json& task) {
        return task.is_object() && task.contains("_id") && ParkStore::IdText(task["_id"]) == id;
    });
}

// A task without a state matches no name, so the commands that ask for a state refuse it.
bool HasState(const json& task, std::string_view name, int number) {
    const json* state = FindMemberAnyCase(task, "State");
    return state != nullptr && IsMember(*state, name, number);
}

// Walks the keys in the same order as FindMemberAnyCase, so it overwrites the very member HasState
// reads. "State" is added only when no spelling exists; otherwise a task could end up with two
// states.
void SetState(json& task, const char* name) {
    for (auto it = task.begin(); it != task.end(); ++it) {
        if (Lower(it.key()) == "state") {
            *it = name;
            return;
        }
    }
    task["State"] = name;
}

// The result decides whether a task is exempt from the once-per-template rule in RedeemTask.
// Missing flags mean it is not exempt.
bool IsGenerated(const json& task) {
    const json* flags = FindMemberAnyCase(task, "Flags");
    return flags != nullptr && flags->is_array() &&
           std::any_of(flags->begin(), flags->end(),
                       [](const json& f) { return IsMember(f, "generated", 0); });
}

// Only these two types have a deadline that is enforced. Another type may carry an expiration
// time, but RedeemTask ignores it and FailedTask refuses the task.
bool IsTimed(const json& task) {
    const json* type = FindMemberAnyCase(task, "task_type");
    return type != nullptr && (IsMember(*type, "challenge", 1) || IsMember(*type, "event", 3));
}

// A fraction is cut off, so 1000.9 becomes 1000. An absent or non-numeric time gives nullopt,
// which the callers read differently: RedeemTask sees no deadline, FailedTask a task that cannot
// have run out, and BuyChallengeTime nothing to extend.
std::optional<std::int64_t> ExpirationOf(const json& task) {
    const json* time = FindMemberAnyCase(task, "expiration_time");
    if (time == nullptr || !time->is_number()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(time->get<double>());
}

// Why the player's own statistics do not meet the conditions; empty when they do.
std::string UnmetCondition(const json& conditions, const json& record) {
    for (const json& condition : conditions) {
        // A null entry sets no requirement, and an empty list is met at once.
        if (condition.is_null()) {
            continue;
        }
        // A condition with no matching statistic blocks the redemption instead of being passed
        // over.
        const std::optional<std::string> field = ConditionStatistic(condition);
        if (!field) {
            return "condition " + condition.value("type", "") + " cannot be checked here";
        }
        const double value = StatisticValue(record, *field);
        // A missing or negative start count is taken as 0, so that it cannot add to the player's
        // progress.
        const std::int64_t start =
            std::max<std::int64_t>(0, condition.value("start_count", std::int64_t{-1}));
        // The target is at least 1, so a missing or zero target still asks for some progress.
        const std::int64_t target = std::max<std::int64_t>(1, condition.value("target", std::int64_t{0}));
        const bool inverted = condition.value("not_condition", false);
        // With a value of 12, a start of 5 and a target of 5, progress is 7 and the condition is
        // met; the total needed is 10. A value of 9 gives 4 and fails.
        const bool met = static_cast<std::int64_t>(value) - start >= target;
        // "not_condition" turns the result round: the 12 of the example then fails, and the 9
        // passes.
        if (met == inverted) {
            return *field + " is " + std::to_string(static_cast<std::int64_t>(value)) + ", the task needs " +
                   std::to_string(target + start);
        }
    }
    return {};
}

json GetTaskData(const json&, Session&, ServerState& state) {
    return json{{"templates", Templates(state)}};
}

// "acceptTask": an offered task of the record starts; a task the client made from a template is
// taken in under its fresh id.
CommandOutcome AcceptTask(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    const json& templateValue = Member(entry, "template_id");
    const std::string templateId =
        templateValue.is_string() ? templateValue.get<std::string>() : std::string();
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    json& tasks = ListOf(record, "Tasks");
    // A task already in the record only changes its state. Its conditions, rewards and any
    // expiration time stay as stored.
    if (const auto task = FindTask(tasks, id); task != tasks.end()) {
        if (!HasState(*task, "active", 0)) {
            return Refused("task " + id + " is not offered");
        }
        SetState(*task, "started");
        return CommandOutcome{};
    }
    json& used = ListOf(record, "used_task_ids");
    // "used_task_ids" keeps an id after its task has left "Tasks", so a redeemed or declined
    // client task cannot be brought back under the same id.
    if (!ParkStore::IsClientMadeId(id) || std::find(used.begin(), used.end(), json(id)) != used.end()) {
        return Refused("task id " + id + " is not a fresh client id");
    }
    const json* taskTemplate = TemplateById(state, templateId);
    if (taskTemplate == nullptr) {
        return Refused("no task template " + templateId);
    }
    // Conditions and rewards are copied from the template, not taken from the client, and later
    // redemption reads these copies first. The empty "Flags" make the task non-generated, so its
    // template can be redeemed only once.
    json task = {{"_id", id},
                 {"task_template_id", templateId},
                 {"provider_id", taskTemplate->value("provider", json(0))},
                 {"task_type", taskTemplate->value("task_type", json(0))},
                 {"accept_info", taskTemplate->value("accept_info", json::object())},
                 {"redeem_info", taskTemplate->value("redeem_info", json::object())},
                 {"State", "started"},
                 {"Flags", json::array()},
                 {"Conditions", taskTemplate->value("conditions", json::array())}};
    // A span of 1440 minutes ends 86400 seconds from now. With zero or less no expiration time is
    // written, and the task then has no deadline.
    const std::int64_t minutes = taskTemplate->value("time_span_minutes", std::int64_t{0});
    if (minutes > 0) {
        task["expiration_time"] = SystemUnixNow() + minutes * 60;
    }
    // The id is marked as used only after the checks, so a refused attempt does not spend it.
    used.push_back(id);
    tasks.push_back(std::move(task));
    return CommandOutcome{};
}

// "redeemTask": only a started task whose conditions the player's own statistics meet; the server
// applies the rewards itself.
CommandOutcome RedeemTask(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    json& tasks = ListOf(record, "Tasks");
    const auto task = FindTask(tasks, id);
    if (task == tasks.end()) {
        return Refused("no task " + id);
    }
    if (!HasState(*task, "started", 2)) {
        return Refused("task " + id + " is not started");
    }
    const std::string templateId = task->value("task_template_id", std::string());
    const json& sent = Member(entry, "template_id");
    // A task stored without a template id skips this comparison, and later also the template
    // fallbacks and the "redeemed_tasks" list.
    if (!templateId.empty() && (!sent.is_string() || sent.get<std::string>() != templateId)) {
        return Refused("task " + id + " is of template " + templateId);
    }
    if (IsTimed(*task)) {
        if (const auto end = ExpirationOf(*task); end && *end + ClockSlackSeconds < SystemUnixNow()) {
            return Refused("task " + id + " ran out of time");
        }
    }
    const json* taskTemplate = templateId.empty() ? nullptr : TemplateById(state, templateId);
    const json* own = FindMemberAnyCase(*task, "Conditions");
    // The task's own conditions count unless they are missing or empty, in which case the
    // template's apply. This is a copy because the count is still reported after the task has been
    // erased.
    const json conditions =
        own != nullptr && own->is_array() && !own->empty()
            ? *own
            : (taskTemplate != nullptr ? taskTemplate->value("conditions", json::array()) : json::array());
    if (const std::string unmet = UnmetCondition(conditions, record); !unmet.empty()) {
        return Refused("task " + id + " not finished: " + unmet);
    }
    // Read now because the task is gone by the time the result is needed a second time.
    const bool generated = IsGenerated(*task);
    json& redeemed = ListOf(record, "redeemed_tasks");
    if (!generated && !templateId.empty() &&
        std::find(redeemed.begin(), redeemed.end(), json(templateId)) != redeemed.end()) {
        return Refused("template " + templateId + " is redeemed already");
    }
    const json* redeemInfo = FindMemberAnyCase(*task, "redeem_info");
    // The task's own "actions" win even when they are an empty list, unlike the conditions above.
    // They are copied out, since erasing the task destroys the original.
    const json rewards = redeemInfo != nullptr && redeemInfo->is_object() && redeemInfo->contains("actions")
                             ? (*redeemInfo)["actions"]
                             : (taskTemplate != nullptr && taskTemplate->contains("redeem_info")
                                    ? taskTemplate->at("redeem_info").value("actions", json::array())
                                    : json::array());
    // The task leaves the list before the rewards are applied, so no iterator into "Tasks" is in
    // use while ApplyRewardActions works on the record.
    tasks.erase(task);
    if (!generated && !templateId.empty()) {
        redeemed.push_back(templateId);
    }
    // Here "action_params" is optional: without it the reward step receives null.
    const auto params = entry.find("action_params");
    const RewardScope scope = RewardScopeOf(park, session, state);
    ApplyRewardActions(rewards, params != entry.end() ? *params : json(), record, scope);
    // Told back, so the client's log shows what the server checked and granted.
    return CommandOutcome{true, "",
                          json{{"redeemed", id},
                               {"conditions_checked", conditions.size()},
                               {"current_xp", record.value("current_xp", json(0))},
                               {"balance", record.value("balance", json::object())}}};
}

// "failedTask": a started timed task whose time is over.
CommandOutcome FailedTask(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    json& tasks = ListOf(record, "Tasks");
    const auto task = FindTask(tasks, id);
    if (task == tasks.end() || !HasState(*task, "started", 2) || !IsTimed(*task)) {
        return Refused("task " + id + " is no started timed task");
    }
    const auto end = ExpirationOf(*task);
    // The slack works for the client on both sides. With an end of 1000, failing is accepted from
    // 995 on, while RedeemTask still accepts until 1005, so in between either command can succeed.
    if (!end || *end > SystemUnixNow() + ClockSlackSeconds) {
        return Refused("task " + id + " has time left");
    }
    const std::string templateId = task->value("task_template_id", std::string());
    tasks.erase(task);
    if (!templateId.empty()) {
        // The list may name a template several times, and it does not stop AcceptTask from taking
        // that template again.
        ListOf(record, "failed_tasks").push_back(templateId);
    }
    return CommandOutcome{};
}

// "declineTask": an offered task leaves the list.
CommandOutcome DeclineTask(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    ParkStore park = ParkStore::ForSession(session, state);
    json& tasks = ListOf(park.Record(), "Tasks");
    const auto task = FindTask(tasks, id);
    if (task == tasks.end() || !HasState(*task, "active", 0)) {
        return Refused("task " + id + " is not offered");
    }
    // Nothing else is recorded: the template is not listed as failed or redeemed.
    tasks.erase(task);
    return CommandOutcome{};
}

CommandOutcome SetTaskRead(const json& entry, Session& session, ServerState& state) {
    // This command names the task with "task_id", where the other task commands send
    // "task_instance_id". The task may be in any state.
    const std::string id = ParkStore::IdText(Member(entry, "task_id"));
    ParkStore park = ParkStore::ForSession(session, state);
    json& tasks = ListOf(park.Record(), "Tasks");
    const auto task = FindTask(tasks, id);
    if (task == tasks.end()) {
        return Refused("no task " + id);
    }
    (*task)["Read"] = true;
    return CommandOutcome{};
}

CommandOutcome ToggleFollowTask(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    // The client sends the wanted value rather than a request to flip it, so repeating the command
    // changes nothing.
    const json& follow = Member(entry, "toggle_follow_to");
    if (!follow.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "toggle_follow_to must be true or false");
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& tasks = ListOf(park.Record(), "Tasks");
    const auto task = FindTask(tasks, id);
    if (task == tasks.end()) {
        return Refused("no task " + id);
    }
    (*task)["Follow"] = follow;
    return CommandOutcome{};
}

// "buyChallengeTime": eight more hours for a started timed task, at the "challenge_time" option's
// price in its currency.
CommandOutcome BuyChallengeTime(const json& entry, Session& session, ServerState& state) {
    const std::string id = ParkStore::IdText(Member(entry, "task_instance_id"));
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const json* option = nullptr;
    if (const auto options = state.documents.find("buy_options");
        options != state.documents.end() && options->is_array()) {
        // The loop has no break, so if several options carry this id the last one counts.
        for (const json& candidate : *options) {
            if (candidate.is_object() && candidate.value("_id", "") == "challenge_time") {
                option = &candidate;
            }
        }
    }
    if (option == nullptr || !option->contains("price") || !(*option)["price"].is_object()) {
        return Refused("no challenge_time buy option");
    }
    const json& price = (*option)["price"];
    const std::int64_t expected = WholeNumber(Member(price, "price"), "price", 0, INT32_MAX);
    // The price comes from the buy option. The client's figure must equal it exactly, so a client
    // showing another price is refused before the park is opened.
    if (paid != expected) {
        return Refused("price_payed " + std::to_string(paid) + " is not " + std::to_string(expected));
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    json& tasks = ListOf(record, "Tasks");
    const auto task = FindTask(tasks, id);
    // The expiration time is required here because it is dereferenced below without another check.
    if (task == tasks.end() || !HasState(*task, "started", 2) || !IsTimed(*task) || !ExpirationOf(*task)) {
        return Refused("task " + id + " is no started timed task");
    }
    // A missing currency means premium, as do 1 and "premium" in any case. Any other number or
    // text is charged to "balance_default".
    const json currency = price.value("Currency", json(1));
    const bool premium = currency.is_number_integer() ? currency.get<std::int64_t>() == 1
                                                      : Lower(currency.get<std::string>()) == "premium";
    const char* key = premium ? "balance_premium" : "balance_default";
    json& balance = record["balance"];
    // A missing balance counts as 0 and a fraction is dropped: 99.9 held pays for 99 at most, and
    // the remainder is written back as a whole number.
    const std::int64_t held = balance.contains(key) && balance[key].is_number()
                                  ? static_cast<std::int64_t>(balance[key].get<double>())
                                  : 0;
    // This is the last check; the record's balance, payment count and deadline change together
    // after it.
    if (held < paid) {
        return Refused(std::string(key) + " " + std::to_string(held) + " below " + std::to_string(paid));
    }
    balance[key] = held - paid;
    CountPayment(record, key, static_cast<double>(paid));
    // The time is added to the old end, not to now: 1000000 becomes 1028800. A task that ran out
    // two hours ago thus has six hours left. Looping over the keys keeps the member's stored
    // spelling.
    for (auto it = task->begin(); it != task->end(); ++it) {
        if (Lower(it.key()) == "expiration_time") {
            *it = *ExpirationOf(*task) + 28800;
            break;
        }
    }
    // A paid command's answer says how the payment went, as every other paid command's does.
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

// Moves the waiting tasks to the end of "Tasks" in their order and returns copies of them. The
// waiting list is erased afterwards, so a second call returns an empty list and adds nothing
// twice. Entries that are no objects are dropped.
nlohmann::json TakeDailyTasks(nlohmann::json& record) {
    json daily = json::array();
    // Without a usable waiting list the record stays untouched; not even an empty "Tasks" is
    // created.
    if (!record.is_object() || !record.contains("pending_daily_tasks") ||
        !record["pending_daily_tasks"].is_array()) {
        return daily;
    }
    json& tasks = ListOf(record, "Tasks");
    for (const json& task : record["pending_daily_tasks"]) {
        if (task.is_object()) {
            tasks.push_back(task);
            daily.push_back(task);
        }
    }
    record.erase("pending_daily_tasks");
    return daily;
}

void RegisterTaskHandlers(RpcDispatcher& rpc) {
    rpc.Register("Tasks", "getTaskData", GetTaskData);
    rpc.RegisterCommand("acceptTask", AcceptTask);
    rpc.RegisterCommand("redeemTask", RedeemTask);
    rpc.RegisterCommand("failedTask", FailedTask);
    rpc.RegisterCommand("declineTask", DeclineTask);
    rpc.RegisterCommand("setTaskRead", SetTaskRead);
    rpc.RegisterCommand("toggleFollowTask", ToggleFollowTask);
    rpc.RegisterCommand("buyChallengeTime", BuyChallengeTime);
}

} // namespace mirelon::localserver
