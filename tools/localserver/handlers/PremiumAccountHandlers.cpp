/*
 * Runs the premium account's life: templates, buying and extending a tier, its expiry and grace
 * period, levels, the daily bonus, stamps and its tasks. Each command opens the session's
 * ParkStore, works on the record's "premium_account" object through AccountOf, and checks its
 * conditions before it changes anything the player owns. A paid period ends through
 * ExpirePremiumAccount, which opens a grace period, and then through DisablePremiumAccount, which
 * drops the tier; ExtendPremiumAccount can renew it at either stage. Prices, credits and extra
 * days are recomputed from the templates and compared with what the client sent.
 */
#include "localserver/handlers/PremiumAccountHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// Two hours, counted from the moment ExpirePremiumAccount runs and not from the end of the paid
// period.
constexpr std::int64_t GracePeriodSeconds = 7200;
constexpr std::int64_t SecondsPerDay = 86400;

// The record's time under that key; none for null or absent.
std::optional<std::int64_t> TimeOf(const json& account, const char* key) {
    if (!account.is_object() || !account.contains(key) || account[key].is_null()) {
        return std::nullopt;
    }
    // Half the 64-bit range leaves room to add or subtract a clock time or a span of days without
    // overflow. InternalError is passed because the value comes from the stored record and not
    // from the caller's parameters.
    return WholeNumber(account[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError);
}

// Replaces a missing or non-object "premium_account" with an empty object, so callers can index it
// freely. The reference points into the record and is used to write changes back.
json& AccountOf(json& record) {
    json& account = record["premium_account"];
    if (!account.is_object()) {
        account = json::object();
    }
    return account;
}

bool FeatureUnlocked(const json& record) {
    if (!record.contains("unlocked_objects") || !record["unlocked_objects"].is_array()) {
        return false;
    }
    const json& unlocked = record["unlocked_objects"];
    return std::find(unlocked.begin(), unlocked.end(), json("premiumaccount")) != unlocked.end();
}

// Keeps the player to one premium task at a time: TakePremiumAccountTask gives out nothing while
// this is true.
bool HoldsPremiumTask(const json& record) {
    if (!record.contains("Tasks") || !record["Tasks"].is_array()) {
        return false;
    }
    for (const json& task : record["Tasks"]) {
        if (task.is_object() && task.value("task_type", "") == "PremiumAccount") {
            return true;
        }
    }
    return false;
}

// The constant may be a number or a numeric string, and fractions are dropped: "3600.7" gives
// 3600. Without the constant the cooldown is 0, so a new task can be taken as soon as the held one
// is gone.
std::int64_t TaskCooldown(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("premium_account_task_cooldown")) {
        return 0;
    }
    const json& value = (*constants)["premium_account_task_cooldown"];
    if (value.is_number()) {
        return static_cast<std::int64_t>(std::trunc(value.get<double>()));
    }
    return value.is_string() ? static_cast<std::int64_t>(std::trunc(std::stod(value.get<std::string>()))) : 0;
}

// Without a template document the client still gets the four lists, each empty.
json GetPremiumAccountTemplates(const json&, Session&, ServerState& state) {
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object()) {
        return json{{"level_templates", json::array()},
                    {"bonus_templates", json::array()},
                    {"tier_templates", json::array()},
                    {"stamp_templates", json::array()}};
    }
    return *templates;
}

CommandHandler ExpirePremiumAccount(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        json& account = AccountOf(store.Record());
        const std::int64_t now = clock();
        const std::optional<std::int64_t> expire = TimeOf(account, "expire_time");
        if (!expire) {
            return Refused("no paid period runs");
        }
        // A period that ends exactly now counts as over. With an end of 5000, the command is
        // refused at 4999 and accepted at 5000.
        if (*expire > now) {
            return Refused("the paid period runs until " + std::to_string(*expire));
        }
        // Clearing the end makes a second call answer "no paid period runs" instead of granting
        // another grace period. "current_tier" stays, which lets ExtendPremiumAccount still treat
        // a purchase in the grace period as an extension.
        account["expire_time"] = nullptr;
        account["extend_time_limit"] = now + GracePeriodSeconds;
        return CommandOutcome{};
    };
}

