/*
 * Reads and writes the numbers in the record's "statistics" object and works out which of those
 * keys a task or achievement condition counts. RaiseStatistic reads the old value with
 * StatisticValue and passes the sum to SetStatistic, which creates the object when it is missing.
 * ConditionStatistic has to build exactly the key strings that the raising code writes: a key
 * spelled differently on one side would leave the condition reading 0. CountPayment also feeds the
 * record's "piggybank", which lies outside "statistics".
 */
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Meant for writing only: a missing or non-object "statistics" is replaced by an empty object, so
// whatever else stood there is lost. Reads go through StatisticValue, which leaves the record
// untouched.
nlohmann::json& StatisticsOf(json& record) {
    json& statistics = record["statistics"];
    if (!statistics.is_object()) {
        statistics = json::object();
    }
    return statistics;
}

// Stores 12.0 as the integer 12 and leaves 2.5 a fraction. The bound lies just below 2^53, up to
// which a double holds every whole number exactly. Larger values, infinities and NaN stay doubles,
// so the cast never meets a value it cannot represent.
json WholeOrFraction(double value) {
    if (std::floor(value) == value && std::fabs(value) < 9.0e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char may be negative for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A text member, empty when absent or of another type.
std::string TextOf(const json& condition, const char* key) {
    const auto it = condition.find(key);
    return it != condition.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An enumeration member as records hold it: its number, or its name in any case.
std::string EnumName(const json& condition, const char* key, std::initializer_list<const char*> names) {
    const auto it = condition.find(key);
    if (it == condition.end()) {
        return {};
    }
    // A number picks from the names by position: with {"adult", "baby", "both"}, 1 gives "baby",
    // while 3 or -1 gives an empty string. A string is lowercased but not checked against the
    // names.
    if (it->is_number_integer()) {
        const auto index = it->get<std::int64_t>();
        return index >= 0 && index < static_cast<std::int64_t>(names.size())
                   ? std::string(*(names.begin() + index))
                   : std::string();
    }
    return it->is_string() ? Lower(it->get<std::string>()) : std::string();
}

// The conditions that count one fixed statistic.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kFixedStatistics{{
    {"CollectXpPinsCondition", "xp_pins_collected"},
    {"PlantsWateredCondition", "plants_watered"},
    {"WasteCollectedCondition", "waste_collected"},
    {"PhotosSharedCondition", "photos_shared"},
    {"UpgradesStartedCondition", "upgrades_started"},
    {"ParkExtendedCondition", "park_extended"},
    {"MoneyCollectedFromStoreCondition", "money_collected_from_store"},
    {"CollectCashCondition", "money_collected_from_store"},
    {"AllEmployeesDaysHiredCondition", "all_employees_days_hired"},
    {"EnclosureExtendedCondition", "enclosure_extensions_used"},
    {"AnimalDefrostedCondition", "frozen_finished"},
    {"FriendsHelpedCondition", "friends_helped"},
    {"GuildContestCardsDonatedCondition", "guild_contest_cards_donated"},
    {"DaysPlayedCondition", "days_played"},
    {"StarterPackageBoughtCondition", "starterpack_bought"},
}};

} // namespace

double StatisticValue(const json& record, const std::string& key) {
    const auto statistics = record.find("statistics");
    if (statistics == record.end() || !statistics->is_object()) {
        return 0;
    }
    const auto value = statistics->find(key);
    return value != statistics->end() && value->is_number() ? value->get<double>() : 0;
}

void RaiseStatistic(json& record, const std::string& key, double amount) {
    SetStatistic(record, key, StatisticValue(record, key) + amount);
}

void SetStatistic(json& record, const std::string& key, double value) {
    StatisticsOf(record)[key] = WholeOrFraction(value);
}

void ResetStatistic(json& record, const std::string& key) {
    const auto statistics = record.find("statistics");
    if (statistics != record.end() && statistics->is_object() && statistics->contains(key)) {
        (*statistics)[key] = 0;
    }
}

void RaiseNeedStatistics(json& record, const std::string& need) {
    RaiseStatistic(record, "animal_need_" + need + "_complete");
    RaiseStatistic(record, "animal_need_complete");
}

void CountPayment(json& record, std::string_view balanceKey, double amount) {
    if (balanceKey == "balance_premium" && amount > 0) {
        RaiseStatistic(record, "cashback_premium_count", amount);
    }
    // Coins paid go into the piggy bank until it is opened, as the client feeds it: opening it
    // names the coins it holds, and both sides must have counted the same.
    const auto bank = record.find("piggybank");
    // A record without a "piggybank" object counts nothing, as none is created here. The amount is
    // cut to a whole number before it is added: with 120 held, a payment of 30 gives 150.
    if (balanceKey == "balance_default" && amount > 0 && bank != record.end() && bank->is_object() &&
        !bank->value("collected", false)) {
        const json& held = bank->value("spend_coins", json(0));
        (*bank)["spend_coins"] =
            (held.is_number() ? held.get<std::int64_t>() : 0) + static_cast<std::int64_t>(amount);
    }
}

void RaiseFinishedStatistic(json& record, const std::string& templateId) {
    if (!templateId.empty()) {
        RaiseStatistic(record, templateId + "_finished");
    }
}

std::optional<std::string> ConditionStatistic(const json& condition) {
    if (!condition.is_object()) {
        return std::nullopt;
    }
    const std::string type = TextOf(condition, "type");
    for (const auto& [name, key] : kFixedStatistics) {
        if (name == type) {
            return std::string(key);
        }
    }
    const std::string animal = TextOf(condition, "animal_id");
    if (type == "AnimalsBredCondition") {
        return animal.empty() ? "animals_bred" : animal + "_bred";
    }
    if (type == "PetAnimalCondition") {
        return animal.empty() ? "total_pet" : animal + "_pet";
    }
    if (type == "PetAnimalTimeCondition") {
        return animal + "_pet_time";
    }
    if (type == "AnimalsFreedCondition") {
        // An age of 1 or "baby" selects "_freed_baby" and 2 or "both" selects "_freed". Anything
        // else, including a missing member or a number out of range, falls through to
        // "_freed_adult".
        const std::string age = EnumName(condition, "animal_age_type", {"adult", "baby", "both"});
        return animal + (age == "baby" ? "_freed_baby" : age == "both" ? "_freed" : "_freed_adult");
    }
    if (type == "BoosterOpenedCondition") {
        const std::string booster = TextOf(condition, "booster_type");
        return booster.empty() ? "booster_opened" : "booster_opened_" + booster;
    }
    if (type == "UpgradeBuildingTypeFinishedCondition") {
        return TextOf(condition, "building_type") + "_type_upgraded";
    }
    if (type == "EnclosureConcernCondition") {
        const std::string concern = EnumName(condition, "concern_type", {"food", "care", "play", "pet"});
        // "food" gives "animal_need_food_complete", a key RaiseNeedStatistics raises for that
        // need. Without a known concern there is no key to build, so the condition counts no
        // statistic.
        return concern.empty() ? std::nullopt : std::optional("animal_need_" + concern + "_complete");
    }
    if (type == "ProductCompletedCondition") {
        const std::string product = TextOf(condition, "product_id");
        return product.empty() ? std::nullopt : std::optional(product + "_converted");
    }
    return std::nullopt;
}

} // namespace mirelon::localserver
