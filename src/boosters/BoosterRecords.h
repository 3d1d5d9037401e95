#pragma once

#include "features/products/ProductCategory.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/FieldRule.h"
#include "server/wallet/VOPrice.h"

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::features {
class VOProduct;
}

namespace mirelon::boosters {

// The friend chest's template: bought with hearts, opened in the booster window, never sold there.
inline constexpr std::string_view FriendBoosterTemplateId = "booster_friend";
// The template whose banner stands in for a template without one.
inline constexpr std::string_view DefaultBannerTemplateId = "booster_ingame";

// One card of an opened booster.
struct VOBoosterItem {
    kernel::MongoId BoosterItemId;
    kernel::MongoId ProductId;
    // Turned face up. The server writes it under the member's own name, in any letter case.
    bool Opened = false;
    // Resolved from ProductId by whoever needs it first; not sent.
    const features::VOProduct* Product = nullptr;

    template <class V> void Visit(V& v) {
        v("_id", BoosterItemId);
        v("product_id", ProductId);
        v("Opened", Opened);
    }
};

struct VOBoosterRarities {
    features::ProductRarity Rarity = features::ProductRarity::None;
    // Percentage points, compared with a draw of 0 to 99.
    float Chance = 0.0f;
    // How many draws of a local roll are forced to this rarity or better.
    std::int32_t FixedAmount = 0;

    template <class V> void Visit(V& v) {
        v("rarity", Rarity);
        v("chance", Chance);
        v("fixed_amount", FixedAmount, platform::json::NotNegativeOrDefault);
    }
};

struct VOBoostedItem {
    kernel::MongoId ItemID;

    template <class V> void Visit(V& v) { v("item_id", ItemID); }
};

struct VOBoosterTemplate {
    std::string TemplateID;
    std::optional<server::VOPrice> Price;
    std::vector<VOBoosterRarities> Rarities;
    std::int32_t Order = 0;
    std::vector<VOBoostedItem> BoostedItems;

    // Templates are one kind each: the id names the template.
    friend bool operator==(const VOBoosterTemplate& a, const VOBoosterTemplate& b) {
        return a.TemplateID == b.TemplateID;
    }

    template <class V> void Visit(V& v) {
        v("_id", TemplateID);
        v("base_price", Price);
        v("rarities", Rarities, platform::json::EachItemOrLeftOut);
        v("order", Order, platform::json::OrDefault);
        v("boosted", BoostedItems);
    }
};

// The templates of a "getBoosterTemplates" reply, read one at a time: a template that cannot be
// read, has no id or repeats an earlier id is left out with a warning naming it, and the others
// stay. A reply that is no list gives no templates.
std::vector<VOBoosterTemplate> ReadBoosterTemplates(const nlohmann::json& reply);

// The price the views show and charge: a Default-currency price times the player's level (never a
// gain, never discounted); any other price, or none, as it stands.
std::optional<server::VOPrice> GetLevelAdjustedPrice(const VOBoosterTemplate& boosterTemplate,
                                                     std::int32_t playerLevel);

// One booster the player owns.
struct VOBooster {
    kernel::MongoId BoosterID;
    std::string TemplateID;
    std::int32_t Level = 0;
    bool Opened = false;
    // Absent until the booster was opened.
    std::optional<std::vector<VOBoosterItem>> Items;
    // Set on the client once its cards were redeemed; every list and view skips it. Not sent.
    bool Redeemed = false;

    VOBooster() = default;
    // A new booster of the template with a fresh id; level 0, closed, no cards.
    VOBooster(std::string templateId, kernel::MongoId id)
        : BoosterID(std::move(id)), TemplateID(std::move(templateId)) {}

    template <class V> void Visit(V& v) {
        v("_id", BoosterID);
        v("template_id", TemplateID);
        v("level", Level, platform::json::NotNegative);
        v("opened", Opened);
        v("items", Items);
    }

    bool HasItems() const { return Items.has_value() && !Items->empty(); }
    std::int32_t OpenedItemCount() const;
};

// A timed booster configuration (read by the reminders, not by the booster code).
struct VOBoosterConfigTemplate {
    std::string ConfigID;
    std::string BoosterTemplateID;
    std::int64_t StartUnix = 0;
    std::int64_t EndUnix = 0;
    std::vector<std::string> BoostedItems;

    template <class V> void Visit(V& v) {
        v("_id", ConfigID);
        v("booster_id", BoosterTemplateID);
        v("start", StartUnix);
        v("end", EndUnix);
        v("boosted_items", BoostedItems);
    }
};

struct BoosterColour {
    std::uint8_t R = 255;
    std::uint8_t G = 255;
    std::uint8_t B = 255;
    friend bool operator==(const BoosterColour&, const BoosterColour&) = default;
};

// What five template ids mean to the client; any other id has no include flag, white effects and
// keeps the header's current outline.
struct BoosterTemplateLooks {
    features::IncludeCategory Include = features::IncludeCategory::none;
    BoosterColour Colour;
    // "OutlineMaterialRare" and the like; empty: keep the current one.
    std::string_view HeaderOutline;
};
BoosterTemplateLooks LooksOfTemplate(std::string_view templateId);
// The colour of a card's rarity.
BoosterColour RarityColour(features::ProductRarity rarity);
// "common", "rare"…: the sprite suffix of a rarity frame.
std::string RarityName(features::ProductRarity rarity);

} // namespace mirelon::boosters
