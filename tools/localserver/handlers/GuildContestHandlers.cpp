/*
 * Runs guild contests: listing them, entering a guild, ranking the guilds, donating animals and
 * paying out rewards. Contests, standings and rewards share one document in the server state, and
 * a contest counts as running purely by its end date. A guild's entry must exist before its
 * members can donate, and each donation raises both the member's share and the guild's score that
 * the rankings sort by. Queries answer with JSON or a fault, while the two commands return an
 * outcome and also change the player's own record.
 */
#include "localserver/handlers/GuildContestHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

// Named apart from Refused(), the function that builds a failed command outcome in this code.
constexpr int Refusal = -32000;
// How long a client may show a ranking page before asking again.
constexpr std::int64_t RankingValidSeconds = 60;

// Gives callers a fixed shape to rely on: "contests" and "rewards" are arrays and "standings" is
// an object, with missing or wrongly typed parts replaced by empty ones. Other keys, such as
// "member_xp_per_card", are left as they are.
json& Contests(ServerState& state) {
    json& document = state.documents["guild_contests"];
    if (!document.is_object()) {
        document = json::object();
    }
    for (const char* key : {"contests", "rewards"}) {
        if (!document[key].is_array()) {
            document[key] = json::array();
        }
    }
    if (!document["standings"].is_object()) {
        document["standings"] = json::object();
    }
    return document;
}

// A contest without an end date yields 0 and so counts as past. A malformed date is reported as an
// internal error, because it comes from the server's own data and not from the request.
std::int64_t EndOf(const json& contest) {
    return contest.is_object() && contest.contains("end_date")
               ? WholeNumber(contest["end_date"], "end_date", 0, INT64_MAX, RpcFault::InternalError)
               : 0;
}

// A contest whose end equals the present second is already over.
bool Current(const json& contest, std::int64_t now) {
    return EndOf(contest) > now;
}

// Points into the stored document, so it stays usable only while the contest list is not changed.
// Null means no such contest.
json* ContestById(ServerState& state, const std::string& contestId) {
    for (json& contest : Contests(state)["contests"]) {
        if (contest.is_object() && contest.contains("_id") &&
            ParkStore::IdText(contest["_id"]) == contestId) {
            return &contest;
        }
    }
    return nullptr;
}

// The guilds' entries of a contest, highest score first (earlier entries first on a tie).
std::vector<json*> Standing(ServerState& state, const std::string& contestId) {
    // Indexing creates the list, even for an id that belongs to no contest. Handlers that take an
    // id from the request therefore look it up with ContestById first.
    json& entries = Contests(state)["standings"][contestId];
    if (!entries.is_array()) {
        entries = json::array();
    }
    // Sorting pointers leaves the stored entry order untouched, which is what settles ties. It
    // also lets a caller change an entry in place, as DonateToContest does. The pointers go stale
    // once an entry is added to this contest.
    std::vector<json*> order;
    for (json& entry : entries) {
        order.push_back(&entry);
    }
    // Stability matters here: stored scores 30, 50, 30 give the 50 first, then the two 30s in the
    // order the guilds entered.
    std::stable_sort(order.begin(), order.end(), [](const json* a, const json* b) {
        return a->value("score", 0) > b->value("score", 0);
    });
    return order;
}

// Null when the guild has not entered the contest; the handlers use that as the test for taking
// part.
json* EntryOf(ServerState& state, const std::string& contestId, const std::string& guildId) {
    for (json* entry : Standing(state, contestId)) {
        if (entry->value("guild_id", std::string()) == guildId) {
            return entry;
        }
    }
    return nullptr;
}

// The contest as the client reads it: its participants, and the guild's member scores where the
// guild takes part.
json ContestAnswer(ServerState& state, const json& contest, const std::string& guildId) {
    // Works on a copy, so the added fields never reach the stored contest.
    json answer = contest;
    const std::string id = ParkStore::IdText(contest["_id"]);
    answer["Participants"] = Standing(state, id).size();
    // The answer's "score" is the map from user id to donated cards, not the guild's total. A
    // caller without a guild gets the participant count but no such map.
    if (const json* entry = guildId.empty() ? nullptr : EntryOf(state, id, guildId)) {
        answer["score"] = entry->value("members", json::object());
    }
    return answer;
}

