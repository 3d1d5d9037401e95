/*
 * Turns the server's template reply into checked records and answers small questions about
 * boosters: the price at a player's level, how many cards are face up, and which colours and names
 * go with a template or rarity. Reading is the only part that logs, and it drops bad entries one
 * by one instead of failing the whole reply. The rest are lookups and sums that change no state,
 * so they can be called in any order.
 */
#include "boosters/BoosterRecords.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace mirelon::boosters {

std::vector<VOBoosterTemplate> ReadBoosterTemplates(const nlohmann::json& reply) {
    std::vector<VOBoosterTemplate> templates;
    // A null or object reply ends here with its type in the warning; an empty list passes and
    // gives an empty result without one.
    if (!reply.is_array()) {
        platform::EngineLog::Warning(
            std::string("[Boosters] the getBoosterTemplates answer holds no template list (") +
            reply.type_name() + ")");
        return templates;
    }
    templates.reserve(reply.size());
    // A booster is bought and opened by its template's id: a template without one, or a second of
    // the same id, would stand for another and is left out.
    std::set<std::string> ids;
    // Reply order is kept, and of two templates with the same id the first readable one wins.
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const nlohmann::json& record = reply[i];
        const std::string index = "[" + std::to_string(i) + "]";
        // Declared inside the loop so that fields filled before a failed read can't leak into the
        // next template.
        VOBoosterTemplate read;
        try {
            if (!record.is_object()) {
                // Thrown with an empty path, which the handler below prints as "(the record)".
                throw platform::json::JsonError("",
                                                std::string("expected object, got ") + record.type_name());
            }
            platform::json::Read(record, read);
        } catch (const platform::json::JsonError& error) {
            // For a record that is no object, the end iterator makes the next test fail before the
            // id is dereferenced.
            const auto id = record.is_object() ? record.find("_id") : record.end();
            const std::string named = id != record.end() && id->is_string()
                                          ? " " + platform::LogExcerpt(id->get<std::string>(), 64)
                                          : "";
            platform::EngineLog::Warning("[Boosters] unreadable booster template left out: " + index + named +
                                         ": field " +
                                         (error.Path().empty() ? std::string("(the record)") : error.Path()) +
                                         " refused: " + error.Reason());
            continue;
        }
        const std::string path = index + "._id";
        if (read.TemplateID.empty()) {
            platform::EngineLog::Warning("[Boosters] field " + path +
                                         " refused: an empty id; the template is left out");
        } else if (!ids.insert(read.TemplateID).second) {
            // The insert has already run in the condition: it stores its own copy of the id, so
            // moving the record out below leaves the set intact.
            platform::EngineLog::Warning("[Boosters] field " + path +
                                         " refused: " + read.TemplateID.substr(0, 64) +
                                         " is listed before; the template is left out");
        } else {
            templates.push_back(std::move(read));
        }
    }
    return templates;
}

std::optional<server::VOPrice> GetLevelAdjustedPrice(const VOBoosterTemplate& boosterTemplate,
                                                     std::int32_t playerLevel) {
    // The test for a missing price must come first, since Currency() is read through the optional.
    if (!boosterTemplate.Price || boosterTemplate.Price->Currency() != server::Currency::Default) {
        return boosterTemplate.Price;
    }
    // Widened before multiplying so the product doesn't wrap: 3,000,000 at level 2,000 gives
    // 6,000,000,000, which is then capped at 4,294,967,295. A level of 0 or below makes the price
    // 0.
    const std::int64_t amount =
        static_cast<std::int64_t>(boosterTemplate.Price->Price()) * std::max<std::int64_t>(playerLevel, 0);
    const auto capped = static_cast<std::uint32_t>(std::min<std::int64_t>(amount, UINT32_MAX));
    return server::VOPrice(capped, server::Currency::Default, false, false);
}

// Counted afresh on each call, so there is no total to keep in step when a card's Opened changes.
std::int32_t VOBooster::OpenedItemCount() const {
    if (!Items) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::count_if(Items->begin(), Items->end(), [](const VOBoosterItem& item) { return item.Opened; }));
}

// Ids must match exactly, including letter case. The outline names are string literals, so the
// returned view stays valid after the call.
BoosterTemplateLooks LooksOfTemplate(std::string_view templateId) {
    using features::IncludeCategory;
    if (templateId == "booster_ingame") {
        return {IncludeCategory::include_booster_ingame, {88, 148, 255}, "OutlineMaterialRare"};
    }
    if (templateId == "booster_premium") {
        return {IncludeCategory::include_booster_premium, {255, 79, 203}, "OutlineMaterialEpic"};
    }
    if (templateId == "booster_legendary") {
        return {IncludeCategory::include_booster_legendary, {255, 217, 86}, "OutlineMaterialLegendary"};
    }
    if (templateId == FriendBoosterTemplateId) {
        return {IncludeCategory::include_booster_friend, {78, 255, 112}, "OutlineMaterialCommon"};
    }
    if (templateId == "booster_retro") {
        return {IncludeCategory::include_booster_retro, {255, 87, 78}, "OutlineMaterialRetro"};
    }
    return {};
}

BoosterColour RarityColour(features::ProductRarity rarity) {
    switch (rarity) {
    case features::ProductRarity::Common:
        return {59, 255, 0};
    case features::ProductRarity::Rare:
        return {0, 212, 255};
    case features::ProductRarity::Epic:
        return {251, 47, 255};
    case features::ProductRarity::Legendary:
        return {255, 157, 0};
    case features::ProductRarity::None:
        break;
    }
    // None, or a number outside the enum, ends here and gets the white of BoosterColour's own
    // defaults.
    return {};
}

std::string RarityName(features::ProductRarity rarity) {
    switch (rarity) {
    case features::ProductRarity::Common:
        return "common";
    case features::ProductRarity::Rare:
        return "rare";
    case features::ProductRarity::Epic:
        return "epic";
    case features::ProductRarity::Legendary:
        return "legendary";
    case features::ProductRarity::None:
        break;
    }
    // Also reached by a value outside the enum, so the result is never empty.
    return "none";
}

} // namespace mirelon::boosters
