/*
 * Checks how product records, their shop categories and prices, and warehouse stacks are read from
 * JSON, and the decisions taken from them: locks, localized names, stack matching and sell prices.
 * The reading tests parse literal texts and compare the fields. The catalogue test instead reads
 * the same list along two routes and demands equal records, errors and warnings. The decision
 * tests pass in small fakes that stand for the task service, the warehouse and the catalogue; some
 * log the questions they are asked, so a test can check the call as well as the answer. Some
 * getters under test normalize what they read, so the order of calls inside a test can matter.
 */
#include "features/products/ProductRecords.h"

#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "platform/json/EnumText.h"
#include "platform/json/Reader.h"
#include "platform/json/TextNode.h"
#include "platform/json/Writer.h"
#include "support/FakeServiceLocator.h"
#include "support/TableTexts.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using SC = ShopCategories;
using SSC = ShopSubCategories;

// A product record with every key the catalogue sends.
constexpr const char* ProductText = R"({
    "_id": "animal_trex", "Categories": ["construction", 2], "Rarity": "epic",
    "park_types": ["main", "jurassic"], "Skin": "trex_icon", "min_level": 7,
    "construction_info": {"construction_type": "Animal", "object_id": "animal_trex", "placement_xp": 40,
                          "variant_id": "blue", "built_limit_max": 0, "water_placeable": false,
                          "ground_placeable": true},
    "crafting_info": {"required_amber": 5, "amber_gain": 2, "alternative_crafting_price_per_part": 3},
    "convertible_info": {"required_amount": 10, "result": "animal_raptor", "type": "product", "result_amount": 1},
    "shop_info": {"sell_price": 250, "buy_limit_start": 2, "buy_limit_increase": 5,
                  "buy_limit_increase_amount": 1, "buy_limit_max": 6, "shop_categories": ["animal", "guildanimal"],
                  "price": {"price": 900, "Currency": "Premium"}, "min_level": 9, "unlock_required": true},
    "employee_info": {"role": "gardener"},
    "include_category": "include_shop, include_quest_unlock",
    "quest_template_id": "task_12"})";

// A stack with every key of its extra data ("amount" is not one of the stack's keys).
constexpr const char* StackText = R"({
    "_id": "stack1", "product_id": "building_shop", "count": 2, "amount": 9, "xp_count": 1, "buy_count": 4,
    "last_updated": 1767225600, "extended_buy_count": 3, "manually_unlocked": true,
    "info": {"type": "BuildingUserProductInfo", "completed": true, "eisprinz": true, "is_baby": true,
             "adult_time_left": 5000000000, "breeding_cooldown_left": 60, "shiny": true, "level": 4,
             "cells": "0a0b", "extensions": 2, "space": 12, "upgrade_stage": 1,
             "upgrades": [{"upgrade_id": "u1", "Finished": true}],
             "store_info": {"money": 12.9, "money_cap": 300},
             "lottery_info": {"treasure_chests_opened": 1, "last_treasure_chest": null}}})";