// An empty string stands for "in no guild", so callers have to rule it out before comparing ids.
std::string GuildIdOf(Session& session, ServerState& state) {
    const auto caller = GuildCallerOf(session, state);
    return caller ? caller->guildId : std::string();
}

json ContestList(Session& session, ServerState& state, bool current, bool onlyEntered) {
    // One reading of the clock for the whole list, so no contest is judged against a different
    // moment than its neighbour.
    const std::int64_t now = SystemUnixNow();
    const std::string guildId = GuildIdOf(session, state);
    json list = json::array();
    for (const json& contest : Contests(state)["contests"]) {
        if (!contest.is_object() || Current(contest, now) != current) {
            continue;
        }
        // Drops contests that the caller's guild has not entered; only GetCurrentContests asks for
        // this.
        if (onlyEntered && EntryOf(state, ParkStore::IdText(contest["_id"]), guildId) == nullptr) {
            continue;
        }
        list.push_back(ContestAnswer(state, contest, guildId));
    }
    return list;
}

json GetAllActiveContests(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getAllActiveContests");
    return ContestList(session, state, true, false);
}

json GetAllPastContests(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getAllPastContests");
    return ContestList(session, state, false, false);
}

json GetCurrentContests(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "getCurrentContests");
    const std::string guildId = ExpectString(params[0], "guildId");
    // The empty id is tested separately because a caller without a guild also resolves to an empty
    // string, and the two would otherwise compare equal.
    if (guildId.empty() || GuildIdOf(session, state) != guildId) {
        throw RpcFault(Refusal, "no_member");
    }
    return ContestList(session, state, true, true);
}

// "success", or the reason the guild may not enter.
json ParticipateInContest(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 1, "participateInContest");
    const std::string contestId = ExpectString(params[0], "contestId");
    const auto caller = GuildCallerOf(session, state);
    if (!caller) {
        return "no_member";
    }
    // A member entry without a role is treated as a plain member and may not enter the guild.
    const std::string role = caller->member->value("Role", std::string("Member"));
    if (role != "Lead" && role != "CoLead") {
        return "insufficient_permissions";
    }
    const std::int64_t now = SystemUnixNow();
    json* contest = ContestById(state, contestId);
    if (contest == nullptr || !Current(*contest, now)) {
        return "contest_not_found";
    }
    // A guild can be in one running contest at a time. The loop also visits the requested contest,
    // so entering it twice gives the same answer, while entries in finished contests do not block.
    for (const json& other : Contests(state)["contests"]) {
        if (other.is_object() && Current(other, now) &&
            EntryOf(state, ParkStore::IdText(other["_id"]), caller->guildId) != nullptr) {
            return "already_participating";
        }
    }
    // The total and the member map start empty together, and donations raise them together. The
    // guild's name is copied here, and the rankings show this copy.
    Contests(state)["standings"][contestId].push_back(
        {{"guild_id", caller->guildId},
         {"guild_name", caller->guild->value("name", std::string())},
         {"score", 0},
         {"members", json::object()}});
    TouchGuildNews(*caller->guild, "last_guild_contest_update", SystemUnixNow());
    TouchGuildNews(*caller->guild, "last_all_contest_update", SystemUnixNow());
    return "success";
}

// Ranks start at 1, and guilds with equal scores still get successive ranks. The window is half
// open: start 11 with count 10 returns ranks 11 to 20. A start beyond the last guild gives an
// empty list and no fault.
json Ranking(ServerState& state, const std::string& contestId, std::int64_t startRank, std::int64_t count) {
    json rankings = json::array();
    std::int64_t rank = 0;
    for (const json* entry : Standing(state, contestId)) {
        ++rank;
        if (rank >= startRank && rank < startRank + count) {
            rankings.push_back({{"guild_id", entry->value("guild_id", std::string())},
                                {"guild_name", entry->value("guild_name", std::string())},
                                {"score", entry->value("score", 0)},
                                {"rank", rank}});
        }
    }
    return {{"contest_id", contestId},
            {"valid_until", SystemUnixNow() + RankingValidSeconds},
            {"rankings", rankings}};
}

