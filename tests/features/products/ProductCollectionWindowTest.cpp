/*
 * Checks the decisions behind the collection window: which collections the overview lists, how a
 * product matches the player's parks, and what a missing product's card says and does when tapped.
 * The functions take plain records and return plain values, so no window, service or message is
 * needed. MatchCollectionProduct reads park records and yields flags such as Found and
 * LevelTooLow; CollectionProductFacts has fields of the same names, and tooltip, icon and tap are
 * derived from it. The tests share no state.
 */
#include "features/products/collections/ProductCollectionWindow.h"

#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

ProductCollectionTemplate Collection(const char* id, ProductCollectionCategory category) {
    ProductCollectionTemplate collection;
    collection.Identifier = id;
    collection.Category = category;
    return collection;
}

// Turns the filtered pointers into identifiers in their given order, so a comparison checks both
// the selection and the order, and a failure prints names instead of addresses.
std::vector<std::string> Ids(const std::vector<const ProductCollectionTemplate*>& list) {
    std::vector<std::string> ids;
    for (const auto* collection : list) {
        ids.push_back(collection->Identifier);
    }
    return ids;
}

TEST(ProductCollectionWindowTest, TheOverviewFiltersByDifficultyAndHidesRedeemedOnRequest) {
    const ProductCollectionTemplate easy = Collection("easy", ProductCollectionCategory::easy);
    const ProductCollectionTemplate done = Collection("done", ProductCollectionCategory::easy);
    const ProductCollectionTemplate hard = Collection("hard", ProductCollectionCategory::hard);
    const ProductCollectionTemplate plain = Collection("plain", ProductCollectionCategory::none);
    // The filter works on pointers to the four locals above, which have to outlive the calls in
    // the loop.
    const std::vector<const ProductCollectionTemplate*> all{&easy, &done, &hard, &plain};
    const std::vector<std::string> redeemed{"done"};
    using C = ProductCollectionCategory;
    // The category none switches the difficulty filter off: all four collections come back, in
    // input order, with the one of no difficulty among them. Hiding goes by the identifiers in
    // redeemed, so done leaves the easy list once hide is set.
    struct Case {
        const char* name;
        bool hide;
        C category;
        std::vector<std::string> expected;
    } cases[] = {
        {"easy with the redeemed", false, C::easy, {"easy", "done"}},
        {"easy without the redeemed", true, C::easy, {"easy"}},
        {"hard", false, C::hard, {"hard"}},
        {"a collection of no difficulty only under none", false, C::none, {"easy", "done", "hard", "plain"}},
        {"medium: nothing", false, C::medium, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(FilterCollections(all, redeemed, c.hide, c.category)), c.expected) << c.name;
    }
    EXPECT_EQ(CollectionStarSprite(C::hard), "collection_icon_three_stars_big");
    EXPECT_EQ(CollectionStarSprite(C::medium), "collection_icon_two_stars_big");
    // A collection without a difficulty has no sprite of its own and gets the single star.
    EXPECT_EQ(CollectionStarSprite(C::none), "collection_icon_one_stars_big");
}

std::shared_ptr<park::VOPark> Park(std::vector<std::pair<std::string, int>> animals,
                                   std::vector<std::string> decorations) {
    auto park = std::make_shared<park::VOPark>();
    for (const auto& [id, level] : animals) {
        park::VOAnimal animal;
        animal.animal_id = id;
        animal.Level = level;
        park->Animals.push_back(animal);
    }
    for (const std::string& id : decorations) {
        park::VODecoration decoration;
        decoration.decoration_id = id;
        park->Decorations.push_back(decoration);
    }
    return park;
}

