#include "localserver/handlers/PremiumBonuses.h"

#include "localserver/ServerState.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 3> SourceNames{"store", "ticketoffice", "helpallfriends"};

const json& Templates(const ServerState& state) {
    static const json none = json::object();
    const auto it = state.documents.find("premium_account_templates");
    return it != state.documents.end() && it->is_object() ? *it : none;
}

std::int64_t Whole(const json& value, const std::string& what) {
    return WholeNumber(value, "premium_account_templates: " + what, INT32_MIN, INT32_MAX,
                       RpcFault::InternalError);
}

// A source as the templates write it: its name in any case, or its number.
std::optional<std::int32_t> SourceOf(const json& value) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto it = std::find(SourceNames.begin(), SourceNames.end(), text);
        return it != SourceNames.end() ? std::optional(static_cast<std::int32_t>(it - SourceNames.begin()))
                                       : std::nullopt;
    }
    if (value.is_number_integer()) {
        return static_cast<std::int32_t>(Whole(value, "source"));
    }
    return std::nullopt;
}

bool Unlocked(const json& record) {
    const auto list = record.find("unlocked_objects");
    return list != record.end() && list->is_array() &&
           std::find(list->begin(), list->end(), json("premiumaccount")) != list->end();
}

// The level whose bonuses count: the account's level, capped at its tier's top.
std::optional<std::int64_t> ActiveLevel(const json& account, const json& templates) {
    const auto tierName = account.find("current_tier");
    if (tierName == account.end() || !tierName->is_string() || tierName->get<std::string>().empty()) {
        return std::nullopt;
    }
    const std::int64_t level = account.contains("current_level")
                                   ? WholeNumber(account["current_level"], "premium_account.current_level", 0,
                                                 UINT32_MAX, RpcFault::InternalError)
                                   : 0;
    struct Tier {
        std::string id;
        std::int64_t minLevel;
    };
    std::vector<Tier> tiers;
    for (const json& tier : templates.value("tier_templates", json::array())) {
        if (tier.is_object() && tier.contains("_id") && tier["_id"].is_string()) {
            tiers.push_back({tier["_id"].get<std::string>(),
                             tier.contains("min_level") ? Whole(tier["min_level"], "min_level") : 0});
        }
    }
    const auto tier = std::find_if(tiers.begin(), tiers.end(),
                                   [&](const Tier& t) { return t.id == tierName->get<std::string>(); });
    if (tier == tiers.end()) {
        return std::nullopt;
    }
    std::int64_t highest = tiers.front().minLevel;
    for (const Tier& t : tiers) {
        highest = std::max(highest, t.minLevel);
    }
    const auto firstHighest =
        std::find_if(tiers.begin(), tiers.end(), [&](const Tier& t) { return t.minLevel == highest; });
    if (tier == firstHighest && level > tier->minLevel) {
        return level;
    }
    std::optional<std::int64_t> next;
    for (const Tier& t : tiers) {
        if (t.minLevel > tier->minLevel && (!next || t.minLevel < *next)) {
            next = t.minLevel;
        }
    }
    std::int64_t maxLevel = 0;
    for (const json& row : templates.value("level_templates", json::array())) {
        if (row.is_object() && row.contains("level")) {
            maxLevel = std::max(maxLevel, Whole(row["level"], "level"));
        }
    }
    return std::min(level, next ? *next - 1 : maxLevel);
}

} // namespace

std::optional<std::int32_t> ActiveBalanceBonusPercent(const json& record, const ServerState& state,
                                                      BalanceBonusSource source) {
    const auto account = record.find("premium_account");
    if (account == record.end() || !account->is_object() || !Unlocked(record)) {
        return std::nullopt;
    }
    const json& templates = Templates(state);
    const std::optional<std::int64_t> level = ActiveLevel(*account, templates);
    if (!level) {
        return std::nullopt;
    }
    for (const json& line : templates.value("bonus_templates", json::array())) {
        if (!line.is_object() || !line.contains("definitions") || !line["definitions"].is_array()) {
            continue;
        }
        // The highest reached step of the line with a bonus of that source; the first such line wins.
        std::optional<std::int64_t> bestLevel;
        std::int32_t percent = 0;
        for (const json& step : line["definitions"]) {
            if (!step.is_object() || !step.contains("level") || !step.contains("bonus")) {
                continue;
            }
            const json& bonus = step["bonus"];
            if (!bonus.is_object() || bonus.value("type", "") != "PremiumAccountBalanceBonus" ||
                !bonus.contains("source") || SourceOf(bonus["source"]) != static_cast<std::int32_t>(source)) {
                continue;
            }
            const std::int64_t stepLevel = Whole(step["level"], "level");
            if ((stepLevel <= 0 || stepLevel <= *level) && (!bestLevel || stepLevel > *bestLevel)) {
                bestLevel = stepLevel;
                percent = static_cast<std::int32_t>(
                    Whole(bonus.contains("balance_percent") ? bonus["balance_percent"] : json(),
                          "balance_percent"));
            }
        }
        if (bestLevel) {
            return percent;
        }
    }
    return std::nullopt;
}

std::int64_t BalanceBonusAmount(std::int64_t amount, std::int32_t percent) {
    return amount * (static_cast<std::int64_t>(percent) + 100) / 100 - amount;
}

} // namespace mirelon::localserver