CommandHandler DisablePremiumAccount(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        json& account = AccountOf(store.Record());
        const std::int64_t now = clock();
        const std::optional<std::int64_t> limit = TimeOf(account, "extend_time_limit");
        if (!limit) {
            return Refused("no grace period runs");
        }
        if (*limit > now) {
            return Refused("the grace period runs until " + std::to_string(*limit));
        }
        // Only the limit and the tier are cleared. Level, XP and stamps stay with the account, and
        // the next purchase counts as a new one because no tier is held.
        account["extend_time_limit"] = nullptr;
        account["current_tier"] = nullptr;
        return CommandOutcome{};
    };
}

CommandHandler GeneratePmaTask(ServerClock clock) {
    return [clock](const json&, Session& session, ServerState& state) {
        ParkStore store = ParkStore::ForSession(session, state);
        // The command succeeds even when no task is due; the result is then null.
        return CommandOutcome{true, "", TakePremiumAccountTask(store.Record(), state, clock())};
    };
}

// The level a premium-account XP total reaches under the fixture's level templates; -1 for none.
std::int64_t LevelOfXp(const ServerState& state, double xp) {
    std::int64_t level = -1;
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object()) {
        return level;
    }
    // Taking the highest level among the rows met means the templates need not be sorted. With
    // levels 1, 2 and 3 needing 0, 100 and 250 XP, a total of 120 gives 2.
    for (const json& row : templates->value("level_templates", json::array())) {
        if (row.is_object() && row.contains("needed_xp") && row.contains("level") &&
            Number(row["needed_xp"], "needed_xp", RpcFault::InternalError) <= xp) {
            level =
                std::max(level, WholeNumber(row["level"], "level", 0, INT32_MAX, RpcFault::InternalError));
        }
    }
    return level;
}

// Returns the first row with exactly this level, or null. The pointer leads into the state's
// templates, so it holds only as long as they are not changed.
const json* LevelTemplate(const ServerState& state, std::int64_t level) {
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object() ||
        !templates->contains("level_templates")) {
        return nullptr;
    }
    for (const json& row : (*templates)["level_templates"]) {
        if (row.is_object() && row.contains("level") && row["level"].is_number_integer() &&
            row["level"].get<std::int64_t>() == level) {
            return &row;
        }
    }
    return nullptr;
}

// Cuts a fraction off, so 7.9 gives 7. A missing key, a null or a number written as a string gives
// the fallback, and so does an object that is not one.
std::int64_t WholeOr(const json& object, const char* key, std::int64_t fallback) {
    return object.is_object() && object.contains(key) && object[key].is_number()
               ? static_cast<std::int64_t>(object[key].get<double>())
               : fallback;
}

// The currency grants of a level's reward actions, credited as the client credits them.
void GrantLevelRewards(json& record, const json& level) {
    static constexpr std::array<const char*, 6> Currencies{"default",      "premium", "amber",
                                                           "friend_point", "event",   "fuel"};
    for (const json& action : level.value("Actions", json::array())) {
        if (!action.is_object() || action.value("type", "") != "GrantBalanceAction") {
            continue;
        }
        const json currency = action.value("currency", json("default"));
        std::string name = currency.is_string() ? currency.get<std::string>() : "default";
        // The currency may be given by position in the list above: 2 means "amber". A position
        // outside 0 to 5 falls back to "default", while a string is used as it stands to form the
        // balance key.
        if (currency.is_number_integer()) {
            const auto index = currency.get<std::int64_t>();
            name = index >= 0 && index < 6 ? Currencies[static_cast<std::size_t>(index)] : "default";
        }
        json& balance = record["balance"];
        const std::string key = "balance_" + name;
        // An absent balance counts as 0, so the first grant creates it.
        balance[key] = WholeOr(balance, key.c_str(), 0) + WholeOr(action, "amount", 0);
    }
}

