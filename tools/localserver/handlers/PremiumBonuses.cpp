/*
 * Finds the bonus that a player's premium account currently grants and reads the percentage out of
 * balance bonuses. A lookup first settles whether the account counts at all, then limits its level
 * by its tier, and only then searches the bonus lines for a matching type, source and enclosure.
 * Nothing here writes to the state or the player record. A found bonus is a pointer into
 * state.documents, so it must not be kept once that document changes.
 */
#include "localserver/handlers/PremiumBonuses.h"

#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <optional>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads through double and truncates, so 3 and 3.9 both give 3; a missing key, a non-number or a
// non-object gives the fallback.
std::int64_t WholeOr(const json& object, const char* key, std::int64_t fallback) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_number() ? static_cast<std::int64_t>(it->get<double>()) : fallback;
}

// Only the fixture's text is lowercased, so name must already be lower case. A source written as
// 1.0 is neither integer nor string and never matches.
bool IsSource(const json& source, std::int64_t number, std::string_view name) {
    if (source.is_number_integer()) {
        return source.get<std::int64_t>() == number;
    }
    return source.is_string() && Lower(source.get<std::string>()) == name;
}

// The active level of the player's account; nullopt while its bonuses do not count.
std::optional<std::int64_t> EnabledLevel(const json& templates, const json& player) {
    const auto account = player.find("premium_account");
    const auto unlocked = player.find("unlocked_objects");
    if (account == player.end() || !account->is_object() || unlocked == player.end() ||
        !unlocked->is_array() ||
        std::find(unlocked->begin(), unlocked->end(), json("premiumaccount")) == unlocked->end()) {
        return std::nullopt;
    }
    const json& tier = account->value("current_tier", json());
    if (!tier.is_string() || tier.get<std::string>().empty()) {
        return std::nullopt;
    }
    std::int64_t maxLevel = 0;
    for (const json& level : templates.value("level_templates", json::array())) {
        maxLevel = std::max(maxLevel, WholeOr(level, "level", 0));
    }
    // An unknown tier yields level 0, not nullopt: the caller still searches, and steps at level 0
    // or below still apply.
    return ActivePremiumLevel(templates.value("tier_templates", json::array()), tier.get<std::string>(),
                              WholeOr(*account, "current_level", 0), maxLevel);
}

} // namespace

// Limits the level to the tier's own range. With tiers starting at 1, 11 and 21, level 15 in the
// first counts as 10, while level 5 in the second stays 5.
std::int64_t ActivePremiumLevel(const json& tiers, const std::string& tier, std::int64_t level,
                                std::int64_t maxLevel) {
    if (!tiers.is_array()) {
        return 0;
    }
    const json* own = nullptr;
    std::optional<std::int64_t> highest;
    for (const json& t : tiers) {
        const std::int64_t min = WholeOr(t, "min_level", 0);
        if (own == nullptr && t.is_object() && t.value("_id", "") == tier) {
            own = &t;
        }
        highest = std::max(highest.value_or(min), min);
    }
    if (own == nullptr) {
        return 0;
    }
    const std::int64_t ownMin = WholeOr(*own, "min_level", 0);
    std::optional<std::int64_t> next;
    for (const json& t : tiers) {
        const std::int64_t min = WholeOr(t, "min_level", 0);
        // Strictly greater, so another tier with the same min_level does not end the range before
        // it starts.
        if (min > ownMin && (!next || min < *next)) {
            next = min;
        }
    }
    // Above its start the top tier has no cap: from 21, level 40 stays 40 even if maxLevel is 30.
    if (ownMin == *highest && level > ownMin) {
        return level;
    }
    return std::min(level, next ? *next - 1 : std::max<std::int64_t>(maxLevel, 0));
}

const json* ActivePremiumBonus(const ServerState& state, const json& player, std::string_view type,
                               std::int64_t sourceNumber, std::string_view sourceName,
                               const std::string& enclosureType) {
    const auto templates = state.documents.find("premium_account_templates");
    if (templates == state.documents.end() || !templates->is_object() || !player.is_object()) {
        return nullptr;
    }
    const std::optional<std::int64_t> level = EnabledLevel(*templates, player);
    if (!level) {
        return nullptr;
    }
    const auto lines = templates->find("bonus_templates");
    if (lines == templates->end() || !lines->is_array()) {
        return nullptr;
    }
    // The client lists each line's reached steps from the highest level down (equal levels in their
    // order) and takes the first bonus of the kind asked for.
    for (const json& line : *lines) {
        const auto steps = line.is_object() ? line.find("definitions") : line.end();
        if (steps == line.end() || !steps->is_array()) {
            continue;
        }
        std::vector<const json*> reached;
        for (const json& step : *steps) {
            const std::int64_t stepLevel = WholeOr(step, "level", 0);
            // The contains check also protects the const operator[] below, which requires the key
            // to exist.
            if (step.is_object() && step.contains("bonus") && (stepLevel <= 0 || stepLevel <= *level)) {
                reached.push_back(&step);
            }
        }
        std::stable_sort(reached.begin(), reached.end(), [](const json* a, const json* b) {
            return WholeOr(*a, "level", 0) > WholeOr(*b, "level", 0);
        });
        for (const json* step : reached) {
            const json& bonus = (*step)["bonus"];
            if (!bonus.is_object() || bonus.value("type", "") != type ||
                !IsSource(bonus.value("source", json()), sourceNumber, sourceName)) {
                continue;
            }
            // An empty enclosureType accepts every bonus; otherwise a bonus without enclosure_type
            // is skipped.
            if (!enclosureType.empty() && Lower(bonus.value("enclosure_type", "")) != Lower(enclosureType)) {
                continue;
            }
            return &bonus;
        }
    }
    return nullptr;
}

// Truncates the raised total, not the bonus: 50 at 15 percent gives 57 - 50 = 7, and at -15
// percent 42 - 50 = -8.
std::int64_t PercentBonusPart(std::int64_t base, std::int64_t percent) {
    return base * (percent + 100) / 100 - base;
}

std::optional<std::int32_t> ActiveBalanceBonusPercent(const json& record, const ServerState& state,
                                                      BalanceBonusSource source) {
    // Indexed by the enum value, which is also the number matched, so the order must follow
    // BalanceBonusSource.
    static constexpr std::array<std::string_view, 3> names{"store", "ticketoffice", "helpallfriends"};
    const auto number = static_cast<std::int32_t>(source);
    const json* bonus = ActivePremiumBonus(state, record, "PremiumAccountBalanceBonus", number,
                                           names[static_cast<std::size_t>(number)]);
    // No bonus gives nullopt, which callers can tell apart from a bonus of 0 percent.
    if (bonus == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(WholeNumber(bonus->value("balance_percent", json()),
                                                 "premium_account_templates: balance_percent", INT32_MIN,
                                                 INT32_MAX, RpcFault::InternalError));
}

} // namespace mirelon::localserver
