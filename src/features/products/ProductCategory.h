/*
 * Defines the number-backed enumerations the catalogue is sorted and filtered by, and the names
 * under which the JSON layer reads and writes them. Two kinds live side by side: plain values,
 * where one number is one choice, and flag sets, where each bit is a choice and several may be
 * joined. The EnumNames specialisations below pair the enumerators with text; ProductManager
 * relies on them when it turns a discount's category name into a flag. Nothing here holds state,
 * and HasFlag is the one operation.
 */
#pragma once

// The catalogue's category, rarity and include-flag enumerations, apart from the product records
// so that filters, shop tabs and popups that only name one of them need not include the records.

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::features {

// These are plain numbers, not bits: special (3) is not construction (1) joined with convertible
// (2). A product that belongs to several categories therefore carries a list of them, which
// ProductFilter and ProductManager search for an equal entry.
enum class ProductCategory : std::int32_t {
    Unknown = 0,
    construction = 1,
    convertible = 2,
    special = 3,
    booster_key = 4
};

// The main shop categories (flags).
enum class ShopCategories : std::int32_t {
    // Zero shares no bit with anything, so a filter that tests the main category against None lets
    // no product through; skipping the test is a separate switch in ProductFilter. A new flag must
    // be an unused power of two, the next being 4096.
    None = 0,
    animal = 1,
    enclosure = 2,
    building = 4,
    decoration = 8,
    event = 16,
    lair = 32,
    enclosure_object = 64,
    enclosure_deco = 128,
    enclosure_only = 256,
    statue = 512,
    guild = 1024,
    misc = 2048,
};

// The shop sub-categories (flags); each belongs to one main category (SubcategoryOf).
enum class ShopSubCategories : std::int32_t {
    // As with None above, an empty mask matches no product when the sub-category test is on.
    none = 0,
    grass = 1,
    forest_steppe = 2,
    sand = 4,
    fire = 8,
    tropical = 16,
    shop = 32,
    path = 64,
    toilet = 128,
    wastebin = 256,
    feature = 512,
    flower = 1024,
    bush = 2048,
    tree = 4096,
    border = 8192,
    special = 16384,
    forest = 32768,
    event = 65536,
    ice = 131072,
    spring = 262144,
    summer = 524288,
    fall = 1048576,
    winter = 2097152,
    water = 4194304,
    guildanimal = 8388608,
    // Minus one sets all 32 bits, so joined with any single flag it gives that flag back: all &
    // sand is 4. It is also why this enumeration needs a signed underlying type, as -1 does not
    // fit an unsigned one.
    all = -1,
};

// Plain ascending values rather than flags, so a product's rarity is one of them and they are
// compared as numbers, not tested by bit.
enum class ProductRarity : std::int32_t { None = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };

// Where a product may appear (flags).
enum class IncludeCategory : std::uint32_t {
    none = 0,
    include_booster_ingame = 1,
    include_booster_premium = 2,
    include_booster_legendary = 4,
    include_booster_friend = 8,
    include_friend_gift = 16,
    include_unsellable = 32,
    include_shop = 64,
    include_trade = 128,
    include_object_filter = 256,
    include_payment = 512,
    include_quest_unlock = 1024,
    include_product_unlock = 2048,
    include_hide_in_warehouse = 4096,
    // The booster flags are not next to each other: four take the bits 1 to 8 and this one is
    // 8192. A test for any booster has to name it as well, as ProductManager::IsProductInBooster
    // does.
    include_booster_retro = 8192,
    include_lottery = 16384,
};

// True when the two share at least one bit. With a set of 65 (include_booster_ingame and
// include_shop), asking for include_shop gives 65 & 64 = 64, so true. A joined `flag` needs only
// one of its bits to be present, and asking for `none` is false for every set.
constexpr bool HasFlag(IncludeCategory set, IncludeCategory flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

} // namespace mirelon::features

// A specialisation has to be declared before the first use that would instantiate the template, so
// these stand in the same header as the enumerations. Whoever can name the enumeration then also
// sees its names.
template <> struct mirelon::platform::json::EnumNames<mirelon::features::ProductCategory> {
    using N = mirelon::features::ProductCategory;
    // Nothing ties this list to the enumeration itself: an enumerator added above needs its own
    // row here, or it has no text.
    static constexpr EnumMember<N> Members[] = {{N::Unknown, "Unknown"},
                                                {N::construction, "construction"},
                                                {N::convertible, "convertible"},
                                                {N::special, "special"},
                                                {N::booster_key, "booster_key"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ShopCategories> {
    using N = mirelon::features::ShopCategories;
    // Marks the enumeration as a flag set. It is declared just for those whose values are single
    // bits meant to be joined, and left out for ProductCategory and ProductRarity.
    static constexpr bool Flags = true;
    // ProductManager::UpdateDiscounts looks a discount's category name up here first, so a name
    // found in this list is never tried against the sub-categories. "event" stands in both lists
    // and so means the main category, 16, there.
    static constexpr EnumMember<N> Members[] = {{N::None, "None"},
                                                {N::animal, "animal"},
                                                {N::enclosure, "enclosure"},
                                                {N::building, "building"},
                                                {N::decoration, "decoration"},
                                                {N::event, "event"},
                                                {N::lair, "lair"},
                                                {N::enclosure_object, "enclosure_object"},
                                                {N::enclosure_deco, "enclosure_deco"},
                                                {N::enclosure_only, "enclosure_only"},
                                                {N::statue, "statue"},
                                                {N::guild, "guild"},
                                                {N::misc, "misc"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ShopSubCategories> {
    using N = mirelon::features::ShopSubCategories;
    static constexpr bool Flags = true;
    // The texts are data: a discount names its sub-category by them, so renaming an enumerator
    // must not change the string beside it. `all` has a row of its own, giving the full mask a
    // single name.
    static constexpr EnumMember<N> Members[] = {{N::none, "none"},
                                                {N::grass, "grass"},
                                                {N::forest_steppe, "forest_steppe"},
                                                {N::sand, "sand"},
                                                {N::fire, "fire"},
                                                {N::tropical, "tropical"},
                                                {N::shop, "shop"},
                                                {N::path, "path"},
                                                {N::toilet, "toilet"},
                                                {N::wastebin, "wastebin"},
                                                {N::feature, "feature"},
                                                {N::flower, "flower"},
                                                {N::bush, "bush"},
                                                {N::tree, "tree"},
                                                {N::border, "border"},
                                                {N::special, "special"},
                                                {N::forest, "forest"},
                                                {N::event, "event"},
                                                {N::ice, "ice"},
                                                {N::spring, "spring"},
                                                {N::summer, "summer"},
                                                {N::fall, "fall"},
                                                {N::winter, "winter"},
                                                {N::water, "water"},
                                                {N::guildanimal, "guildanimal"},
                                                {N::all, "all"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ProductRarity> {
    using N = mirelon::features::ProductRarity;
    // No Flags member here, since a rarity is one value: Epic (3) must not be taken for Common and
    // Rare together.
    static constexpr EnumMember<N> Members[] = {{N::None, "None"},
                                                {N::Common, "Common"},
                                                {N::Rare, "Rare"},
                                                {N::Epic, "Epic"},
                                                {N::Legendary, "Legendary"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::features::IncludeCategory> {
    using N = mirelon::features::IncludeCategory;
    static constexpr bool Flags = true;
    // The strings repeat the enumerators with their `include_` prefix, which belongs to the text
    // as well.
    static constexpr EnumMember<N> Members[] = {{N::none, "none"},
                                                {N::include_booster_ingame, "include_booster_ingame"},
                                                {N::include_booster_premium, "include_booster_premium"},
                                                {N::include_booster_legendary, "include_booster_legendary"},
                                                {N::include_booster_friend, "include_booster_friend"},
                                                {N::include_friend_gift, "include_friend_gift"},
                                                {N::include_unsellable, "include_unsellable"},
                                                {N::include_shop, "include_shop"},
                                                {N::include_trade, "include_trade"},
                                                {N::include_object_filter, "include_object_filter"},
                                                {N::include_payment, "include_payment"},
                                                {N::include_quest_unlock, "include_quest_unlock"},
                                                {N::include_product_unlock, "include_product_unlock"},
                                                {N::include_hide_in_warehouse, "include_hide_in_warehouse"},
                                                {N::include_booster_retro, "include_booster_retro"},
                                                {N::include_lottery, "include_lottery"}};
};
