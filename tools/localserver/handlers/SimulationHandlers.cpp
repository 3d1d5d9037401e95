/*
 * Checks the client's regular report on its park against the server's clock and data, then answers
 * with the news for the player. The claims are tested first: time away, visitors, waste and
 * watered plants each have a bound or an exact expected value, and the first that misses it ends
 * the command with a refusal. Only then are the tick, the owed waste and the time of the report
 * stored, and the next report is measured against that time. The reply is assembled last, from the
 * player's record, the documents and the guild.
 */
#include "localserver/handlers/SimulationHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CalendarHandlers.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/FriendHandlers.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "localserver/handlers/PremiumAccountHandlers.h"
#include "localserver/handlers/RewardActions.h"
#include "localserver/handlers/TaskHandlers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// The longest absence that counts: a player away for three days is measured, and may report, as
// away for one.
constexpr std::int64_t MaxAbsentSeconds = 86400;
// These two bound how long a regular tick may take. The upper one also separates a tick from a
// catch-up, and only a catch-up brings waste.
constexpr std::int64_t MinTickSeconds = 50;
constexpr std::int64_t MaxTickSeconds = 120;
constexpr std::int64_t RegularTickSeconds = 60;
// The client measures from its own clock and the reply's travel time: a little more than the
// server measured is not a false claim.
constexpr std::int64_t ToleranceSeconds = 5;
constexpr std::int64_t SecondsPerDay = 86400;

// A rule value of the "park_simulation" fixture, or of "constants" for the game constants.
double Rule(const ServerState& state, const char* document, const char* key, double fallback) {
    // The fallback applies only to a missing document or key. A value that is present but
    // unreadable as a number raises an InternalError, so a damaged rule is not silently replaced.
    const auto doc = state.documents.find(document);
    if (doc == state.documents.end() || !doc->is_object() || !doc->contains(key)) {
        return fallback;
    }
    const json& value = (*doc)[key];
    if (value.is_string()) {
        try {
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, std::string(document) + ": " + key + " is not a number");
        }
    }
    return Number(value, std::string(document) + ": " + key, RpcFault::InternalError);
}

std::int32_t ClaimedWhole(const json& entry, const char* key) {
    return static_cast<std::int32_t>(WholeNumber(Member(entry, key), key, INT32_MIN, INT32_MAX));
}

// The waste items of a catch-up as the game computes them: floor(constant × whole minutes ×
// visitors) in single precision, in whole items.
std::int64_t CatchUpWaste(double wastePerMinutePerVisitor, std::int64_t absent, std::int64_t visitors) {
    const auto minutes = static_cast<std::int64_t>(std::trunc(static_cast<float>(absent) / 60.0f));
    // The factors are multiplied as float and in this order, because double arithmetic could floor
    // to another whole number than the game's, and the caller demands an exact match.
    const float product = static_cast<float>(wastePerMinutePerVisitor) * static_cast<float>(minutes) *
                          static_cast<float>(visitors);
    const double floored = std::floor(static_cast<double>(product));
    if (!std::isfinite(floored) || floored < 0) {
        return 0;
    }
    // The division drops what is below a whole item: 0.75 per minute, 150 s away (2 whole minutes)
    // and 100 visitors make 150, which gives 1. The cap keeps the conversion to an integer in
    // range.
    return static_cast<std::int64_t>(std::min(floored, 2e11)) / 100;
}

// The rewards the staff granted this player and it has not claimed yet ("support_rewards" of the
// player record), with their ids as text.
json PendingSupportRewards(const Session& session, ServerState& state) {
    json pending = json::array();
    const auto account = session.data.find("account");
    const json& accounts = state.documents["accounts"];
    // A session without an account, or an account without a record, yields an empty list instead
    // of a fault, so the park report still succeeds.
    if (account == session.data.end() || !account->is_string() || !accounts.is_object()) {
        return pending;
    }
    const auto holder = accounts.find(account->get<std::string>());
    if (holder == accounts.end() || !holder->is_object() || !holder->contains("record")) {
        return pending;
    }
    const json& record = (*holder)["record"];
    if (!record.is_object() || !record.contains("support_rewards") || !record["support_rewards"].is_array()) {
        return pending;
    }
    for (const json& reward : record["support_rewards"]) {
        if (!reward.is_object() || !reward.contains("_id") || reward.value("fetched", false)) {
            continue;
        }
        // Works on a copy, so offering a reward does not mark it as claimed: it is offered again
        // with each report until its stored "fetched" is true.
        json offered = reward;
        offered["_id"] = ParkStore::IdText(reward["_id"]);
        offered["fetched"] = false;
        if (!offered.contains("actions")) {
            offered["actions"] = json::array();
        }
        pending.push_back(std::move(offered));
    }
    return pending;
}