// The player's event log gains one "premium_account_level_up" entry per level reached.
void LogPremiumLevelsReached(ServerState& state, std::int64_t from, std::int64_t to, std::int64_t now) {
    json& log = state.documents["system_log"];
    if (!log.is_array()) {
        log = json::array();
    }
    for (std::int64_t level = from; level <= to; ++level) {
        // Room for 24 hex digits and the terminator: 4 fixed, 8 from the time and 12 from the
        // log's length. The mask keeps the time to 8 digits, and the growing length tells apart
        // entries written in the same second.
        char id[25];
        std::snprintf(id, sizeof id, "5f1b%08llx%012llx", static_cast<unsigned long long>(now & 0xffffffff),
                      static_cast<unsigned long long>(log.size()));
        log.push_back({{"_id", id},
                       {"type", "premium_account_level_up"},
                       {"created", now},
                       {"params", {{"level", std::to_string(level)}}}});
    }
}

// "levelUpPremiumAccount": "level" above the record's, reached by "client_xp" (never below the
// record's XP), with one list of action parameters per level gained.
CommandOutcome LevelUpPremiumAccount(const json& entry, Session& session, ServerState& state,
                                     std::int64_t now) {
    const std::int64_t level = WholeNumber(Member(entry, "level"), "level", 0, INT32_MAX);
    const double xp = Number(Member(entry, "client_xp"), "client_xp");
    const json& params = Member(entry, "action_params");
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    json& account = AccountOf(record);
    const std::int64_t current = WholeOr(account, "current_level", 0);
    const double heldXp = account.contains("current_xp") && account["current_xp"].is_number()
                              ? account["current_xp"].get<double>()
                              : 0.0;
    // All refusals come before the first reward is granted, so a refused level-up leaves level, XP
    // and balances as they were.
    if (level <= current) {
        return Refused("level " + std::to_string(level) + " is not above " + std::to_string(current));
    }
    if (xp < heldXp) {
        return Refused("client_xp below the account's XP");
    }
    // The client may claim fewer levels than its XP reaches, but not more.
    if (LevelOfXp(state, xp) < level) {
        return Refused("client_xp does not reach level " + std::to_string(level));
    }
    // Going from level 3 to 5 needs two lists. Only their number is checked here; what is credited
    // comes from the level templates.
    if (!params.is_array() || static_cast<std::int64_t>(params.size()) != level - current) {
        return Refused("action_params needs one list per level gained");
    }
    for (std::int64_t reached = current + 1; reached <= level; ++reached) {
        // A level without a template row is passed over and gives no reward.
        if (const json* row = LevelTemplate(state, reached)) {
            GrantLevelRewards(record, *row);
        }
    }
    account["current_level"] = level;
    account["current_xp"] = xp;
    LogPremiumLevelsReached(state, current + 1, level, now);
    return CommandOutcome{};
}

