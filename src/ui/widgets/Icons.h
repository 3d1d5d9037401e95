/*
 * Gives the screens one shared spelling for each sprite name, as compile-time constants, and
 * declares the lookups that turn a help category or a visitor's mood into such a name. The price
 * display and the category lookup take their results from these constants. The compiler can't
 * check the strings against the sprites, so a mistyped one still builds and shows up only at run
 * time.
 */
#pragma once

#include "server/account/Help.h"

#include <cstdint>
#include <string_view>

namespace mirelon::ui {

// The help texts' categories, as the server numbers them.
using HelpCategory = server::HelpCategory;

// A visitor's mood.
enum class Mood : std::int32_t { HAPPY = 1, ANGRY = 2 };

// Sprite names of the icons the screens share.
namespace Icons {
// As inline constants these need no definition in a source file, and every file that includes the
// header shares the same objects. The views point at string literals, which live as long as the
// program, so they can be returned and stored freely.
inline constexpr std::string_view Food = "feed_2";
// The price display shows this for the Default currency.
inline constexpr std::string_view Coins = "coin_big";
inline constexpr std::string_view Play = "toy_big";
// Upgrade and Upgrade2 are separate sprites, so one can't stand in for the other without changing
// the picture.
inline constexpr std::string_view Upgrade = "quest_upgrades_big";
inline constexpr std::string_view Upgrade2 = "upgrade";
// Also returned for the Animals help category, so a change here reaches the help texts too.
inline constexpr std::string_view Quest = "quest_dinos_big";
inline constexpr std::string_view Clean = "clean_big";
inline constexpr std::string_view Hose = "icon_need_care";
inline constexpr std::string_view EnclosureClean = "clean_enclosure_2";
inline constexpr std::string_view Needs = "zookeeper_tasks";
inline constexpr std::string_view Visitor = "visitor_big";
inline constexpr std::string_view Xp = "xp_big";
inline constexpr std::string_view MasterXp = "master_xp_big";
inline constexpr std::string_view Water = "water";
inline constexpr std::string_view WaterBig = "water_big";
// Shown for the Premium currency. The constant is spelled with one m and the sprite with two; the
// string is what counts for finding the sprite.
inline constexpr std::string_view Amonit = "ammonit_big";
// Besides Amber, this is the price display's sprite for Friend_point.
inline constexpr std::string_view Amber = "amber";
// Differs from the ExtendPark string only by the "icon_" prefix, so compare the whole string
// before changing either.
inline constexpr std::string_view ExtendEnclosure = "extend_park";
inline constexpr std::string_view ExtendPark = "icon_extend_park";
inline constexpr std::string_view Breeding = "icon_breeding";
inline constexpr std::string_view Clock = "clock";
inline constexpr std::string_view Deco = "deco_big";
inline constexpr std::string_view Cash = "cash";
inline constexpr std::string_view Accelerate = "fast_forward_simple_icn";
inline constexpr std::string_view Accelerate2 = "fast_forward";
inline constexpr std::string_view Check = "icon_check";
inline constexpr std::string_view AttentionYellow = "attention_yellow";
// The string has nothing in common with the constant's name, so search for both when tracing where
// the sprite is used.
inline constexpr std::string_view Heart = "help_icn_einzeln";
inline constexpr std::string_view Employee = "icon_employee";
// The Employee help category uses this one, not the Employee constant above it.
inline constexpr std::string_view Employee2 = "achievements_staff";
inline constexpr std::string_view AddEmployee = "icon_add_employee";
inline constexpr std::string_view Repair = "repair";
inline constexpr std::string_view Booster = "achievements_booster";
inline constexpr std::string_view Enclosure = "enclosure_v2";
inline constexpr std::string_view Building = "buildings_v2";
// The fallback of the category lookup, which also serves Money, General and None.
inline constexpr std::string_view Info = "info";
inline constexpr std::string_view Friends = "achievements_friends";
inline constexpr std::string_view VideoAds = "icon_videoads";
inline constexpr std::string_view AddDino = "add_new_dino";
inline constexpr std::string_view GiftLottery = "gift_lottery";
// The same string is written out as the default in EnclosureTypeDisplay::SpriteFor, so renaming
// the sprite means changing both places.
inline constexpr std::string_view EnclosureReward = "icon_enclosure_all";
inline constexpr std::string_view AnimalReward = "visitor_wish_animal";
inline constexpr std::string_view DecoReward = "visitor_wish_decoration";
inline constexpr std::string_view Discount = "push_discount_event";
inline constexpr std::string_view News = "icon_news";
inline constexpr std::string_view Trash = "garbage_bin";
inline constexpr std::string_view Toy = "toy";
inline constexpr std::string_view BreedingFodderPremium = "breeding_food_premium";
// Easy to confuse with Breeding, whose string is this one with "icon_" in front.
inline constexpr std::string_view Egg = "breeding";
inline constexpr std::string_view Lair = "achievements_nesting";
inline constexpr std::string_view Twins = "icon_event_breeding_twins";
inline constexpr std::string_view Triplets = "icon_event_breeding_triplets";
inline constexpr std::string_view LegendaryChest = "chest_closed_booster_legendary";
inline constexpr std::string_view Collection = "collection_icon_context_menu";
inline constexpr std::string_view Statistics = "icon_park_statistic";
inline constexpr std::string_view DinoOverview = "icon_dino_overview";
inline constexpr std::string_view GuildApplicationBlocked = "icon_application_block";
inline constexpr std::string_view GuildApplication = "icon_application_big";
inline constexpr std::string_view GuildApplicationSuccess = "icon_application_accept_big";
inline constexpr std::string_view GuildSearchClosed = "icon_search_guild_accepts_not";
inline constexpr std::string_view GuildSearchOpen = "icon_search_guild_accepts";
inline constexpr std::string_view GuildSearchFull = "icon_search_guild_full";
inline constexpr std::string_view GuildLevelGreen = "icon_guild_level_progress_btn";
// The red variant is the green one's string plus "_red"; the green string carries no colour
// suffix.
inline constexpr std::string_view GuildLevelRed = "icon_guild_level_progress_btn_red";
inline constexpr std::string_view GuildToGuild = "icon_guild_to_guild";
inline constexpr std::string_view GuildSearch = "icon_guild_search";
inline constexpr std::string_view GuildRanking = "icon_guild_highscore";
inline constexpr std::string_view GuildDonation = "icon_donations_big";
inline constexpr std::string_view GuildDonationAccept = "icon_donations_accept_big";
inline constexpr std::string_view GuildContest = "icon_guild_contest";
inline constexpr std::string_view GuildContestHistory = "icon_contest_past";
// Returned for the Guild help category.
inline constexpr std::string_view GuildIcon = "guild_big";
// The price display's sprite for the Fuel currency.
inline constexpr std::string_view Fuel = "fuel";
inline constexpr std::string_view ChangeTerrain = "icon_terrain_editor";
inline constexpr std::string_view FreeAnimal = "icon_free";
inline constexpr std::string_view GuildMessage = "notification_guild_chat_big";
inline constexpr std::string_view PremiumAccount = "premium_account_banner";
inline constexpr std::string_view BonusCodes = "icon_bonus_codes";
inline constexpr std::string_view UnlockPark = "unlock_park";
inline constexpr std::string_view Timeline = "icon_timeline";

// Every value outside the table (None included) gets the general info icon.
std::string_view GetIconForTipCategory(HelpCategory category);
} // namespace Icons

namespace SmileyIcons {
// Empty for every mood but happy and angry.
std::string_view GetSmileyName(Mood mood);
} // namespace SmileyIcons

} // namespace mirelon::ui