TEST(ProductRecord, ReadsEveryKey) {
    // The literal gives similar keys different values, so a mix-up between them shows: min_level
    // is 7 on the product but 9 inside shop_info, and required_amount is 10 where required_amber
    // is 5.
    const auto product = platform::json::ReadText<VOProduct>(ProductText);
    EXPECT_EQ(product.Id().ToString(), "animal_trex");
    // One entry is a name and the other the bare number 2, which reads as convertible, so a list
    // may mix both spellings of a category.
    EXPECT_EQ(product.Categories(),
              (std::vector<ProductCategory>{ProductCategory::construction, ProductCategory::convertible}));
    EXPECT_EQ(product.Rarity(), ProductRarity::Epic);
    EXPECT_EQ(product.ParkTypes(),
              (std::vector<park::ParkType>{park::ParkType::main, park::ParkType::jurassic}));
    EXPECT_EQ(product.Skin(), "trex_icon");
    EXPECT_EQ(product.MinLevel(), 7u);
    // An ASSERT rather than an EXPECT, because the lines below dereference the part and must not
    // run when it is absent.
    ASSERT_TRUE(product.Construction());
    EXPECT_EQ(product.Construction()->ConstructionType, park::ConstructionType::Animal);
    EXPECT_EQ(product.PlacementXp(), 40);
    EXPECT_EQ(product.VariantId(), "blue");
    EXPECT_TRUE(product.Construction()->GroundPlaceable);
    ASSERT_TRUE(product.CraftingData() && product.ConvertibleData());
    EXPECT_EQ(product.CraftingData()->AlternativePrice, 3);
    EXPECT_EQ(product.ConvertibleData()->Result, "animal_raptor");
    EXPECT_EQ(product.ConvertibleData()->RequiredAmount, 10);
    ASSERT_TRUE(product.Shop());
    const ShopInfo& shop = *product.Shop();
    EXPECT_EQ(shop.SellPrice, 250);
    EXPECT_EQ(shop.MinLevel, 9);
    EXPECT_TRUE(shop.UnlockRequired);
    // Both names come from the single shop_categories array; "animal" lands in the main set and
    // "guildanimal" in the sub set.
    EXPECT_EQ(shop.ShopCategory(), SC::animal);
    EXPECT_EQ(shop.ShopSubCategory(), SSC::guildanimal);
    EXPECT_EQ(shop.Price().Price(), 900u);
    // The employee part is looked up by key like a JSON object, not through typed fields as the
    // other parts are.
    EXPECT_EQ(product.EmployeeInfo()["role"], "gardener");
    // The comma-separated text becomes one value with two flags set, 64 and 1024, whose sum is
    // 1088.
    EXPECT_EQ(product.IncludeFlags(), static_cast<IncludeCategory>(64 | 1024));
    EXPECT_EQ(product.TaskTemplateId(), "task_12");
    EXPECT_FALSE(product.IsNew());

    // What the lower layers read of it.
    EXPECT_EQ(product.ShopMinLevel(), 9);
    // The limits take MinLevel from the product's own min_level, 7, while ShopMinLevel just above
    // reports the shop's 9. Swapping the two sources would break one of these checks.
    const world::BuyLimits limits = product.ShopBuyLimits();
    EXPECT_EQ(limits.MinLevel, 7);
    EXPECT_EQ(limits.BuyLimitStart, 2);
    EXPECT_EQ(limits.BuyLimitMax, 6);
    EXPECT_TRUE(product.BuyLimits().InShop);
    EXPECT_FALSE(product.BuyLimits().Extendable);
    // With a park list present, a listed park passes and one missing from it is refused. The two
    // checks that follow show that an empty list and an absent key both put no restriction on park
    // 3.
    EXPECT_TRUE(product.IsAllowedInPark(static_cast<std::int32_t>(park::ParkType::jurassic)));
    EXPECT_FALSE(product.IsAllowedInPark(static_cast<std::int32_t>(park::ParkType::triassic)));
    EXPECT_TRUE(platform::json::ReadText<VOProduct>(R"({"park_types": []})").IsAllowedInPark(3));
    EXPECT_TRUE(platform::json::ReadText<VOProduct>(R"({})").IsAllowedInPark(3));
}

// A product read by the field list alone: a catalogue list reads its entries by their own walk
// where it can, and must read every list exactly as this does.
struct FieldListOnly {
    VOProduct product;
    // Forwards the visitor straight to the product, so the wrapper adds no nesting of its own: the
    // same keys are read at the same level as in a bare VOProduct.
    template <class V> void Visit(V& v) { product.Visit(v); }
};

// The outcome of one list read in a form that compares with ==. The records are kept as JSON, and
// error stays empty when nothing was thrown.
struct ListRead {
    std::vector<nlohmann::json> records;
    std::string error;
    std::vector<std::string> warnings;
};

// From simdjson's document, or from the text in place.
template <class Item> ListRead ReadList(const std::string& text, bool inPlace) {
    ListRead read;
    // Declared outside the try block so that entries read before an exception survive it. A failed
    // read is then compared by what it left behind as well as by its message.
    std::vector<Item> items;
    platform::json::ReadOptions options;
    // The callback holds a reference to the local result, so it may run only while this function
    // is active; the reads below finish before it returns.
    options.warn = [&](const std::string& warning) { read.warnings.push_back(warning); };
    try {
        if (inPlace) {
            // The node from Root() is used while the document is still in scope; keep the document
            // a named local that outlives the read.
            const platform::json::TextDocument document(text);
            platform::json::ReadFrom(document.Root(), items, std::move(options));
        } else {
            platform::json::ReadText(text, items, std::move(options));
        }
    } catch (const platform::json::JsonError& e) {
        // Only JsonError becomes part of the result. Another kind of exception leaves the function
        // and fails the test instead of being compared.
        read.error = e.what();
    }
    for (const Item& item : items) {
        // The wrapper has to be unwrapped before writing, so that both item types yield the same
        // JSON. The choice must be made at compile time because VOProduct has no product member to
        // name in the other branch.
        if constexpr (std::is_same_v<Item, VOProduct>) {
            read.records.push_back(platform::json::ToJson(item));
        } else {
            read.records.push_back(platform::json::ToJson(item.product));
        }
    }
    return read;
}