// "buyPMALevel": the XP missing to the next level, for "price_payed" exactly
// "premium_account_levelup_price_factor" × that XP in single precision, truncated.
CommandOutcome BuyPmaLevel(const json& entry, Session& session, ServerState& state) {
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    json& account = AccountOf(record);
    const std::int64_t current = WholeOr(account, "current_level", 0);
    const json* next = LevelTemplate(state, current + 1);
    if (next == nullptr) {
        return PaymentFault(4, "no level above " + std::to_string(current));
    }
    // Becomes 0 or negative when the XP already reaches the next level, for example 250 held of
    // 250 needed. The purchase is then refused below, even at a price of 0.
    const std::int64_t needed = WholeOr(*next, "needed_xp", 0) - WholeOr(account, "current_xp", 0);
    float factor = 0.0f;
    if (const auto constants = state.documents.find("constants");
        constants != state.documents.end() && constants->contains("premium_account_levelup_price_factor")) {
        const json& value = (*constants)["premium_account_levelup_price_factor"];
        // Single precision matters: a double could land on the other side of a whole number and
        // truncate to a different price than the client's.
        factor = value.is_string() ? std::stof(value.get<std::string>()) : value.get<float>();
    }
    const float price = factor * static_cast<float>(needed);
    // With a factor of 0.5 and 25 XP missing, 12.5 is cut to 12, and "price_payed" must be 12.
    // Without the constant the factor is 0 and only a price of 0 matches.
    const std::int64_t expected = needed > 0 && price > 0.0f ? static_cast<std::int64_t>(price) : 0;
    if (needed <= 0 || paid != expected) {
        return PaymentFault(4, "price_payed " + std::to_string(paid) + " is not " + std::to_string(expected));
    }
    json& balance = record["balance"];
    const std::int64_t held = WholeOr(balance, "balance_premium", 0);
    // A shortfall answers with code 3, while the other payment refusals in these commands use 4.
    if (held < paid) {
        return PaymentFault(3, "balance_premium " + std::to_string(held) + " below " + std::to_string(paid));
    }
    balance["balance_premium"] = held - paid;
    CountPayment(record, "balance_premium", static_cast<double>(paid));
    // Raises the XP exactly to the next level's threshold but leaves "current_level" alone; the
    // level and its rewards come with "levelUpPremiumAccount".
    account["current_xp"] = WholeOr(account, "current_xp", 0) + needed;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "collectPremiumDailyBonus": once per server day, for an account with a tier, at its own level.
CommandHandler CollectPremiumDailyBonus(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const json& params = Member(entry, "action_params");
        const std::int64_t level = WholeNumber(Member(entry, "account_level"), "account_level", 0, INT32_MAX);
        // Checked for its form only: the day that counts is taken from the server's clock, so a
        // changed client clock cannot bring a second bonus.
        WholeNumber(Member(entry, "client_time"), "client_time", INT64_MIN / 2, INT64_MAX / 2);
        if (!params.is_array()) {
            throw RpcFault(RpcFault::InvalidParams, "action_params must be a list");
        }
        ParkStore store = ParkStore::ForSession(session, state);
        json& account = AccountOf(store.Record());
        // Whole days since the clock's zero, so with Unix time the day changes at midnight UTC.
        // For example, 1700000000 falls on day 19675, and the next day starts at 1700006400.
        const std::int64_t today = clock() / SecondsPerDay;
        if (!account.contains("current_tier") || !account["current_tier"].is_string() ||
            account["current_tier"].get<std::string>().empty()) {
            return Refused("no tier is active");
        }
        if (level != WholeOr(account, "current_level", 0)) {
            return Refused("account_level " + std::to_string(level) + " is not the account's");
        }
        // The fallback -1 stands for "never collected", since it equals no day of a clock at or
        // after zero.
        if (WholeOr(account, "daily_bonus_day", -1) == today) {
            return Refused("the daily bonus was collected today");
        }
        account["daily_bonus_day"] = today;
        account["daily_bonus_collectable"] = false;
        return CommandOutcome{};
    };
}

// Returns a pointer into the templates, or null for an id they do not hold, such as that of a tier
// since removed.
const json* TierTemplate(const ServerState& state, const std::string& id) {
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object() ||
        !templates->contains("tier_templates")) {
        return nullptr;
    }
    for (const json& tier : (*templates)["tier_templates"]) {
        if (tier.is_object() && tier.value("_id", "") == id) {
            return &tier;
        }
    }
    return nullptr;
}

// Multiplies before dividing so that only the final result is cut: 85 percent of 99 is 8415 / 100
// = 84. The product is formed in 64 bits and just the result is narrowed.
std::int32_t PercentOf(std::int64_t base, std::int64_t percent) {
    return static_cast<std::int32_t>(base * percent / 100);
}

// Empty when no tier is held, including the null that DisablePremiumAccount leaves behind.
std::string TierOf(const json& account) {
    return account.contains("current_tier") && account["current_tier"].is_string()
               ? account["current_tier"].get<std::string>()
               : std::string();
}

// The credit for the days left of the account's tier, as the client computes it.
std::int64_t CreditOf(const ServerState& state, const json& account, std::int64_t now) {
    const json* tier = TierTemplate(state, TierOf(account));
    const std::optional<std::int64_t> expire = TimeOf(account, "expire_time");
    // In the grace period "expire_time" is null, so no credit is left by then.
    if (tier == nullptr || !expire) {
        return 0;
    }
    const std::int64_t seconds = std::max<std::int64_t>(0, *expire - now);
    // Whole days in integers, as the client counts them: single precision would add a day from
    // about 194 days on.
    const std::int64_t days = seconds / SecondsPerDay;
    // "discount_per_day" is divided by 100 after the multiplication. At a rate of 30, 10 days and
    // 5 hours left count as 10 days and give 300 / 100 = 3.
    return WholeOr(*tier, "discount_per_day", 0) * days / 100;
}

