/*
 * Gives the server code one set of counter keys in two forms, told apart by the first character. A
 * name that starts with an underscore is a suffix and needs an id in front of it; the others are
 * complete keys. The strings are what a counter is stored and looked up under, so changing one
 * makes the code count under a new key while the old count stays where it was. Everything is
 * static, so no object of the struct is needed.
 */
#pragma once

#include <string>
#include <string_view>

namespace mirelon::server {

// Names of whole counters and suffixes of per-object counters (a template or type id followed by
// the suffix). The store accepts any name.
struct StatisticTypes {
    static constexpr std::string_view UNKNOWN = "unknown";
    static constexpr std::string_view TYPE_BUILT = "_built";
    static constexpr std::string_view TYPE_REPAIR = "_repaired";
    static constexpr std::string_view TYPE_RESEARCH = "_researched";
    static constexpr std::string_view TYPE_UPGRADE = "_upgraded";
    // A key with this ending also ends in "_upgraded", so code that recognises keys by their
    // ending has to test this longer suffix before TYPE_UPGRADE.
    static constexpr std::string_view TYPE_UPGRADABLE_TYPE = "_type_upgraded";
    static constexpr std::string_view TYPE_HUNT = "_hunted";
    static constexpr std::string_view TYPE_PRODUCTS_SOLD = "_sold";
    static constexpr std::string_view TYPE_REMOVE = "_removed";
    static constexpr std::string_view TYPE_INSERT = "_inserted";
    static constexpr std::string_view TYPE_RECYCLE = "_recycled";
    static constexpr std::string_view TYPE_COMPLETE = "_complete";
    static constexpr std::string_view TYPE_SET_ANIMAL_FREE = "_set_animal_free";
    static constexpr std::string_view TYPE_USED = "_used";
    static constexpr std::string_view TYPE_FINISHED = "_finished";
    // Overlaps with TYPE_FINISHED in the same way: "x_minigame_finished" ends in "_finished" too.
    static constexpr std::string_view TYPE_MINIGAME_FINISHED = "_minigame_finished";
    static constexpr std::string_view TYPE_LOGIN_REWARD_COLLECTED = "_collected";
    static constexpr std::string_view TYPE_CONVERTED = "_converted";
    static constexpr std::string_view TYPE_PLANTS_WATERED = "plants_watered";
    static constexpr std::string_view TYPE_WASTE_COLLECTED = "waste_collected";
    static constexpr std::string_view TYPE_UPGRADES_STARTED = "upgrades_started";
    static constexpr std::string_view TYPE_ALL_EMPLOYEES_DAYS_HIRED = "all_employees_days_hired";
    static constexpr std::string_view TYPE_ANIMAL_NEED = "animal_need";
    static constexpr std::string_view TYPE_ANIMALS_FREED = "_freed";
    // The baby and adult keys are separate from the plain "_freed" key; the store adds nothing up,
    // so raising one leaves the others as they are.
    static constexpr std::string_view TYPE_ANIMALS_FREED_BABY = "_freed_baby";
    static constexpr std::string_view TYPE_ANIMALS_FREED_ADULT = "_freed_adult";
    static constexpr std::string_view TYPE_ANIMALS_BRED = "_bred";
    // A complete key, unlike "_bred" above. The id "animals" followed by TYPE_ANIMALS_BRED would
    // give this same key.
    static constexpr std::string_view TYPE_TOTAL_ANIMALS_BRED = "animals_bred";
    static constexpr std::string_view TYPE_ANIMAL_BREEDING_BONUS = "_breeding_bonus";
    static constexpr std::string_view TYPE_ANIMAL_SHINY_CHAIN = "_shiny_chain";
    static constexpr std::string_view TYPE_ENCLOSURE_EXTENSIONS_USED = "enclosure_extensions_used";
    static constexpr std::string_view TYPE_PARK_EXTENDED = "park_extended";
    static constexpr std::string_view TYPE_FRIEND_INVITES = "friend_invites";
    static constexpr std::string_view TYPE_FRIENDS_HELPED = "friends_helped";
    static constexpr std::string_view TYPE_MONEY_COLLECTED_FROM_STORE = "money_collected_from_store";
    static constexpr std::string_view TYPE_XP_PINS_COLLECTED = "xp_pins_collected";
    // The counter that Statistics::OnStatisticField writes when the server answers a field
    // request.
    static constexpr std::string_view TYPE_CASHBACK_PREMIUM_COUNT = "cashback_premium_count";
    static constexpr std::string_view TYPE_BOOSTER_OPENED = "booster_opened";
    static constexpr std::string_view TYPE_TIME_SKIP = "time_skip";
    static constexpr std::string_view TYPE_DAYS_PLAYED = "days_played";
    static constexpr std::string_view TYPE_STARTERPACK_BOUGHT = "starterpack_bought";
    static constexpr std::string_view TYPE_VIDEO_ADS_WATCHED = "video_ads_watched";
    static constexpr std::string_view TYPE_BONUS_VIDEO_ADS_WATCHED = "bonus_video_ads_watched";
    static constexpr std::string_view TYPE_PHOTOS_SHARED = "photos_shared";
    static constexpr std::string_view TYPE_TOTAL_PET = "total_pet";
    static constexpr std::string_view TYPE_PET = "_pet";
    static constexpr std::string_view TIMED_PET = "_pet_time";
    static constexpr std::string_view TYPE_GUILD_CONTEST_CARDS_DONATED = "guild_contest_cards_donated";
    static constexpr std::string_view TYPE_TERRAIN_EDITED = "type_terrain_edited";
    // The per-type suffix; the id "type" in front of it would spell TYPE_TERRAIN_EDITED.
    static constexpr std::string_view TYPE_TERRAIN_TYPE_EDITED = "_terrain_edited";

    // Builds the per-product key: "wood" gives "wood_converted". An empty id gives the bare
    // suffix.
    static std::string GetConvertedProductField(std::string_view productId) {
        return std::string(productId) + std::string(TYPE_CONVERTED);
    }
};

} // namespace mirelon::server
