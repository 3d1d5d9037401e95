#pragma once

#include <array>

// The ids of the server's buy options that the client prices by name. Code names a buy option
// through these ids only, so that the data check finds every one the client needs in one place.
namespace mirelon::server::buyoptions {

inline constexpr const char* AccelerateBreedingBase = "accelerate_breeding_base";
inline constexpr const char* AccelerateCleaningBase = "accelerate_cleaning_base";
inline constexpr const char* AccelerateFeedingBase = "accelerate_feeding_base";
inline constexpr const char* AcceleratePlayingBase = "accelerate_playing_base";
inline constexpr const char* AnimalGrowUpInstantPrice = "animal_grow_up_instant_price";
inline constexpr const char* BoosterKeyPrice1Keys = "booster_key_price_1_keys";
inline constexpr const char* BoosterKeyPrice5Keys = "booster_key_price_5_keys";
inline constexpr const char* BoosterKeyPrice10Keys = "booster_key_price_10_keys";
inline constexpr const char* BoosterKeyPrice50Keys = "booster_key_price_50_keys";
inline constexpr const char* BulldozerUnlockPremium = "bulldozer_unlock_pm";
inline constexpr const char* BulldozerUnlockDefault = "bulldozer_unlock_ig";
inline constexpr const char* BuyCalendarEventRewardPrice = "buy_calendar_event_reward_price";
// Priced on the server for the client's "buyChallengeTime"; the client shows the game constant.
inline constexpr const char* ChallengeTime = "challenge_time";
inline constexpr const char* ChangeGuildNamePricePremium = "change_guild_name_price_premium";
inline constexpr const char* CompleteAllFriendJobs = "complete_all_friend_jobs";
inline constexpr const char* CompleteFriendJobs = "complete_friend_jobs";
inline constexpr const char* CreateGuildPricePremium = "create_guild_price_premium";
inline constexpr const char* FinishUpgradeBase = "finish_upgrade_base";
inline constexpr const char* RefreshAnimalBase = "refresh_animal_base";
inline constexpr const char* RefreshBreedingSlotBase = "refresh_breeding_slot_base";
inline constexpr const char* TerrainUnlockPremium = "terrain_unlock_pm";
inline constexpr const char* TerrainUnlockDefault = "terrain_unlock_ig";

// A construction's paid finish: prefix + the lower-case construction command kind + suffix.
inline constexpr const char* FinishConstructionPrefix = "finish_";
inline constexpr const char* FinishConstructionSuffix = "_base";

inline constexpr std::array<const char*, 22> AllBuyOptionIds{
    AccelerateBreedingBase, AccelerateCleaningBase,      AccelerateFeedingBase,
    AcceleratePlayingBase,  AnimalGrowUpInstantPrice,    BoosterKeyPrice1Keys,
    BoosterKeyPrice5Keys,   BoosterKeyPrice10Keys,       BoosterKeyPrice50Keys,
    BulldozerUnlockPremium, BulldozerUnlockDefault,      BuyCalendarEventRewardPrice,
    ChallengeTime,          ChangeGuildNamePricePremium, CompleteAllFriendJobs,
    CompleteFriendJobs,     CreateGuildPricePremium,     FinishUpgradeBase,
    RefreshAnimalBase,      RefreshBreedingSlotBase,     TerrainUnlockPremium,
    TerrainUnlockDefault,
};

} // namespace mirelon::server::buyoptions