// The field list serves as the reference: a case does not say what the right result is, only that
// both routes agree on it. The usual flag separately states whether the entry's own walk should
// accept the entry or decline it.
TEST(CatalogueList, ReadsEachEntryAsTheFieldListDoes) {
    struct Case {
        const char* name;
        std::string entry;
        bool usual; // read by the entry's own walk
    };
    // Cases marked false are those the quick walk must decline, such as repeated keys, other
    // letter cases, or values of the wrong kind or range; 3000000000, for one, exceeds a signed
    // 32-bit integer. An unknown key or a null part is still usual, while a null number is not.
    const Case cases[] = {
        {"every key", ProductText, true},
        {"no key", "{}", true},
        {"a key the record lacks", R"({"_id": "p", "colour": "red", "Skin": "s"})", true},
        {"a repeated key", R"({"Skin": "a", "Skin": "b"})", false},
        {"a key in another letter case", R"({"skin": "a"})", false},
        {"a key in both letter cases", R"({"SKIN": "b", "Skin": "a"})", false},
        {"a repeated key of a part", R"({"shop_info": {"sell_price": 1, "sell_price": 2}})", false},
        {"a part's key in another letter case", R"({"shop_info": {"price": {"PRICE": 5}}})", false},
        {"a number out of range", R"({"min_level": 3000000000})", false},
        {"a fraction", R"({"min_level": 1.5})", false},
        {"a text for a number", R"({"min_level": "7"})", false},
        {"a list before a refused value", R"({"Categories": ["construction"], "min_level": "7"})", false},
        {"a price below zero", R"({"shop_info": {"price": {"price": -1}}})", false},
        {"an unknown name", R"({"Rarity": "shiny"})", false},
        {"an unknown flag", R"({"include_category": "include_shop, bogus"})", false},
        {"an unknown name in a list", R"({"Categories": ["nothing"]})", false},
        {"a text for a list", R"({"Categories": "construction"})", false},
        {"a number for an id", R"({"_id": 12})", false},
        {"null parts and texts", R"({"construction_info": null, "Skin": null, "shop_info": null})", true},
        {"a null variant and object id", R"({"construction_info": {"variant_id": null, "object_id": null}})",
         true},
        {"an empty variant", R"({"construction_info": {"variant_id": ""}})", true},
        {"null shop categories", R"({"shop_info": {"shop_categories": null}})", true},
        {"a null number", R"({"min_level": null})", false},
        {"a null list", R"({"Categories": null, "park_types": null})", true},
        {"a text for shop categories", R"({"shop_info": {"shop_categories": "animal"}})", false},
        {"a null entry", "null", false},
        {"a number for an entry", "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A complete product follows the entry under test, so a walk that stops at the wrong place
        // in the first entry would also spoil the second, or the end of the list.
        const std::string list = "[" + c.entry + ", " + ProductText + "]";
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "parsed");
            const ListRead byFieldList = ReadList<FieldListOnly>(list, inPlace);
            const ListRead read = ReadList<VOProduct>(list, inPlace);
            EXPECT_EQ(read.records, byFieldList.records);
            EXPECT_EQ(read.error, byFieldList.error);
            EXPECT_EQ(read.warnings, byFieldList.warnings);
        }
        // Asks the walk directly about the lone entry. The list comparison above cannot tell
        // whether the walk was used, since declining each entry would still give equal results.
        platform::json::ReadTextWith(c.entry, 0, [&](const platform::json::FastNode& entry) {
            VOProduct product;
            EXPECT_EQ(product.ReadUsual(entry), c.usual);
        });
        const platform::json::TextDocument document(c.entry);
        // A fresh product, so nothing filled in by the simdjson attempt above can influence the
        // attempt on the text in place.
        VOProduct product;
        EXPECT_EQ(product.ReadUsual(document.Root()), c.usual);
    }
}