// Open to players without a guild, as the session is not consulted.
json GetGlobalRankingForContest(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 3, "getGlobalRankingForContest");
    const std::string contestId = ExpectString(params[0], "contestId");
    const std::int64_t startRank = WholeNumber(params[1], "startRank", 1, INT32_MAX);
    const std::int64_t count = WholeNumber(params[2], "numOfEntriesToFetch", 1, 100);
    if (ContestById(state, contestId) == nullptr) {
        throw RpcFault(Refusal, "contest_not_found");
    }
    return Ranking(state, contestId, startRank, count);
}

// The block of n ranks that holds the caller's guild (the first block when it has no entry).
json GetRankingPageForUsersGuild(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 2, "getRankingPageForUsersGuild");
    const std::string contestId = ExpectString(params[0], "contestId");
    // The lower bound of 1 also protects the division by this count further down.
    const std::int64_t count = WholeNumber(params[1], "numOfEntriesToFetch", 1, 100);
    if (ContestById(state, contestId) == nullptr) {
        throw RpcFault(Refusal, "contest_not_found");
    }
    const std::string guildId = GuildIdOf(session, state);
    // Stays 1 when the guild has no entry or the caller has no guild, which selects the first
    // block.
    std::int64_t rank = 1;
    const std::vector<json*> standing = Standing(state, contestId);
    for (std::size_t i = 0; i < standing.size(); ++i) {
        if (!guildId.empty() && standing[i]->value("guild_id", std::string()) == guildId) {
            rank = static_cast<std::int64_t>(i) + 1;
        }
    }
    // Integer division finds the start of the block. Rank 23 with count 10 gives 22 / 10 * 10 + 1
    // = 21, so ranks 21 to 30; rank 20 gives 11. Reordering the factors would lose the rounding
    // down.
    return Ranking(state, contestId, (rank - 1) / count * count + 1, count);
}

// Taken from the player's record and not from a guild member entry, so rewards can still be listed
// and redeemed after leaving the guild.
std::string CallerUserId(Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const json& record = store.Record();
    return record.contains("_id") ? ParkStore::IdText(record["_id"]) : std::string();
}

json GetPendingContestRewards(const json& params, Session& session, ServerState& state) {
    ExpectParams(params, 0, "getPendingContestRewards");
    const std::string userId = CallerUserId(session, state);
    json pending = json::array();
    for (const json& reward : Contests(state)["rewards"]) {
        // A reward without a "redeemed" flag counts as still open.
        if (reward.is_object() && reward.value("user_id", std::string()) == userId &&
            !reward.value("redeemed", false)) {
            pending.push_back(reward);
        }
    }
    return pending;
}

// Accepts a currency as the number 0 or 1 or as a name in any letter case, so 1 and "Premium" both
// give "balance_premium". Everything else gives an empty key, which callers must refuse before
// touching a balance.
std::string BalanceKeyOf(const json& currency) {
    std::string name = currency.is_string() ? currency.get<std::string>() : std::string();
    // The parameter is unsigned because std::tolower is undefined for negative character values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if ((currency.is_number_integer() && currency.get<std::int64_t>() == 0) || name == "default") {
        return "balance_default";
    }
    if ((currency.is_number_integer() && currency.get<std::int64_t>() == 1) || name == "premium") {
        return "balance_premium";
    }
    return std::string();
}