CommandOutcome UpdateParkSimulation(const json& entry, Session& session, ServerState& state,
                                    const ServerClock& clock) {
    ParkStore store = ParkStore::ForSession(session, state);
    json& park = store.Park();

    const std::int32_t absent = ClaimedWhole(entry, "absent_seconds");
    const std::int32_t visitors = ClaimedWhole(entry, "visitors");
    const std::int32_t totalWaste = ClaimedWhole(entry, "total_waste_to_distribute");
    const std::int32_t spawnedWaste = ClaimedWhole(entry, "spawned_waste");
    const std::int32_t wateredPlants = ClaimedWhole(entry, "total_watered_plants");
    // These three are only validated and their values dropped; the elapsed time comes from the
    // server's clock.
    WholeNumber(Member(entry, "client_time"), "client_time", INT64_MIN, INT64_MAX);
    WholeNumber(Member(entry, "new_sim_update"), "new_sim_update", INT64_MIN, INT64_MAX);
    Number(Member(entry, "time_diff"), "time_diff");

    const std::int64_t now = clock();
    // Start values for a park without a stored report: a full day of absence is allowed, and a
    // last update one day back makes "day_changed" true.
    std::int64_t serverAbsent = MaxAbsentSeconds;
    std::int64_t lastUpdate = now - MaxAbsentSeconds;
    if (park.contains("last_sim_update") && !park["last_sim_update"].is_null()) {
        lastUpdate = WholeNumber(park["last_sim_update"], "park last_sim_update", INT64_MIN / 2,
                                 INT64_MAX / 2, RpcFault::InternalError);
        // A clock that was set back would give a negative absence, which counts as 0.
        serverAbsent = std::clamp<std::int64_t>(now - lastUpdate, 0, MaxAbsentSeconds);
    }

    if (absent < 0 || absent > MaxAbsentSeconds) {
        return Refused("absent_seconds " + std::to_string(absent) + " outside 0.." +
                       std::to_string(MaxAbsentSeconds));
    }
    // A regular tick is reported as 60 s however much of 50..120 s it took.
    const std::int64_t allowed =
        std::max(serverAbsent, serverAbsent + ToleranceSeconds >= MinTickSeconds &&
                                       serverAbsent <= MaxTickSeconds + ToleranceSeconds
                                   ? RegularTickSeconds
                                   : 0) +
        ToleranceSeconds;
    // After 52 s the regular window applies, so up to max(52, 60) + 5 = 65 s may be claimed; after
    // 40 s it does not, and the bound is 45.
    if (absent > allowed) {
        return Refused("absent_seconds " + std::to_string(absent) + " but only " +
                       std::to_string(serverAbsent) + " s passed since the last report");
    }
    const std::int64_t maxVisitors = ParkVisitorCap(state);
    if (visitors < 0 || visitors > maxVisitors) {
        return Refused("visitors " + std::to_string(visitors) + " outside 0.." + std::to_string(maxVisitors));
    }
    // A claim of up to 120 s must come with no waste. For a longer one the factor 100 turns whole
    // items back into hundredths, so 1 item is expected as 100.
    const std::int64_t expectedWaste =
        absent > MaxTickSeconds
            ? CatchUpWaste(Rule(state, "constants", "waste_per_minute_per_visitor", 0), absent, visitors) *
                  100
            : 0;
    if (totalWaste != expectedWaste) {
        return Refused("total_waste_to_distribute " + std::to_string(totalWaste) +
                       " where the absence makes " + std::to_string(expectedWaste));
    }
    // Since a regular tick has a total of 0, it can spawn no waste either.
    if (spawnedWaste < 0 || spawnedWaste > totalWaste) {
        return Refused("spawned_waste " + std::to_string(spawnedWaste) + " outside 0.." +
                       std::to_string(totalWaste));
    }
    const json& decorations = park.contains("decoration") ? park["decoration"] : json::array();
    const auto plants = static_cast<std::int64_t>(decorations.is_array() ? decorations.size() : 0);
    if (wateredPlants < 0 || wateredPlants > plants) {
        return Refused("total_watered_plants " + std::to_string(wateredPlants) + " outside 0.." +
                       std::to_string(plants));
    }

    std::int64_t tick = 0;
    if (park.contains("last_sim_tick") && park["last_sim_tick"].is_number()) {
        tick = WholeNumber(park["last_sim_tick"], "park last_sim_tick", INT32_MIN, INT32_MAX,
                           RpcFault::InternalError);
    }
    // A catch-up sets the tick to 0. A regular report raises a negative tick by one, so -3 becomes
    // -2, and the value stops at 0.
    park["last_sim_tick"] = absent > MaxTickSeconds ? 0 : std::min<std::int64_t>(tick + 1, 0);
    // What the absence left for the paths joins the waste the park owes (hundredths), against which
    // "collectWaste" is counted.
    if (spawnedWaste > 0) {
        const double pending = park.contains("pending_waste") && park["pending_waste"].is_number()
                                   ? park["pending_waste"].get<double>()
                                   : 0.0;
        park["pending_waste"] = std::max(0.0, pending) + static_cast<double>(spawnedWaste);
    }
    // Stored only after the last refusal, so a refused report does not shorten the absence the
    // next one may claim. lastUpdate still holds the previous time for "day_changed".
    park["last_sim_update"] = now;

    json reply = json::object();
    reply["max_visitors"] = maxVisitors;
    // Compares day numbers since the Unix epoch, not elapsed time: 86399 and 86400 are one second
    // apart but on different days. The day changes at midnight UTC.
    reply["day_changed"] = lastUpdate / SecondsPerDay != now / SecondsPerDay;
    reply["pending_payments"] = PendingPaymentsFor(session, state);
    reply["pending_friend_gifts"] = PendingFriendGifts(store.Record());
    reply["friend_news"] = FriendNews(store.Record(), state, now);
    reply["daily_tasks"] = TakeDailyTasks(store.Record());
    if (json task = TakePremiumAccountTask(store.Record(), state, now); !task.is_null()) {
        reply["premium_account_task"] = std::move(task);
    }
    reply["pending_support_rewards"] = PendingSupportRewards(session, state);
    // The player's timed events ("user_events"), with the event shop's counts and the piggy bank
    // kept in the player's record.
    const auto events = state.documents.find("user_events");
    reply["events"] = events != state.documents.end() ? EventsAsOf(*events, now) : json::array();
    if (const std::optional<GuildCaller> guild = GuildCallerOf(session, state)) {
        for (json& event : RunningGuildEvents(*guild->guild, now)) {
            reply["events"].push_back(std::move(event));
        }
    }
    const json& record = store.Record();
    // These are the counts that a "buyItem" of the event shop writes into the same record.
    reply["event_shop"] = record.contains("event_shop") && record["event_shop"].is_array()
                              ? record["event_shop"]
                              : json::array();
    if (record.contains("piggybank") && record["piggybank"].is_object()) {
        reply["piggy_bank"] = record["piggybank"];
    }
    if (auto guildNews = GuildNewsOf(session, state)) {
        reply["guild_news"] = std::move(*guildNews);
    }
    return CommandOutcome{true, "", std::move(reply)};
}

} // namespace

