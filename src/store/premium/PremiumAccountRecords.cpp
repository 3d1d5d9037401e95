/*
 * Turns the server's template answer into typed records and resolves tier names for the account
 * and the tier templates through one table, so both agree on what a name means.
 * ReadPremiumAccountTemplates reads the level, tier and stamp lists item by item: an unreadable
 * item costs that item and a warning, while a value that is not a list fails the whole answer. The
 * tiers are then thinned out so that each id is present once.
 */
#include "store/premium/PremiumAccountRecords.h"

#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

namespace mirelon::store {

namespace {

using nlohmann::json;
using Tiers = ui::PremiumAccountTiers;

// Both id forms of each tier, exactly as the server writes them.
constexpr std::array<std::pair<std::string_view, Tiers>, 6> TierNames{{
    {"pma_tier_bronze", Tiers::bronze},
    {"premium_account_tier_bronze", Tiers::bronze},
    {"pma_tier_silver", Tiers::silver},
    {"premium_account_tier_silver", Tiers::silver},
    {"pma_tier_gold", Tiers::gold},
    {"premium_account_tier_gold", Tiers::gold},
}};

// A missing or null key gives an empty list; a value of another kind throws, which ends the whole
// read.
template <class T> std::vector<T> ReadList(const json& result, const char* key) {
    const auto it = result.find(key);
    if (it == result.end() || it->is_null()) {
        return {};
    }
    if (!it->is_array()) {
        throw platform::json::JsonError(key, "is not a list");
    }
    std::vector<T> read;
    read.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string item = std::string(key) + "[" + std::to_string(i) + "]";
        platform::json::ReadOptions options;
        options.warn = [&item](const std::string& text) {
            platform::EngineLog::Warning("[Premium] " + item + ": " + text);
        };
        try {
            // The record joins the list once Read has returned, so a half-filled one never gets
            // in.
            T record{};
            platform::json::Read((*it)[i], record, std::move(options));
            read.push_back(std::move(record));
        } catch (const platform::json::JsonError& e) {
            // For the third tier with an unreadable price this names
            // tier_templates[2].price_per_day.
            platform::EngineLog::Warning("[Premium] field " + item +
                                         (e.Path().empty() ? "" : "." + e.Path()) +
                                         " refused: " + e.Reason() + "; the item " + item + " is left out");
        }
    }
    return read;
}

// A tier is found by its id: one without, or a second of the same id, would stand for another.
void LeaveOutUnnamedAndRepeatedTiers(std::vector<VOPremiumAccountTierTemplate>& tiers) {
    // Lives outside the predicate and is captured by reference, so it remembers ids from one tier
    // to the next; the first tier of an id stays.
    std::set<std::string> seen;
    std::erase_if(tiers, [&](const VOPremiumAccountTierTemplate& tier) {
        if (tier.Id().empty()) {
            platform::EngineLog::Warning(
                "[Premium] field tier_templates._id refused: an empty id; the tier is left out");
            return true;
        }
        if (!seen.insert(tier.Id()).second) {
            platform::EngineLog::Warning(
                "[Premium] field tier_templates._id refused: " + tier.Id().substr(0, 64) +
                " is listed before; the later tier is left out");
            return true;
        }
        return false;
    });
}

} // namespace

void VOPremiumAccount::AfterRead() {
    // Null and empty text are the normal state without a tier, so neither warns.
    if (_currentTier.has_value() && !_currentTier->empty() && Tier() == Tiers::none) {
        platform::EngineLog::Warning("[Premium] field premium_account.current_tier refused: \"" +
                                     _currentTier->substr(0, 64) + "\" names no tier; it keeps its default");
        // Without this CurrentTier() would return a non-empty name while Tier() says none.
        _currentTier.reset();
    }
}

const std::string& VOPremiumAccount::CurrentTier() const {
    // Gives the returned reference something lasting to point at when no tier is set.
    static const std::string none;
    return _currentTier ? *_currentTier : none;
}

ui::PremiumAccountTiers VOPremiumAccount::Tier() const {
    return VOPremiumAccountTierTemplate::ParseTier(CurrentTier());
}

ui::PremiumAccountTiers VOPremiumAccountTierTemplate::ParseTier(std::string_view text) {
    for (const auto& [name, tier] : TierNames) {
        if (name == text) {
            return tier;
        }
    }
    return Tiers::none;
}

// The pointer leads into _extendData, so it lasts no longer than this template and its list; with
// repeated days the first option wins.
const PremiumAccountExtendData* VOPremiumAccountTierTemplate::FindOption(std::int32_t days) const {
    for (const PremiumAccountExtendData& option : _extendData) {
        if (option.Days == days) {
            return &option;
        }
    }
    return nullptr;
}

GetPremiumAccountTemplatesResponse ReadPremiumAccountTemplates(const json& result) {
    if (!result.is_object()) {
        throw platform::json::JsonError("", "is not a template answer");
    }
    GetPremiumAccountTemplatesResponse read;
    read.LevelTemplates = ReadList<server::VOLevelTemplate>(result, "level_templates");
    read.AccountTiers = ReadList<VOPremiumAccountTierTemplate>(result, "tier_templates");
    LeaveOutUnnamedAndRepeatedTiers(read.AccountTiers);
    read.StampTemplates = ReadList<VOPremiumAccountStampTemplate>(result, "stamp_templates");
    const auto lines = result.find("bonus_templates");
    // Missing and null leave the list empty, as in ReadList.
    if (lines != result.end() && !lines->is_null()) {
        read.BonusTemplates = ReadBonusLines(*lines);
    }
    return read;
}

} // namespace mirelon::store