// Each reward once: its balance grant is booked here, other actions are the client's to show.
CommandOutcome RedeemContestReward(const json& entry, Session& session, ServerState& state) {
    const std::string rewardId = ExpectString(Member(entry, "reward_id"), "reward_id");
    Member(entry, "action_params");
    const std::string userId = CallerUserId(session, state);
    for (json& reward : Contests(state)["rewards"]) {
        if (!reward.is_object() || !reward.contains("_id") || ParkStore::IdText(reward["_id"]) != rewardId) {
            continue;
        }
        // Ownership is tested before the redeemed flag, so another player's reward gets the same
        // answer whether it is open or used.
        if (reward.value("user_id", std::string()) != userId) {
            return Refused("reward " + rewardId + " is not the caller's");
        }
        if (reward.value("redeemed", false)) {
            return Refused("already_redeemed");
        }
        const json action = reward.value("reward", json::object());
        if (action.is_object() && action.value("type", std::string()) == "GrantBalanceAction") {
            const std::string key = BalanceKeyOf(action.value("currency", json("default")));
            // Leaves before the reward is marked, so it remains pending.
            if (key.empty()) {
                return Refused("reward " + rewardId + " grants an unknown currency");
            }
            ParkStore store = ParkStore::ForSession(session, state);
            json& balance = store.Record()["balance"];
            const std::int64_t amount = WholeNumber(action.value("amount", json(0)), "reward amount", 0,
                                                    INT32_MAX, RpcFault::InternalError);
            // The upper bound leaves room for the largest possible amount, so the sum below cannot
            // overflow. Both numbers are checked before the balance is written, and a bad one
            // leaves the reward unredeemed.
            const std::int64_t held = balance.contains(key)
                                          ? WholeNumber(balance[key], key, INT64_MIN, INT64_MAX - INT32_MAX,
                                                        RpcFault::InternalError)
                                          : 0;
            balance[key] = held + amount;
        }
        // Set only once a grant has been booked. Rewards with other actions come straight here
        // without a balance change.
        reward["redeemed"] = true;
        return CommandOutcome{true, "", json::object()};
    }
    return Refused("no reward " + rewardId);
}

