/*
 * Gives the client one compile-time spelling for the server constants it reads, and a table that
 * says how each of them is read. The names are plain string literals that can be passed to
 * Const::Get or Const::GetString, which look them up in what the server sent. GameConstantKeys
 * repeats the fixed names with a type and an optional flag, so that a check can walk the table
 * instead of searching the code. Name and row are tied only by hand: a new constant needs both,
 * and a larger array size.
 */
#pragma once

#include <array>

// The names of the server's game constants that the client reads. Code reads a constant through
// these names only, so that the data check finds every one the client needs in one place.
namespace mirelon::kernel::constkeys {

// The names stand in alphabetical order of their keys and the rows of GameConstantKeys follow the
// same order, which makes a left-out row easy to spot. They are char pointers, so == between two
// of them compares addresses; wrap one in std::string_view to compare the text.
inline constexpr const char* AnimalBabyPopularityFactor = "animal_baby_popularity_factor";
inline constexpr const char* AnimalExtendBabyTimePrice = "animal_extend_baby_time_price";
// This key and the next differ only by "level_". Both are required numbers, so swapping them
// compiles and passes a check of the table.
inline constexpr const char* AnimalFreeXpFactor = "animal_free_xp_factor";
inline constexpr const char* AnimalLevelFreeXpFactor = "animal_level_free_xp_factor";
inline constexpr const char* AnimalLevelPopularityFactor = "animal_level_popularity_factor";
inline constexpr const char* AnimalLevelSellFactor = "animal_level_sell_factor";
inline constexpr const char* AnimalNeededSpaceToRunFactor = "animal_needed_space_to_run_factor";
inline constexpr const char* AnimalTimeToRun = "animal_time_to_run";
inline constexpr const char* BaseTerrainPrice = "base_terrain_price";
// The key has "video_ad" here but "videoads" in the next constant. The string must match the
// server's spelling, whatever the C++ name looks like.
inline constexpr const char* BonusVideoAdAccelerationTimeMinutes = "bonus_video_ad_acceleration_time_minutes";
inline constexpr const char* BonusVideoadsDaily = "bonus_videoads_daily";
inline constexpr const char* BoosterFreeCardsAmount = "booster_free_cards_amount";
inline constexpr const char* BoosterLevelRange = "booster_level_range";
inline constexpr const char* BreedingDefaultFodderFactor = "breeding_default_fodder_factor";
inline constexpr const char* BreedingPremiumFodderFactor = "breeding_premium_fodder_factor";
// The three shiny constants are optional, unlike the other breeding ones. Test them with
// Const::Has first, since Const::Get throws GameDataError for a key the server did not send.
inline constexpr const char* BreedingShinyChainBaseFactor = "breeding_shiny_chain_base_factor";
inline constexpr const char* BreedingShinyChainMaxFactor = "breeding_shiny_chain_max_factor";
inline constexpr const char* BreedingShinyFactor = "breeding_shiny_factor";
inline constexpr const char* BreedingSlotLevelDifferenceFactor = "breeding_slot_level_difference_factor";
inline constexpr const char* BreedingSlotUnlockLevelRange = "breeding_slot_unlock_level_range";
inline constexpr const char* BulldozerSelectionLimit = "bulldozer_selection_limit";
// Optional, while the selection limit above is required, so finding one of the two says nothing
// about the other.
inline constexpr const char* BulldozerUnlockLevel = "bulldozer_unlock_level";
inline constexpr const char* ChallengeExtensionPrice = "challenge_extension_price";
inline constexpr const char* ClientBadInternetThreshold = "client_bad_internet_threshold";
// Optional and read as a number. The server has to send a number or a numeric text such as "1": a
// boolean true is stored as 0 with a warning, and Const::Has still answers true for it.
inline constexpr const char* ClientShowPostcolors = "client_show_postcolors";
// Numbers come back from Const::Get as float, so a reader that needs a whole hour, count or level
// has to convert the value itself.
inline constexpr const char* DailyBonusNotificationLocalHour = "daily_bonus_notification_local_hour";
inline constexpr const char* DefaultToPremiumFactor = "default_to_premium_factor";
// The only optional text. Test it with Const::HasString, because Const::Has looks in the number
// table alone and answers false for a text.
inline constexpr const char* DevFriendVisitMiniGames = "dev_friend_visit_mini_games";
// This family has 30 and 90 days only; the two extend families below also have 7 days. A key for 7
// days made after their pattern has no row in the table.
inline constexpr const char* EmployeeDiscount30Days = "employee_discount_30_days";
inline constexpr const char* EmployeeDiscount90Days = "employee_discount_90_days";
// The days are sorted as text and not by value, which puts 30 before 7 and 7 before 90.
inline constexpr const char* EmployeeExtendAllDiscount30Days = "employee_extend_all_discount_30_days";
inline constexpr const char* EmployeeExtendAllDiscount7Days = "employee_extend_all_discount_7_days";
inline constexpr const char* EmployeeExtendAllDiscount90Days = "employee_extend_all_discount_90_days";
// These three differ from the three above only by the missing "all_". Take care when picking one,
// as a mix-up still yields a valid required number.
inline constexpr const char* EmployeeExtendDiscount30Days = "employee_extend_discount_30_days";
inline constexpr const char* EmployeeExtendDiscount7Days = "employee_extend_discount_7_days";
inline constexpr const char* EmployeeExtendDiscount90Days = "employee_extend_discount_90_days";
inline constexpr const char* EmployeeNeedPathChance = "employee_need_path_chance";
inline constexpr const char* EmployeeSlotBaseCost = "employee_slot_base_cost";
inline constexpr const char* EnclosureExtensionSpaceAdded = "enclosure_extension_space_added";
inline constexpr const char* EnclosureObjectChargeGain = "enclosure_object_charge_gain";
// Percentages are stored as sent, without scaling: a 20 from the server is read back as 20.0 and
// not as 0.2.
inline constexpr const char* EnteringVisitorsPercentPerMinute = "entering_visitors_percent_per_minute";
inline constexpr const char* EventMinLevel = "event_min_level";
inline constexpr const char* ExtendBuyLimitBasePrice = "extend_buy_limit_base_price";
inline constexpr const char* ExtendBuyLimitIncreaseFactor = "extend_buy_limit_increase_factor";
// Equals FeedingTroughChargeGainPrefix + "free". This kind has a fixed name and so a row in the
// table; the XP factor below is made in the same way.
inline constexpr const char* FeedingTroughChargeGainFree = "feeding_trough_charge_gain_free";
inline constexpr const char* FeedingTroughXpFactorFree = "feeding_trough_xp_factor_free";
// Optional number used under the same rule as the other optional ones: absent is a normal state
// that Const::Has reports, while a plain Const::Get would throw.
inline constexpr const char* FirstPaymentItemEnabled = "first_payment_item_enabled";
inline constexpr const char* FriendHelpXpBase = "friend_help_xp_base";
inline constexpr const char* FriendHelpXpIncrease = "friend_help_xp_increase";
inline constexpr const char* FriendPointsCap = "friend_points_cap";
inline constexpr const char* GuildInitialMaxMembers = "guild_initial_max_members";
inline constexpr const char* GuildNotificationMaxPinned = "guild_notification_max_pinned";
inline constexpr const char* MaxAnimalLevel = "max_animal_level";
inline constexpr const char* MaxBreedingFodderPremiumPrice = "max_breeding_fodder_premium_price";
inline constexpr const char* MaxCharsGuildApplication = "max_chars_guild_application";
// The description has a maximum only; the application text has a minimum as well, further down.
inline constexpr const char* MaxCharsGuildDescription = "max_chars_guild_description";
inline constexpr const char* MaxGuildInvites = "max_guild_invites";
inline constexpr const char* MaxParkLevel = "max_park_level";
inline constexpr const char* MaxUserLevel = "max_user_level";
// The only optional one among the constants that begin with "max_"; the others are read without a
// test and must be present.
inline constexpr const char* MaxVisibleVisitor = "max_visible_visitor";
inline constexpr const char* MinCharsGuildApplication = "min_chars_guild_application";
inline constexpr const char* OfficeMoneyPerSecondPerVisitor = "office_money_per_second_per_visitor";
inline constexpr const char* ParkBreedingBonusPercentage = "park_breeding_bonus_percentage";
inline constexpr const char* ParkXpBonusPercentage = "park_xp_bonus_percentage";
// The only required text. Its value must not parse as a number: a numeric text is filed in the
// number table, where Const::GetString does not look, and the read would throw.
inline constexpr const char* PmaStampIconId = "pma_stamp_icon_id";
inline constexpr const char* PremiumAccountLevelupPriceFactor = "premium_account_levelup_price_factor";
inline constexpr const char* PremiumAccountTaskCooldown = "premium_account_task_cooldown";
inline constexpr const char* ShopShowPinPercentage = "shop_show_pin_percentage";
inline constexpr const char* SimulationGarbagemenWastePerDay = "simulation_garbagemen_waste_per_day";
inline constexpr const char* SimulationGarbagemenWastebinsPerDay = "simulation_garbagemen_wastebins_per_day";
inline constexpr const char* SimulationGardenerPlantsPerDay = "simulation_gardener_plants_per_day";
inline constexpr const char* SimulationZookeeperEnclosuresPerDay = "simulation_zookeeper_enclosures_per_day";
inline constexpr const char* SpawnedWasteLimit = "spawned_waste_limit";
// Optional, although BaseTerrainPrice is required, so terrain code can rely on the price but has
// to test for the level.
inline constexpr const char* TerrainUnlockLevel = "terrain_unlock_level";
inline constexpr const char* TicketOfficeBonusMultiplier = "ticket_office_bonus_multiplier";
inline constexpr const char* TicketOfficeShowPinPercentage = "ticket_office_show_pin_percentage";
// Differs from the next key only by "base_"; both are required, and each is looked up by its whole
// name.
inline constexpr const char* TreasureChestResetTimeBasePricePerHour =
    "treasure_chest_reset_time_base_price_per_hour";
inline constexpr const char* TreasureChestResetTimePricePerHour = "treasure_chest_reset_time_price_per_hour";
// A constant of its own and not a short form of "bonus_videoads_daily", which merely ends in the
// same words.
inline constexpr const char* VideoadsDaily = "videoads_daily";
inline constexpr const char* VideosPerPremium = "videos_per_premium";
inline constexpr const char* WastePerMinutePerVisitor = "waste_per_minute_per_visitor";
inline constexpr const char* XpPerCollectedWaste = "xp_per_collected_waste";

// Keys built from a name at run time: prefix + lower-case kind (+ suffix).
inline constexpr const char* FeedingTroughChargeGainPrefix = "feeding_trough_charge_gain_";
// With the kind "free" this gives "feeding_trough_xp_factor_free", the same text as
// FeedingTroughXpFactorFree. Keys for other kinds have no row in the table.
inline constexpr const char* FeedingTroughXpFactorPrefix = "feeding_trough_xp_factor_";
// Needs the kind and PurchaseTypeSuffix behind it: for a kind spelled "food" the key would be
// "purchase_type_food_per_second_per_visitor".
inline constexpr const char* PurchaseTypePrefix = "purchase_type_";
// Begins with its own underscore, so the kind is joined without a separator.
// OfficeMoneyPerSecondPerVisitor ends in the same text but is a fixed key.
inline constexpr const char* PurchaseTypeSuffix = "_per_second_per_visitor";
// No matching prefix is defined here; the code that builds the key supplies the front part.
inline constexpr const char* PackageAmountSuffix = "_amount";

} // namespace mirelon::kernel::constkeys