// One array of names fills two flag sets at once. A name known to both, such as "event", sets
// both; a name known to neither is skipped without an error.
TEST(ShopCategoryNames, AreReadIntoBothSets) {
    struct Case {
        const char* name;
        const char* json;
        SC main;
        SSC sub;
    };
    // A number is applied to both sets: "1024" gives guild in one and flower in the other. In the
    // comma list, building and lair give 4 | 32 in the main set, while shop and path give 32 | 64
    // in the sub set. "all" exists only in the sub set, so the main set stays None.
    const Case cases[] = {
        {"decoration and flower, mixed case", R"(["DeCoRaTiOn", "FLOWER"])", SC::decoration, SSC::flower},
        {"event alone sets both", R"(["event"])", SC::event, SSC::event},
        {"an unknown name and animal", R"(["volcano", "animal"])", SC::animal, SSC::none},
        {"empty", R"([])", SC::None, SSC::none},
        {"a number names flags of both sets", R"(["1024"])", SC::guild, SSC::flower},
        {"a comma list", R"(["building, lair", "shop,path"])", static_cast<SC>(4 | 32),
         static_cast<SSC>(32 | 64)},
        {"all", R"(["all"])", SC::None, SSC::all},
        {"reading ends at a non-string element", R"(["animal", 7, "decoration", {"a": ["tree"]}])",
         SC::animal, SSC::none},
        // Names of one length and the same first and last letters, met in turn.
        {"sand", R"(["sand"])", SC::None, SSC::sand},
        {"after sand, a name of its shape that names nothing", R"(["send"])", SC::None, SSC::none},
        {"and sand in capitals", R"(["SAND"])", SC::None, SSC::sand},
        {"shop beside a name of its shape", R"(["ship", "shop", "stop"])", SC::None, SSC::shop},
        {"enclosure after enclosure_deco", R"(["enclosure_deco", "enclosure"])", static_cast<SC>(128 | 2),
         SSC::none},
    };
    for (const Case& c : cases) {
        // The array sits between two other keys on purpose. If reading stopped early and left the
        // rest of the array unconsumed, min_level after it would be lost or misread.
        const std::string text =
            std::string(R"({"sell_price": 1, "shop_categories": )") + c.json + R"(, "min_level": 4})";
        ShopInfo shop;
        ASSERT_NO_THROW(platform::json::ReadText(text, shop)) << c.name;
        EXPECT_EQ(shop.ShopCategory(), c.main) << c.name;
        EXPECT_EQ(shop.ShopSubCategory(), c.sub) << c.name;
        // The keys around the array still read.
        EXPECT_EQ(shop.SellPrice, 1) << c.name;
        EXPECT_EQ(shop.MinLevel, 4) << c.name;
    }
    // As a signed 32-bit value, -1 has every bit set, so "all" covers each sub category flag.
    EXPECT_EQ(static_cast<std::int32_t>(SSC::all), -1);
    // A bare string in place of the array is refused with an exception, unlike an unknown name
    // inside an array, which is tolerated.
    EXPECT_ANY_THROW(platform::json::ReadText<ShopInfo>(R"({"shop_categories": "animal"})"));
}

