#pragma once

// The catalogue's category enumerations, apart from the product records so that filters and shop
// tabs that only name a category need not include them.

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::features {

enum class ProductCategory : std::int32_t {
    Unknown = 0,
    construction = 1,
    convertible = 2,
    special = 3,
    booster_key = 4
};

// The main shop categories (flags).
enum class ShopCategories : std::int32_t {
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
    all = -1,
};

} // namespace mirelon::features

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ProductCategory> {
    using N = mirelon::features::ProductCategory;
    static constexpr EnumMember<N> Members[] = {{N::Unknown, "Unknown"},
                                                {N::construction, "construction"},
                                                {N::convertible, "convertible"},
                                                {N::special, "special"},
                                                {N::booster_key, "booster_key"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ShopCategories> {
    using N = mirelon::features::ShopCategories;
    static constexpr bool Flags = true;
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