// A member of a guild in the current contest gives animals of its kind: warehouse stacks of any
// product of the same animal, and bought ones at the contest animal's shop price.
CommandOutcome DonateToContest(const json& entry, Session& session, ServerState& state) {
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string contestId = ExpectString(Member(entry, "contest_id"), "contest_id");
    const json& donated = Member(entry, "donatedProducts");
    const std::int64_t bought = WholeNumber(Member(entry, "bought_amount"), "bought_amount", 0, 1000);
    if (!donated.is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "donatedProducts is no object");
    }
    const auto caller = GuildCallerOf(session, state);
    if (!caller) {
        return Refused("no_member");
    }
    json* contest = ContestById(state, contestId);
    if (contest == nullptr || !Current(*contest, SystemUnixNow())) {
        return Refused("contest_not_found");
    }
    // Points at the stored entry, which is updated at the very end; no entry is added in between,
    // so it stays valid.
    json* standing = EntryOf(state, contestId, caller->guildId);
    if (standing == nullptr) {
        return Refused("guild_not_participating");
    }
    const std::string productId = contest->value("product_id", std::string());
    const json* product = CatalogueProduct(state, productId);
    const std::string objectId = ObjectIdOf(product);
    if (product == nullptr || objectId.empty()) {
        return Refused("contest animal " + productId + " is not in the catalogue");
    }

    ParkStore store = ParkStore::ForSession(session, state);
    std::int64_t given = 0;
    // Collects what to take without taking it. A later stack or the payment may still be refused,
    // and the warehouse must then be unchanged.
    std::vector<std::pair<json*, std::int64_t>> takes;
    for (const auto& [stackId, amountValue] : donated.items()) {
        const std::int64_t amount = WholeNumber(amountValue, "donated amount", 1, INT32_MAX);
        json* stack = store.WarehouseStack(stackId);
        if (stack == nullptr) {
            return Refused("no warehouse stack " + stackId);
        }
        // Compares the animal behind the product and not the product id, so different products of
        // one animal all count.
        if (ObjectIdOf(CatalogueProduct(state, stack->value("product_id", std::string()))) != objectId) {
            return Refused("warehouse stack " + stackId + " holds no " + objectId);
        }
        if (amount > store.StackCount(*stack)) {
            return Refused("warehouse stack " + stackId + " holds fewer than " + std::to_string(amount));
        }
        takes.emplace_back(stack, amount);
        given += amount;
    }
    // Neither number can be negative, so a sum of 0 means both are 0.
    if (given + bought == 0) {
        return Refused("nothing donated");
    }

    // Given and bought animals are worth the same. For example, 3 from the warehouse and 2 bought
    // make 5 cards, and at the default of 10 per card 50 experience. The raised member entry is
    // only prepared here and stored at the end.
    const std::int64_t cards = given + bought;
    const std::int64_t xp = cards * Contests(state).value("member_xp_per_card", 10);
    // Enough experience raises the member's rank, as the server does.
    json ranked = GuildMemberWithXp(state, *caller->member, xp);

    // A unit of -1 marks an animal without a shop price, which differs from a price of 0. It
    // matters only when something is bought, so unsold animals can still be donated from the
    // warehouse.
    const json shop = product->value("shop_info", json::object());
    const json price = shop.is_object() ? shop.value("price", json::object()) : json::object();
    const std::int64_t unit =
        price.is_object() && price.contains("price")
            ? WholeNumber(price["price"], "shop price", 0, INT32_MAX, RpcFault::InternalError)
            : -1;
    if (bought > 0 && unit < 0) {
        return PaymentFault(FailureInvalid, productId + " is not sold in the shop");
    }
    // The client's price must match exactly: 3 bought at 40 require 120, and a donation from the
    // warehouse alone requires 0.
    const std::int64_t due = bought > 0 ? unit * bought : 0;
    if (paid != due) {
        return PaymentFault(FailureInvalid,
                            "price_payed " + std::to_string(paid) + " is not " + std::to_string(due));
    }
    json& record = store.Record();
    const std::string balanceKey = BalanceKeyOf(price.value("Currency", json("default")));
    if (due > 0) {
        if (balanceKey.empty()) {
            return PaymentFault(FailureInvalid, productId + " is priced in an unknown currency");
        }
        json& balance = record["balance"];
        const std::int64_t held =
            balance.contains(balanceKey)
                ? WholeNumber(balance[balanceKey], balanceKey, INT64_MIN, INT64_MAX, RpcFault::InternalError)
                : 0;
        // The last refusal; from the next write on, the donation is carried through. It also
        // ensures that the subtraction cannot leave this balance negative.
        if (held < due) {
            return PaymentFault(balanceKey == "balance_default" ? FailureBalance : FailureBalancePremium,
                                balanceKey + " " + std::to_string(held) + " below " + std::to_string(due));
        }
        balance[balanceKey] = held - due;
        CountPayment(record, balanceKey, static_cast<double>(due));
    }
    RaiseStatistic(record, "guild_contest_cards_donated", static_cast<double>(cards));
    // Uses the stack pointers gathered during the checks, whose amounts were already compared with
    // the stored counts.
    for (auto& [stack, amount] : takes) {
        (*stack)["count"] = store.StackCount(*stack) - amount;
    }

    const std::string userId = caller->member->value("user_id", std::string());
    // The member's share and the guild's score grow by the same number, so the score remains the
    // sum of the shares.
    json& members = (*standing)["members"];
    members[userId] = members.value(userId, 0) + cards;
    (*standing)["score"] = standing->value("score", 0) + cards;
    *caller->member = std::move(ranked);
    TouchGuildNews(*caller->guild, "last_guild_contest_update", SystemUnixNow());
    TouchGuildNews(*caller->guild, "last_member_update", SystemUnixNow());
    return CommandOutcome{true, "", {{"Result", 0}, {"cards", cards}, {"member_xp", xp}}};
}

} // namespace

// Queries belong to the "guild" service, whereas commands are registered by name alone. The
// handler shapes differ too: a query gets its parameter list, a command gets one entry with named
// fields.
void RegisterGuildContestHandlers(RpcDispatcher& rpc) {
    rpc.Register("guild", "getAllActiveContests", GetAllActiveContests);
    rpc.Register("guild", "getAllPastContests", GetAllPastContests);
    rpc.Register("guild", "getCurrentContests", GetCurrentContests);
    rpc.Register("guild", "participateInContest", ParticipateInContest);
    rpc.Register("guild", "getGlobalRankingForContest", GetGlobalRankingForContest);
    rpc.Register("guild", "getRankingPageForUsersGuild", GetRankingPageForUsersGuild);
    rpc.Register("guild", "getPendingContestRewards", GetPendingContestRewards);
    rpc.RegisterCommand("donateToContest", DonateToContest);
    rpc.RegisterCommand("redeemContestReward", RedeemContestReward);
}

} // namespace mirelon::localserver