// Each name of both sets as it is, in capitals and with one capital, and texts that name no member
// or take the full rules (blanks at an end, a number, a comma list): read as the enumeration rules
// parse the name alone.
TEST(ShopCategoryNames, ReadAsTheEnumerationRulesParseThem) {
    // Near misses and special forms: "decoratio" is one letter short of a member and "flowers" one
    // letter too long, while "8", "-1" and "+4" are numbers and "tree,BUSH" is a list.
    std::vector<std::string> names = {"",      "volcano", "decoratio", "flowers", " animal\t",
                                      "Tree ", "8",       "tree,BUSH", "-1",      "+4"};
    // Appends three spellings of a member to names. Appending can move the vector's storage, so
    // the forms are all added before the loop that walks names begins.
    const auto addForms = [&](std::string_view name) {
        std::string upper(name);
        std::string first(name);
        for (char& c : upper) {
            // The cast to unsigned char is required because std::toupper is undefined for negative
            // values, which a plain char can hold.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        first[0] = upper[0];
        names.insert(names.end(), {std::string(name), upper, first});
    };
    for (const auto& member : platform::json::EnumNames<SC>::Members) {
        addForms(member.name);
    }
    for (const auto& member : platform::json::EnumNames<SSC>::Members) {
        addForms(member.name);
    }
    for (const std::string& name : names) {
        ShopInfo shop;
        // Building the text through dump() escapes the name properly; the tab in " animal\t" would
        // not be valid inside a JSON string if it were pasted in raw.
        platform::json::ReadText(nlohmann::json{{"shop_categories", {name}}}.dump(), shop);
        // The general enum parser is the reference here. When it finds no value, the shop must
        // hold the empty set, which is spelled None in one enumeration and none in the other.
        EXPECT_EQ(shop.ShopCategory(), platform::json::TryParseEnum<SC>(name).value_or(SC::None)) << name;
        EXPECT_EQ(shop.ShopSubCategory(), platform::json::TryParseEnum<SSC>(name).value_or(SSC::none))
            << name;
    }
}

TEST(ShopCategoryNames, KindsAndMainCategories) {
    EXPECT_EQ(ProductShopCategories::GetCategory(0), SSC::flower);
    EXPECT_EQ(ProductShopCategories::GetCategory(3), SSC::event);
    EXPECT_EQ(ProductShopCategories::GetCategory(6), SSC::border);
    // Indexes outside the known range, 9 and -1 here, fall back to flower, the same answer as
    // index 0.
    EXPECT_EQ(ProductShopCategories::GetCategory(9), SSC::flower);
    EXPECT_EQ(ProductShopCategories::GetCategory(-1), SSC::flower);
    EXPECT_EQ(ProductShopCategories::GetCategory("store"), SSC::shop);
    EXPECT_EQ(ProductShopCategories::GetCategory("waste_bin"), SSC::wastebin);
    // The text lookup has its own mapping and does not simply parse member names: "store" and
    // "guild" both lead to shop, and "waste_bin" to wastebin.
    EXPECT_EQ(ProductShopCategories::GetCategory("guild"), SSC::shop);
    EXPECT_EQ(ProductShopCategories::GetShopCategoryAttribute(SSC::toilet), SC::decoration);
    EXPECT_EQ(ProductShopCategories::GetShopCategoryAttribute(SSC::guildanimal), SC::guild);
    EXPECT_EQ(ProductShopCategories::GetShopCategoryAttribute(SSC::all), SC::None);
    // The main category is found for a single sub category. A combination such as 1 | 2 gives
    // None, as does the all value above.
    EXPECT_EQ(ProductShopCategories::GetShopCategoryAttribute(static_cast<SSC>(1 | 2)), SC::None);
}

// Price called with an argument sets the regular price; called without one it returns the price in
// force. The regular 500 is kept beside the discount of 350, so clearing the discount brings 500
// back.
TEST(ShopPrices, TheDiscountPriceWinsWhileSet) {
    ShopInfo shop;
    shop.Price(server::VOPrice(500, server::Currency::Default));
    shop.DiscountPrice(server::VOPrice(350, server::Currency::Default, false, true));
    EXPECT_EQ(shop.Price().Price(), 350u);
    EXPECT_EQ(shop.NonDiscountPrice().Price(), 500u);
    shop.DiscountPrice(std::nullopt);
    EXPECT_EQ(shop.Price().Price(), 500u);
}

// Answers from a set that the test fills and logs each id it is asked about, in order. The log is
// mutable because the interface makes the query const.
class FakeTasks : public ITaskRedemption {
public:
    std::set<std::string> redeemed;
    mutable std::vector<std::string> asked;
    bool IsTaskRedeemed(const std::string& id) const override {
        asked.push_back(id);
        return redeemed.count(id) > 0;
    }
};

// Warehouse whose stacks the test supplies by product id. The map owns them and the lookup hands
// out plain pointers, which stay valid until the entry is erased or replaced. The members with
// empty bodies do nothing.
class FakeWarehouse : public server::IProductManager {
public:
    std::map<std::string, std::unique_ptr<VOWarehouseProduct>> plainStacks;
    std::vector<std::string> asks;
    const server::IProduct* GetProduct(const kernel::MongoId&) const override { return nullptr; }
    std::vector<server::IProduct*> GetProducts() override { return {}; }
    std::int32_t GetProductCount(const kernel::MongoId&) const override { return 0; }
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& id,
                                                               const std::string* info, bool ignoreInfoMatch,
                                                               bool ignoreCount) override {
        // Turns the arguments into a readable phrase: a null info with both flags false becomes
        // "no info plain with units". The test can then compare the whole request as one string.
        asks.push_back(std::string(info == nullptr ? "no info" : "info") +
                       (ignoreInfoMatch ? " any" : " plain") + (ignoreCount ? " any count" : " with units"));
        const auto it = plainStacks.find(id.ToString());
        return it != plainStacks.end() ? it->second.get() : nullptr;
    }
    void RemoveWarehouseProduct(const kernel::MongoId&, std::int32_t, bool) override {}
    void RefreshWarehouseProducts(const nlohmann::json&) override {}
    void LoadNewWarehouseProductsList() override {}
    void SaveNewShopProductsList() override {}
};

// Both arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes.
VOProduct Product(const std::string& include, const std::string& task) {
    return platform::json::ReadText<VOProduct>(R"({"_id": "p1", "include_category": ")" + include +
                                               R"(", "quest_template_id": ")" + task + R"("})");
}