// The most visitors any popularity level brings: no park reports more. Without a level table the
// simulation document's fixed figure stands in.
std::int64_t ParkVisitorCap(const ServerState& state) {
    const auto levels = state.documents.find("popularity_levels");
    if (levels == state.documents.end() || !levels->is_array() || levels->empty()) {
        return static_cast<std::int64_t>(Rule(state, "park_simulation", "max_visitors", 0));
    }
    std::int64_t cap = 0;
    // Looks at the whole table, so the levels need not be sorted by visitors, and one malformed
    // level fails the lookup.
    for (const json& level : *levels) {
        if (!level.is_object() || !level.contains("visitors")) {
            throw RpcFault(RpcFault::InternalError, "popularity_levels: a level without visitors");
        }
        cap = std::max(cap, WholeNumber(level["visitors"], "popularity_levels visitors", 0, INT32_MAX,
                                        RpcFault::InternalError));
    }
    return cap;
}

void RegisterSimulationHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // An unset clock is replaced before it moves into the lambda, which then keeps it for as long
    // as the command stays registered.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.RegisterCommand("updateParkSimulation",
                        [clock = std::move(clock)](const json& entry, Session& session, ServerState& state) {
                            return UpdateParkSimulation(entry, session, state, clock);
                        });
}

} // namespace mirelon::localserver