namespace mirelon::kernel {

// How the client reads a constant: as a number (GetNumber) or as a text (GetString); an optional
// one is tested with Has before it is read.
struct GameConstantKey {
    // Names the table a constant is read from, not the form the server sends: "1.5" sent as a text
    // still counts as a Number.
    enum class Type { Number, Text };
    // Points to a string literal, which lives as long as the program, so nothing has to be freed.
    const char* Name;
    Type Kind;
    // False means that code may read the constant without a test, and its absence then ends in a
    // GameDataError.
    bool Optional;
};

// The size must equal the number of rows. With a larger size the spare entries get a null Name,
// which a walk over the table would trip on; with a smaller one the code does not compile. A row's
// type and flag have to follow how the client really reads the constant.
inline constexpr std::array<GameConstantKey, 82> GameConstantKeys{{
    {constkeys::AnimalBabyPopularityFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalExtendBabyTimePrice, GameConstantKey::Type::Number, false},
    {constkeys::AnimalFreeXpFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalLevelFreeXpFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalLevelPopularityFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalLevelSellFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalNeededSpaceToRunFactor, GameConstantKey::Type::Number, false},
    {constkeys::AnimalTimeToRun, GameConstantKey::Type::Number, false},
    {constkeys::BaseTerrainPrice, GameConstantKey::Type::Number, false},
    {constkeys::BonusVideoAdAccelerationTimeMinutes, GameConstantKey::Type::Number, false},
    {constkeys::BonusVideoadsDaily, GameConstantKey::Type::Number, false},
    {constkeys::BoosterFreeCardsAmount, GameConstantKey::Type::Number, false},
    {constkeys::BoosterLevelRange, GameConstantKey::Type::Number, false},
    {constkeys::BreedingDefaultFodderFactor, GameConstantKey::Type::Number, false},
    {constkeys::BreedingPremiumFodderFactor, GameConstantKey::Type::Number, false},
    {constkeys::BreedingShinyChainBaseFactor, GameConstantKey::Type::Number, true},
    {constkeys::BreedingShinyChainMaxFactor, GameConstantKey::Type::Number, true},
    {constkeys::BreedingShinyFactor, GameConstantKey::Type::Number, true},
    {constkeys::BreedingSlotLevelDifferenceFactor, GameConstantKey::Type::Number, false},
    {constkeys::BreedingSlotUnlockLevelRange, GameConstantKey::Type::Number, false},
    {constkeys::BulldozerSelectionLimit, GameConstantKey::Type::Number, false},
    {constkeys::BulldozerUnlockLevel, GameConstantKey::Type::Number, true},
    {constkeys::ChallengeExtensionPrice, GameConstantKey::Type::Number, false},
    {constkeys::ClientBadInternetThreshold, GameConstantKey::Type::Number, true},
    {constkeys::ClientShowPostcolors, GameConstantKey::Type::Number, true},
    {constkeys::DailyBonusNotificationLocalHour, GameConstantKey::Type::Number, false},
    {constkeys::DefaultToPremiumFactor, GameConstantKey::Type::Number, false},
    {constkeys::DevFriendVisitMiniGames, GameConstantKey::Type::Text, true},
    {constkeys::EmployeeDiscount30Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeDiscount90Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendAllDiscount30Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendAllDiscount7Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendAllDiscount90Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendDiscount30Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendDiscount7Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeExtendDiscount90Days, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeNeedPathChance, GameConstantKey::Type::Number, false},
    {constkeys::EmployeeSlotBaseCost, GameConstantKey::Type::Number, false},
    {constkeys::EnclosureExtensionSpaceAdded, GameConstantKey::Type::Number, false},
    {constkeys::EnclosureObjectChargeGain, GameConstantKey::Type::Number, false},
    {constkeys::EnteringVisitorsPercentPerMinute, GameConstantKey::Type::Number, false},
    {constkeys::EventMinLevel, GameConstantKey::Type::Number, false},
    {constkeys::ExtendBuyLimitBasePrice, GameConstantKey::Type::Number, false},
    {constkeys::ExtendBuyLimitIncreaseFactor, GameConstantKey::Type::Number, false},
    {constkeys::FeedingTroughChargeGainFree, GameConstantKey::Type::Number, false},
    {constkeys::FeedingTroughXpFactorFree, GameConstantKey::Type::Number, false},
    {constkeys::FirstPaymentItemEnabled, GameConstantKey::Type::Number, true},
    {constkeys::FriendHelpXpBase, GameConstantKey::Type::Number, false},
    {constkeys::FriendHelpXpIncrease, GameConstantKey::Type::Number, false},
    {constkeys::FriendPointsCap, GameConstantKey::Type::Number, false},
    {constkeys::GuildInitialMaxMembers, GameConstantKey::Type::Number, false},
    {constkeys::GuildNotificationMaxPinned, GameConstantKey::Type::Number, false},
    {constkeys::MaxAnimalLevel, GameConstantKey::Type::Number, false},
    {constkeys::MaxBreedingFodderPremiumPrice, GameConstantKey::Type::Number, false},
    {constkeys::MaxCharsGuildApplication, GameConstantKey::Type::Number, false},
    {constkeys::MaxCharsGuildDescription, GameConstantKey::Type::Number, false},
    {constkeys::MaxGuildInvites, GameConstantKey::Type::Number, false},
    {constkeys::MaxParkLevel, GameConstantKey::Type::Number, false},
    {constkeys::MaxUserLevel, GameConstantKey::Type::Number, false},
    {constkeys::MaxVisibleVisitor, GameConstantKey::Type::Number, true},
    {constkeys::MinCharsGuildApplication, GameConstantKey::Type::Number, false},
    {constkeys::OfficeMoneyPerSecondPerVisitor, GameConstantKey::Type::Number, false},
    {constkeys::ParkBreedingBonusPercentage, GameConstantKey::Type::Number, false},
    {constkeys::ParkXpBonusPercentage, GameConstantKey::Type::Number, false},
    {constkeys::PmaStampIconId, GameConstantKey::Type::Text, false},
    {constkeys::PremiumAccountLevelupPriceFactor, GameConstantKey::Type::Number, false},
    {constkeys::PremiumAccountTaskCooldown, GameConstantKey::Type::Number, false},
    {constkeys::ShopShowPinPercentage, GameConstantKey::Type::Number, false},
    {constkeys::SimulationGarbagemenWastePerDay, GameConstantKey::Type::Number, false},
    {constkeys::SimulationGarbagemenWastebinsPerDay, GameConstantKey::Type::Number, false},
    {constkeys::SimulationGardenerPlantsPerDay, GameConstantKey::Type::Number, false},
    {constkeys::SimulationZookeeperEnclosuresPerDay, GameConstantKey::Type::Number, false},
    {constkeys::SpawnedWasteLimit, GameConstantKey::Type::Number, false},
    {constkeys::TerrainUnlockLevel, GameConstantKey::Type::Number, true},
    {constkeys::TicketOfficeBonusMultiplier, GameConstantKey::Type::Number, false},
    {constkeys::TicketOfficeShowPinPercentage, GameConstantKey::Type::Number, false},
    {constkeys::TreasureChestResetTimeBasePricePerHour, GameConstantKey::Type::Number, false},
    {constkeys::TreasureChestResetTimePricePerHour, GameConstantKey::Type::Number, false},
    {constkeys::VideoadsDaily, GameConstantKey::Type::Number, false},
    {constkeys::VideosPerPremium, GameConstantKey::Type::Number, false},
    {constkeys::WastePerMinutePerVisitor, GameConstantKey::Type::Number, false},
    {constkeys::XpPerCollectedWaste, GameConstantKey::Type::Number, false},
}};

} // namespace mirelon::kernel