TEST(ProductLocks, TaskAndManualUnlocks) {
    FakeTasks tasks;
    tasks.redeemed = {"task_done"};
    struct Case {
        const char* name;
        const char* include;
        const char* task;
        bool locked;
    };
    const Case taskCases[] = {
        {"no flag", "include_shop", "task_open", false},
        {"flag, open task", "include_quest_unlock", "task_open", true},
        {"flag, redeemed task", "include_quest_unlock", "task_done", false},
        {"flag, task 0", "include_quest_unlock", "0", false},
        {"flag, no task", "include_quest_unlock", "", false},
    };
    for (const Case& c : taskCases) {
        EXPECT_EQ(Product(c.include, c.task).IsLockedByTask(&tasks), c.locked) << c.name;
    }
    // Of the five cases only two reach the task service. Without the flag, with task "0" or with
    // an empty task id, the answer is found without asking, so the log holds just the open and the
    // redeemed task.
    EXPECT_EQ(tasks.asked, (std::vector<std::string>{"task_open", "task_done"}));

    FakeWarehouse warehouse;
    const VOProduct manual = Product("include_product_unlock", "");
    EXPECT_TRUE(manual.IsManuallyLocked(&warehouse)) << "no stack without extra data";
    // A default stack is present but not unlocked, which shows that owning a stack is not enough
    // to lift the manual lock; IsUnlocked decides.
    warehouse.plainStacks["p1"] = std::make_unique<VOWarehouseProduct>();
    EXPECT_TRUE(manual.IsManuallyLocked(&warehouse)) << "a stack not unlocked";
    warehouse.plainStacks["p1"]->IsUnlocked = true;
    EXPECT_FALSE(manual.IsManuallyLocked(&warehouse)) << "an empty unlocked stack";
    EXPECT_FALSE(Product("include_shop", "").IsManuallyLocked(&warehouse));
    // The lookup must ask for a stack without extra data and ignore its count. Otherwise a stack
    // that was unlocked but has no units left would count as locked again.
    for (const std::string& ask : warehouse.asks) {
        EXPECT_EQ(ask, "no info plain any count");
    }

    // Needs both unlocks. The stack for p1 is still unlocked from above, so at first the open task
    // alone keeps the product locked.
    const VOProduct both = Product("include_quest_unlock, include_product_unlock", "task_open");
    EXPECT_TRUE(both.IsLocked({&tasks, &warehouse}));
    tasks.redeemed.insert("task_open");
    EXPECT_FALSE(both.IsLocked({&tasks, &warehouse}));
    // Destroys the stacks, so the manual lock returns although the task is now redeemed: either
    // lock is enough by itself.
    warehouse.plainStacks.clear();
    EXPECT_TRUE(both.IsLocked({&tasks, &warehouse}));
}

TEST(ProductNames, ADnaPartIsNamedAfterItsResult) {
    testing::FakeServiceLocator locator;
    testing::TableTexts texts;
    // The suffix text is a pattern in which $product$ gives way to the name of the conversion
    // result. The dna_trex_name entry is a decoy that would show up if the part's own id were used
    // for the name.
    texts.texts = {{"dna_suffix", "$product$ DNA"},
                   {"animal_raptor_name", "Raptor"},
                   {"animal_trex_name", "T-Rex"},
                   {"dna_trex_name", "wrong"}};
    locator.Provide<content::ILocalization>(&texts);
    const auto part = platform::json::ReadText<VOProduct>(
        R"({"_id": "dna_trex", "convertible_info": {"result": "animal_raptor", "required_amount": 4}})");
    EXPECT_EQ(part.LocalizedName(), "Raptor DNA");
    // Without conversion data the name comes from the product's own id with "_name" added.
    EXPECT_EQ(platform::json::ReadText<VOProduct>(R"({"_id": "animal_trex"})").LocalizedName(), "T-Rex");
}

TEST(WarehouseStack, ReadsEveryKeyAndWritesItBack) {
    auto stack = platform::json::ReadText<VOWarehouseProduct>(StackText);
    EXPECT_EQ(stack.Id().ToString(), "stack1");
    EXPECT_EQ(stack.Product_id, "building_shop");
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.XpCount(), 1);
    EXPECT_EQ(stack.BuyCount(), 4);
    EXPECT_EQ(stack.LastUpdated, 1767225600);
    EXPECT_EQ(stack.ExtendedBuyCount(), 3);
    EXPECT_TRUE(stack.IsUnlocked);
    ASSERT_NE(stack.Info(), nullptr);
    const park::WarehouseProductInfo& info = *stack.Info();
    EXPECT_EQ(info.Type, park::ProductInfoType::BuildingUserProductInfo);
    EXPECT_TRUE(info.Completed && info.Frozen && info.Baby && info.Shiny);
    // The value is larger than 32 bits can hold, so a narrower field or reader would show up here.
    EXPECT_EQ(info.AdultTimeLeft, 5000000000);
    EXPECT_EQ(info.BreedingCooldownLeft, 60);
    EXPECT_EQ(info.Level(), 4);
    EXPECT_EQ(stack.InfoCells(), "0a0b");
    EXPECT_EQ(info.Extensions, 2);
    EXPECT_EQ(info.Space, 12);
    EXPECT_EQ(info.UpgradeStage, 1);
    ASSERT_TRUE(info.Upgrades && info.Upgrades->size() == 1);
    EXPECT_EQ((*info.Upgrades)[0].UpgradeId, "u1");
    ASSERT_TRUE(info.StoreInfo && info.LotteryInfo);
    EXPECT_DOUBLE_EQ(info.StoreInfo->Money, 12.9);
    EXPECT_EQ(info.LotteryInfo->TreasureChestsOpened, 1);

    const nlohmann::json written = platform::json::ToJson(stack);
    // The type was read as "BuildingUserProductInfo" but is written in lower case, so writing back
    // does not reproduce the input letter for letter.
    EXPECT_EQ(written["info"]["type"], "buildinguserproductinfo");
    EXPECT_EQ(written["info"]["eisprinz"], true);
    EXPECT_DOUBLE_EQ(written["info"]["store_info"]["money"].get<double>(), 12.9);
    // A key the stack does not know is dropped on reading, not carried through to the output.
    EXPECT_FALSE(written.contains("amount"));
}