// The days the credit buys beyond the tier's longest option.
std::int64_t ConvertedDays(const json& tier, std::int64_t credit) {
    const json* longest = nullptr;
    const auto options = tier.find("extend_option");
    if (options == tier.end() || !options->is_array()) {
        return 0;
    }
    for (const json& option : *options) {
        // The strict comparison keeps the first of several options with equally many days.
        if (longest == nullptr || WholeOr(option, "days", 0) > WholeOr(*longest, "days", 0)) {
            longest = &option;
        }
    }
    if (longest == nullptr) {
        return 0;
    }
    const std::int64_t perDay = WholeOr(tier, "price_per_day", 0);
    // Here this is the percentage still to pay, not the discount; ExtendPremiumAccount uses the
    // same name for the discount itself.
    const std::int64_t off = 100 - WholeOr(*longest, "extension_discount", 0);
    const std::int64_t excess = credit - PercentOf(perDay * WholeOr(*longest, "days", 0), off);
    const std::int64_t daily = PercentOf(perDay, off);
    // A low daily price can round down to 0, for example 1 at 50 percent, and the test keeps that
    // from becoming a division by zero.
    return excess < 1 || daily <= 0 ? 0 : excess / daily;
}

// An empty stackId accepts the first stack of the product; otherwise the id must match too. A
// warehouse that is no array is replaced by an empty one. The pointer is good only until the
// warehouse gains or loses an entry, as its elements may then move.
json* WarehouseStack(json& record, const std::string& productId, const std::string& stackId) {
    json& warehouse = record["warehouse"];
    if (!warehouse.is_array()) {
        warehouse = json::array();
    }
    for (json& stack : warehouse) {
        if (stack.is_object() && stack.value("product_id", "") == productId &&
            (stackId.empty() || ParkStore::IdText(stack.value("_id", json())) == stackId)) {
            return &stack;
        }
    }
    return nullptr;
}