// An animal below the level is found but too low until some park holds one at the level; a
// matching decoration is done at once.
TEST(ProductCollectionWindowTest, AProductIsDoneOnlyAtTheCollectionsLevel) {
    const VOProduct rex = platform::json::ReadText<VOProduct>(
        nlohmann::json{{"_id", "rex"},
                       {"Categories", {"construction"}},
                       {"construction_info", {{"construction_type", "Animal"}, {"object_id", "animal_rex"}}}}
            .dump());
    const VOProduct flower = platform::json::ReadText<VOProduct>(nlohmann::json{
        {"_id", "flower"},
        {"Categories", {"construction"}},
        {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "deco_flower"}}}}
                                                                     .dump());
    // The required level is 3. A rex at 2 is found but too low. A rex at exactly 3 in the second
    // park is done, and it also clears the too-low flag that the level 1 rex in the first park
    // would cause. The level 9 stego does not help, since its id is another.
    struct Case {
        const char* name;
        const VOProduct* product;
        std::vector<std::shared_ptr<park::VOPark>> parks;
        bool found;
        bool tooLow;
        bool done;
    } cases[] = {
        {"no park holds it", &rex, {Park({{"animal_stego", 9}}, {"deco_flower"})}, false, false, false},
        {"only below the level", &rex, {Park({{"animal_rex", 2}}, {})}, true, true, false},
        {"at the level in the second park",
         &rex,
         {Park({{"animal_rex", 1}}, {}), Park({{"animal_rex", 3}}, {})},
         true,
         false,
         true},
        {"a decoration", &flower, {Park({}, {"deco_flower"})}, true, false, true},
    };
    for (const Case& c : cases) {
        // A new holder for each row, so parks from an earlier row cannot make a later one match.
        park::VOParkHolder parks;
        for (const auto& park : c.parks) {
            parks.AddVOPark(park);
        }
        const CollectionProductMatch match = MatchCollectionProduct(*c.product, 3, &parks);
        EXPECT_EQ(match.Found, c.found) << c.name;
        EXPECT_EQ(match.LevelTooLow, c.tooLow) << c.name;
        EXPECT_EQ(match.Done, c.done) << c.name;
    }
    EXPECT_FALSE(MatchCollectionProduct(rex, 3, nullptr).Found) << "no park records";
}

// What a missing product's card says and does, rule by rule.
TEST(ProductCollectionWindowTest, AMissingProductExplainsWhereItComesFrom) {
    // Starts each row from the same facts, a product of level 5 and a player of level 3, and lets
    // the row change just what it is about. The last row changes nothing and shows where that base
    // leads: NotAvailable.
    const auto facts = [](auto change) {
        CollectionProductFacts f;
        f.MinLevel = 5;
        f.PlayerLevel = 3;
        change(f);
        return f;
    };
    using T = CollectionProductTap;
    // Several rows share the not_available tooltip, so the tap value is what tells them apart.
    struct Case {
        const char* name;
        CollectionProductFacts facts;
        std::string tooltip;
        std::string icon;
        T tap;
    } cases[] = {
        {"a redeemed collection", facts([](auto& f) { f.Matched = false; }),
         "popup_product_collection_product_not_available_text", "", T::LogNoMatch},
        {"a guild statue", facts([](auto& f) { f.GuildStatue = true; }),
         "popup_product_collection_club_contest_text", "", T::GuildStatue},
        {"task-locked", facts([](auto& f) {
             f.Locked = true;
             // Set together with Locked: the task changes the tooltip and the icon, while the tap
             // stays Locked as in the other two locked rows.
             f.LockedByTask = true;
         }),
         "popup_locked_quest_desc", "icon_quest_lock", T::Locked},
        {"locked below the player's level", facts([](auto& f) {
             f.Locked = true;
             // Level 1 is within the player's 3, so this lock comes from the Locked flag and not
             // from the level.
             f.MinLevel = 1;
         }),
         "popup_product_collection_product_not_available_text", "xp_big", T::Locked},
        {"locked, a collection's reward", facts([](auto& f) {
             f.Locked = true;
             f.AnimalReward = true;
         }),
         "popup_product_collection_other_collection_text", "collection_icon_colour", T::Locked},
        {"an animal below the level", facts([](auto& f) {
             f.Found = true;
             // The same pair of flags that MatchCollectionProduct reports for a rex at level 2
             // when 3 is needed.
             f.LevelTooLow = true;
         }),
         "popup_product_collection_product_not_available_text", "", T::LevelTooLow},
        {"in a booster", facts([](auto& f) { f.BoosterType = "booster_gold"; }),
         "popup_product_collection_product_available_booster_text", "achievements_booster", T::InBooster},
        {"a store offer's item", facts([](auto& f) { f.PaymentItem = true; }),
         "popup_product_collection_product_not_available_text", "", T::PaymentItem},
        {"sold in the shop", facts([](auto& f) { f.InShop = true; }),
         "popup_product_collection_product_not_available_text", "", T::InShopAndNotAvailable},
        {"nowhere", facts([](auto&) {}), "popup_product_collection_product_not_available_text", "",
         T::NotAvailable},
    };
    // Icon, tooltip and tap come from three separate functions over the same facts. Checking them
    // per row catches a new rule that is added to one of them but put in a different order in
    // another.
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionTooltipKey(c.facts), c.tooltip) << c.name;
        EXPECT_EQ(CollectionStateIcon(c.facts), c.icon) << c.name;
        EXPECT_EQ(CollectionProductTapOf(c.facts), c.tap) << c.name;
    }
}

} // namespace
} // namespace mirelon::features