TEST(WarehouseStack, ALevelOfOneOrLessReadsAsOneAndIsWrittenBack) {
    for (const char* level : {"0", "-3", "1"}) {
        auto info =
            platform::json::ReadText<park::WarehouseProductInfo>(std::string(R"({"level": )") + level + "}");
        // The raw level survives until Level() is first called; that call stores the corrected
        // value. For "-3" the output holds -3 here, Level() returns 1, and the output after it
        // holds 1. Reversing these steps would change the result.
        EXPECT_EQ(platform::json::ToJson(info)["level"], std::stoi(level)) << "not yet read";
        EXPECT_EQ(info.Level(), 1) << level;
        EXPECT_EQ(platform::json::ToJson(info)["level"], 1) << level;
    }
}

park::WarehouseProductInfo Animal(std::int32_t level, bool shiny = false) {
    park::WarehouseProductInfo info;
    info.Type = park::ProductInfoType::AnimalUserProductInfo;
    info.Level(level);
    info.Shiny = shiny;
    return info;
}

park::WarehouseProductInfo Building(bool completed) {
    park::WarehouseProductInfo info;
    info.Type = park::ProductInfoType::BuildingUserProductInfo;
    info.Completed = completed;
    return info;
}

// The cells are optional because an enclosure without a shape must stay distinguishable from one
// that has a shape.
park::WarehouseProductInfo Enclosure(bool completed, std::optional<std::string> cells) {
    park::WarehouseProductInfo info;
    info.Type = park::ProductInfoType::EnclosureUserProductInfo;
    info.Completed = completed;
    info.Cells = std::move(cells);
    return info;
}

// The incoming side's type selects the rule. Animals compare level, shininess, frozen and baby
// state, and remaining times; enclosures compare completion and cells; buildings match only when
// completion agrees and no store, upgrade or chest state stands in the way.
TEST(WarehouseStack, MatchesByTheIncomingKind) {
    auto frozen = Animal(1);
    frozen.Frozen = true;
    auto baby = Animal(1);
    baby.Baby = true;
    baby.AdultTimeLeft = 100;
    auto otherYouth = baby;
    // Differs from baby by a single unit of remaining youth, 99 against 100, which is enough to
    // prevent a match.
    otherYouth.AdultTimeLeft = 99;
    auto cooling = Animal(2);
    cooling.BreedingCooldownLeft = 30;
    auto withStore = Building(true);
    withStore.StoreInfo = park::StoreInfo{};
    auto withUpgrades = Building(true);
    withUpgrades.Upgrades = std::vector<park::VOUpgrade>{park::VOUpgrade{}};
    auto emptyUpgrades = Building(true);
    // Present but without elements, unlike withUpgrades, which holds one default upgrade; the pair
    // separates having a list from having upgrades.
    emptyUpgrades.Upgrades = std::vector<park::VOUpgrade>{};
    auto withChest = Building(true);
    withChest.LotteryInfo = park::LotteryInfo{};
    auto decoration = Building(true);
    // A copy of a finished plain building, which would match itself; only the type is changed, so
    // the refusal comes from the type alone. The same holds for unknown below.
    decoration.Type = park::ProductInfoType::DecorationUserProductInfo;
    auto unknown = Building(true);
    unknown.Type = park::ProductInfoType::None;

    struct Case {
        const char* name;
        park::WarehouseProductInfo stored;
        park::WarehouseProductInfo incoming;
        bool matches;
    };
    const Case cases[] = {
        {"equal levels", Animal(3), Animal(3), true},
        {"levels 0 and 1 both read as 1", Animal(0), Animal(1), true},
        {"different levels", Animal(2), Animal(3), false},
        {"shiny against plain", Animal(2), Animal(2, true), false},
        {"both shiny", Animal(2, true), Animal(2, true), true},
        {"frozen against thawed", frozen, Animal(1), false},
        {"baby against adult", baby, Animal(1), false},
        {"different youth left", baby, otherYouth, false},
        {"cooling against rested", cooling, Animal(2), false},
        {"enclosures, same shape", Enclosure(true, "0a"), Enclosure(true, "0a"), true},
        {"enclosures, no shapes", Enclosure(true, std::nullopt), Enclosure(true, std::nullopt), true},
        {"enclosures, other shape", Enclosure(true, "0a"), Enclosure(true, "0b"), false},
        {"enclosures, shape against none", Enclosure(true, "0a"), Enclosure(true, std::nullopt), false},
        {"enclosures, finished against not", Enclosure(true, "0a"), Enclosure(false, "0a"), false},
        {"plain buildings", Building(true), Building(true), true},
        {"buildings, finished against not", Building(true), Building(false), false},
        {"two stores", withStore, withStore, false},
        {"a store against a plain building", Building(true), withStore, false},
        {"two upgraded buildings", withUpgrades, withUpgrades, false},
        {"an empty upgrade list here counts as none", emptyUpgrades, Building(true), true},
        {"two chest states", withChest, withChest, false},
        {"decorations never", decoration, decoration, false},
        {"no kind never", unknown, unknown, false},
    };
    for (const Case& c : cases) {
        // Matches is called on a copy because it may write the corrected level into the stored
        // side, while the case table is const.
        park::WarehouseProductInfo stored = c.stored;
        EXPECT_EQ(stored.Matches(c.incoming), c.matches) << c.name;
    }

    // The levels read are written back on both sides.
    auto stored = Animal(0);
    // Levels 0 and -2 both read as 1, so the two match. The incoming side is const and still ends
    // up with the corrected level.
    const auto incoming = Animal(-2);
    EXPECT_TRUE(stored.Matches(incoming));
    EXPECT_EQ(platform::json::ToJson(stored)["level"], 1);
    EXPECT_EQ(platform::json::ToJson(incoming)["level"], 1);

    auto plain = Building(true);
    // Stacks without extra data match each other, but a stack with extra data does not match one
    // without, whichever side it is on.
    EXPECT_TRUE(park::InfosMatch(nullptr, nullptr));
    EXPECT_FALSE(park::InfosMatch(&plain, nullptr));
    EXPECT_FALSE(park::InfosMatch(nullptr, &plain));
    EXPECT_TRUE(park::InfosMatch(&plain, &plain));
}