// "extendPremiumAccount": the price recomputed from the tier's option, whether it extends the
// running or grace-period membership, and the credit for the days left when it moves to another
// tier in the paid period; or one piece of the option's product. The stamps of an extension are
// granted; "extra_days" must be what the credit buys.
CommandHandler ExtendPremiumAccount(ServerClock clock) {
    return [clock](const json& entry, Session& session, ServerState& state) {
        const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
        const std::string tierId = ExpectString(Member(entry, "bought_tier"), "bought_tier");
        const std::int64_t days = WholeNumber(Member(entry, "days"), "days", 1, 36500);
        const std::int64_t extra = WholeNumber(Member(entry, "extra_days"), "extra_days", 0, 36500);
        const json& usedProduct = Member(entry, "used_product");
        if (!usedProduct.is_boolean()) {
            throw RpcFault(RpcFault::InvalidParams, "used_product must be true or false");
        }
        const json* tier = TierTemplate(state, tierId);
        const json* option = nullptr;
        if (tier != nullptr && tier->contains("extend_option") && (*tier)["extend_option"].is_array()) {
            for (const json& candidate : (*tier)["extend_option"]) {
                // If two options have the same number of days, the later one is used.
                if (WholeOr(candidate, "days", 0) == days) {
                    option = &candidate;
                }
            }
        }
        if (option == nullptr) {
            return PaymentFault(4, tierId + " sells no option of " + std::to_string(days) + " days");
        }
        ParkStore store = ParkStore::ForSession(session, state);
        json& record = store.Record();
        json& account = AccountOf(record);
        const std::int64_t now = clock();
        const std::string current = TierOf(account);
        // True while a tier is held in its paid or its grace period. It is worked out before the
        // account is changed, because the price, the extra days and the stamps below depend on the
        // state before the purchase.
        const bool extension =
            !current.empty() && (TimeOf(account, "expire_time") || TimeOf(account, "extend_time_limit"));
        // Unlike an extension, this needs a running paid period and a different tier. In the grace
        // period a move to another tier is an extension without any credit.
        const bool upgrade = !current.empty() && TimeOf(account, "expire_time") && current != tierId;
        const std::int64_t credit = CreditOf(state, account, now);
        // Paying with a product or renewing the same tier brings no extra days. For a first
        // purchase ConvertedDays works with a credit of 0.
        const bool plain = usedProduct.get<bool>() || (extension && current == tierId);
        const std::int64_t expectedExtra = plain ? 0 : ConvertedDays(*tier, credit);
        // Too few days are refused as well as too many, so client and server agree on the end of
        // the period.
        if (extra != expectedExtra) {
            return PaymentFault(4, "extra_days " + std::to_string(extra) + " is not " +
                                       std::to_string(expectedExtra));
        }
        if (usedProduct.get<bool>()) {
            // The empty stack id takes the first stack of this product, whatever its own id is.
            // Only a count is lowered, so a used-up stack stays in the warehouse with a count of
            // 0.
            json* stack = WarehouseStack(record, option->value("product_id", ""), "");
            if (stack == nullptr || WholeOr(*stack, "count", 0) < 1) {
                return PaymentFault(4, "no " + option->value("product_id", "") + " to pay with");
            }
            (*stack)["count"] = WholeOr(*stack, "count", 0) - 1;
        } else {
            // An extension uses the option's "extension_discount", a first purchase its
            // "discount".
            const std::int64_t off =
                extension ? WholeOr(*option, "extension_discount", 0) : WholeOr(*option, "discount", 0);
            const std::int64_t full = PercentOf(WholeOr(*tier, "price_per_day", 0) * days, 100 - off);
            // The credit is taken off only on a move between tiers. At 10 per day, 30 days with 20
            // percent off cost 240, and a credit of 50 leaves 190. A credit larger than the price
            // still leaves 1 to pay.
            const std::int64_t expected = std::max<std::int64_t>(1, full - (upgrade ? credit : 0));
            if (paid != expected) {
                return PaymentFault(4, "price_payed " + std::to_string(paid) + " is not " +
                                           std::to_string(expected));
            }
            json& balance = record["balance"];
            const std::int64_t held = WholeOr(balance, "balance_premium", 0);
            if (held < paid) {
                return PaymentFault(3, "balance_premium " + std::to_string(held) + " below " +
                                           std::to_string(paid));
            }
            balance["balance_premium"] = held - paid;
            CountPayment(record, "balance_premium", static_cast<double>(paid));
        }
        const std::int64_t seconds = (days + extra) * SecondsPerDay;
        const std::optional<std::int64_t> expire = TimeOf(account, "expire_time");
        // Renewing the same tier adds to the running end: with 2 days left, 30 bought days end in
        // 32. A move to another tier, a first purchase or a renewal in the grace period counts
        // from now, as the days left were already turned into credit or are gone.
        account["expire_time"] =
            current == tierId && expire && *expire > now ? *expire + seconds : now + seconds;
        account["current_tier"] = tierId;
        // Ends the grace period, so a later DisablePremiumAccount is refused and cannot drop the
        // tier just paid for.
        account["extend_time_limit"] = nullptr;
        // Stamps come with extensions, whether paid by balance or by product; a first purchase
        // earns none.
        if (extension) {
            account["extend_count"] = WholeOr(account, "extend_count", 0) + WholeOr(*option, "stamps", 0);
        }
        return CommandOutcome{true, "", json{{"Result", 0}}};
    };
}

// "chooseExtensionReward": ten stamps for one piece of a product of a reached tier's stamp set.
CommandOutcome ChooseExtensionReward(const json& entry, Session& session, ServerState& state) {
    const std::string productId = ExpectString(Member(entry, "product_id"), "product_id");
    const std::string stackId = ExpectString(Member(entry, "user_product_id"), "user_product_id");
    ParkStore store = ParkStore::ForSession(session, state);
    json& record = store.Record();
    json& account = AccountOf(record);
    if (WholeOr(account, "extend_count", 0) < 10) {
        return Refused("fewer than ten stamps");
    }
    bool offered = false;
    if (const auto templates = state.documents.find("premium_account_templates");
        templates != state.documents.end() && templates->is_object()) {
        for (const json& set : templates->value("stamp_templates", json::array())) {
            const json* tier = TierTemplate(state, set.value("premium_tier", ""));
            const json products = set.value("available_products", json::array());
            // A stamp set counts if its tier still exists and the account's level reaches that
            // tier's "min_level". The tier need not be the one currently held.
            if (tier != nullptr && WholeOr(*tier, "min_level", 0) <= WholeOr(account, "current_level", 0) &&
                std::find(products.begin(), products.end(), json(productId)) != products.end()) {
                offered = true;
            }
        }
    }
    if (!offered) {
        return Refused(productId + " is no reward of a reached tier");
    }
    // Ten are taken and the rest is kept: 13 stamps leave 3. This follows the check of the
    // product, so a refusal costs nothing.
    account["extend_count"] = WholeOr(account, "extend_count", 0) - 10;
    if (json* stack = WarehouseStack(record, productId, stackId)) {
        (*stack)["count"] = WholeOr(*stack, "count", 0) + 1;
    } else {
        // With no stack of this product and id, a new one is added under the id the client named.
        // WarehouseStack has already made sure that the warehouse is an array.
        record["warehouse"].push_back({{"_id", stackId}, {"product_id", productId}, {"count", 1}});
    }
    return CommandOutcome{};
}

} // namespace