// Adds one known product to the fake warehouse. The product is a member, so its address stays the
// same for the fake's lifetime and can be compared with the pointer a stack keeps.
class FakeCatalogue : public FakeWarehouse {
public:
    VOProduct product = platform::json::ReadText<VOProduct>(
        R"({"_id": "animal_trex", "shop_info": {"sell_price": 250, "shop_categories": ["animal"]}})");
    const server::IProduct* GetProduct(const kernel::MongoId& id) const override {
        return id == product.Id() ? &product : nullptr;
    }
};

TEST(WarehouseStack, NewStacksAndAnimalSellPrices) {
    FakeCatalogue catalogue;
    // Both time sources are fixed at the same moment, in seconds here and in milliseconds for the
    // id generator, so LastUpdated can be checked exactly.
    const kernel::DateUtils clock([] { return kernel::UtcTime(std::chrono::seconds(1767225600)); },
                                  [] { return kernel::TimeSpan{}; });
    kernel::MongoIdGenerator ids([] { return std::int64_t{1767225600000}; }, "device");
    const VOWarehouseProduct::Services services{&clock, &ids, &catalogue};

    const VOWarehouseProduct known("animal_trex", 1, 1, 0, kernel::MongoId("s1"), Animal(3), services);
    EXPECT_EQ(known.Id().ToString(), "s1");
    EXPECT_EQ(known.LastUpdated, 1767225600);
    // The constructor looks the product up through the services and keeps the catalogue's own
    // object, not a copy; an id the catalogue lacks leaves the pointer null, as checked further
    // down.
    EXPECT_EQ(known.Product, &catalogue.product);
    // The level 3 animal adds 10 * 2 * 2 = 40 to the base sell price of 250, giving 290. The stack
    // without extra data below gets no addition and stays at 250.
    EXPECT_EQ(known.CalculateAnimalSellPrice(10.0f), 250 + 10 * 2 * 2);

    const VOWarehouseProduct plain("animal_trex", 1, 1, 0, kernel::MongoId("s2"), std::nullopt, services);
    EXPECT_EQ(plain.CalculateAnimalSellPrice(10.0f), 250);

    const VOWarehouseProduct unknown("animal_nothing", 1, 1, 0, kernel::MongoId("s3"), std::nullopt,
                                     services);
    EXPECT_EQ(unknown.Product, nullptr);

    // With no id passed in, the constructor generates one. The clock stands still, so the
    // difference between the two ids cannot come from time alone.
    const VOWarehouseProduct fresh("animal_trex", 1, 1, 0, std::nullopt, std::nullopt, services);
    const VOWarehouseProduct other("animal_trex", 1, 1, 0, std::nullopt, std::nullopt, services);
    EXPECT_FALSE(fresh.Id().IsNull());
    EXPECT_NE(fresh.Id(), other.Id());
}

} // namespace
} // namespace mirelon::features