// Hands out the next premium task and puts it into the record's "Tasks", or returns null and adds
// nothing. It needs the feature unlocked, no premium task held, the cooldown over and a non-empty
// task list. The returned task is the same as the one stored, id included, so the client can name
// it later.
json TakePremiumAccountTask(json& record, const ServerState& state, std::int64_t now) {
    if (!record.is_object() || !FeatureUnlocked(record) || HoldsPremiumTask(record)) {
        return nullptr;
    }
    json& account = AccountOf(record);
    if (const std::optional<std::int64_t> next = TimeOf(account, "next_quest_time"); next && *next > now) {
        return nullptr;
    }
    const auto tasks = state.documents.find("premium_account_tasks");
    if (tasks == state.documents.end() || !tasks->is_array() || tasks->empty()) {
        return nullptr;
    }
    const std::int64_t handedOut =
        account.contains("tasks_handed_out") && account["tasks_handed_out"].is_number_integer()
            ? account["tasks_handed_out"].get<std::int64_t>()
            : 0;
    // Tasks go round in list order: with 3 tasks and 4 handed out so far, the next is index 1. The
    // copy keeps the id set below out of the shared task list.
    json task = (*tasks)[static_cast<std::size_t>(handedOut) % tasks->size()];
    char id[25];
    // Twenty fixed hex digits and four from the running count make 24; after 4 earlier tasks the
    // id ends in "0005". The mask keeps the length fixed, so ids repeat after 65536 tasks.
    std::snprintf(id, sizeof id, "5f1a2b3c4d5e6f7a8b9c%04llx",
                  static_cast<unsigned long long>((handedOut + 1) & 0xffff));
    task["_id"] = id;
    account["tasks_handed_out"] = handedOut + 1;
    // The cooldown starts when the task is handed out, not when it is finished.
    account["next_quest_time"] = now + TaskCooldown(state);
    json& held = record["Tasks"];
    if (!held.is_array()) {
        held = json::array();
    }
    held.push_back(task);
    return task;
}

void RegisterPremiumAccountHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // Has to come before the registrations, since each handler keeps its own copy of the clock and
    // calls it without testing it again.
    if (!clock) {
        clock = SystemUnixNow;
    }
    rpc.Register("premiumaccount", "getPremiumAccountTemplates", GetPremiumAccountTemplates);
    rpc.RegisterCommand("expirePremiumAccount", ExpirePremiumAccount(clock));
    rpc.RegisterCommand("disablePremiumAccount", DisablePremiumAccount(clock));
    rpc.RegisterCommand("generatePmaTask", GeneratePmaTask(clock));
    rpc.RegisterCommand("levelUpPremiumAccount",
                        [clock](const json& entry, Session& session, ServerState& state) {
                            return LevelUpPremiumAccount(entry, session, state, clock());
                        });
    rpc.RegisterCommand("buyPMALevel", BuyPmaLevel);
    rpc.RegisterCommand("collectPremiumDailyBonus", CollectPremiumDailyBonus(clock));
    rpc.RegisterCommand("extendPremiumAccount", ExtendPremiumAccount(clock));
    rpc.RegisterCommand("chooseExtensionReward", ChooseExtensionReward);
}

// Makes the cooldown available outside, in seconds, read by the same rules that
// TakePremiumAccountTask applies.
std::int64_t PremiumQuestCooldown(const ServerState& state) {
    return TaskCooldown(state);
}

} // namespace mirelon::localserver
