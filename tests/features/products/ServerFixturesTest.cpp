/*
 * Reads the local server's JSON data files with the client's own record types, so that data and
 * readers cannot drift apart unnoticed. Each test loads its files afresh and shares no state with
 * the others. Some checks cover every entry, while others look for particular ids and values, so
 * editing the data files can fail these tests without any change to the code.
 */
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "platform/json/Reader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using SC = ShopCategories;
using SSC = ShopSubCategories;

// A file that cannot be opened leaves the text empty, and parsing empty text throws, so a missing
// fixture fails the test and does not pass as an empty document.
nlohmann::json Fixture(const std::string& name) {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Every entry of the local server's catalogue is in the form the catalogue list reads by each
// entry's own walk: a field the walk lacks, or a form it refuses, would send every entry through the
// field list's look-ups instead.
TEST(ServerFixtures, TheCatalogueEntriesTakeTheirOwnWalk) {
    // Parsing and dumping again drops the file's whitespace and writes the keys of each object in
    // sorted order, so the walk meets them in that order and not in the file's.
    const std::string text = Fixture("products.json").dump();
    std::size_t entries = 0;
    platform::json::ReadTextWith(text, 0, [&](const platform::json::FastNode& list) {
        list.ForEachElement([&](const platform::json::FastNode& entry) {
            // A new product for every entry, so nothing read from one can hide a field missing
            // from the next.
            VOProduct product;
            EXPECT_TRUE(product.ReadUsual(entry)) << "entry " << entries;
            ++entries;
        });
    });
    // With an empty list the check inside the loop would never run and the test would pass. This
    // demands at least 31 entries.
    EXPECT_GT(entries, 30u);
}

// The local server's catalogue holds every kind of product, and the client reads all of it.
TEST(ServerFixtures, TheCatalogueReadsWithEveryKindOfProduct) {
    const auto products = platform::json::Read<std::vector<VOProduct>>(Fixture("products.json"));
    // Returns the first product with the id. An unknown id records a failure but still has to
    // return a reference, so the first product stands in and the checks after it may fail too. The
    // list must not be empty.
    const auto find = [&](const std::string& id) -> const VOProduct& {
        for (const VOProduct& product : products) {
            if (product.Id().ToString() == id) {
                return product;
            }
        }
        ADD_FAILURE() << "no product " << id;
        return products.front();
    };
    // Goes from product to building type by way of the prototypes: the product's ObjectId is
    // matched with a template's _id, and that template's building_type goes into the set. Two
    // products of one type count once, and a product that matches no template adds nothing.
    std::set<std::string> buildingKinds;
    const auto prototypes = Fixture("game_prototypes.json");
    for (const VOProduct& product : products) {
        if (product.Construction() &&
            product.Construction()->ConstructionType == park::ConstructionType::Building) {
            for (const auto& templ : prototypes["buildings"]) {
                if (templ["_id"] == product.Construction()->ObjectId) {
                    buildingKinds.insert(templ["building_type"].get<std::string>());
                }
            }
        }
    }
    EXPECT_EQ(buildingKinds.size(), 9u);

    EXPECT_EQ(find("product_animal_trex_blue").VariantId(), "animal_trex_blue");
    EXPECT_EQ(find("product_animal_trex_blue").ShopPrice().Currency(), server::Currency::Premium);
    const VOProduct& lantern = find("product_deco_event_lantern");
    // These getters give plain numbers, each a single bit: 16 is bit 4 and 65536 is bit 16. The
    // checks on Shop() below compare enum values instead.
    EXPECT_EQ(lantern.ShopCategory(), 16u);
    EXPECT_EQ(lantern.ShopSubCategory(), 65536u);
    EXPECT_EQ(find("product_deco_tree_palm").Shop()->ShopSubCategory(), SSC::tree);
    EXPECT_EQ(find("product_building_guild").Shop()->ShopCategory(), SC::guild);
    EXPECT_EQ(find("product_employee_gardener").EmployeeInfo()["role"], "gardener");
    EXPECT_EQ(find("product_employee_gardener").Construction()->ConstructionType,
              park::ConstructionType::Employee);
    const VOProduct& dna = find("dna_animal_trex");
    ASSERT_TRUE(dna.ConvertibleData());
    EXPECT_EQ(dna.ConvertibleData()->Result, "product_animal_trex");
    EXPECT_FALSE(dna.Shop());
    EXPECT_FALSE(
        find("product_enclosure_swamp").IsAllowedInPark(static_cast<std::int32_t>(park::ParkType::main)));
    // Answers that no task is redeemed, so a product that waits for a task must be locked. One
    // that is not locked under this answer does not depend on a task at all.
    struct NoTasks : ITaskRedemption {
        bool IsTaskRedeemed(const std::string&) const override { return false; }
    } tasks;
    EXPECT_TRUE(find("product_animal_trex_guild").IsLockedByTask(&tasks));
    EXPECT_FALSE(find("product_animal_trex").IsLockedByTask(&tasks));
}

// The player's warehouse carries every kind of extra data, each stack with "count".
TEST(ServerFixtures, ThePlayersWarehouseReadsWithEveryKindOfExtraData) {
    const nlohmann::json player = Fixture("player.json");
    auto stacks = platform::json::Read<std::vector<VOWarehouseProduct>>(player["warehouse"]);
    // Equal sizes let the loop use one index for both the read stacks and the raw JSON.
    ASSERT_EQ(stacks.size(), player["warehouse"].size());
    std::set<park::ProductInfoType> kinds;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        // The key names are checked in the raw JSON, where a stack that used "amount" would show
        // directly.
        EXPECT_TRUE(player["warehouse"][i].contains("count")) << i;
        EXPECT_FALSE(player["warehouse"][i].contains("amount")) << i;
        if (stacks[i].Info() != nullptr) {
            kinds.insert(stacks[i].Info()->Type);
        }
    }
    // Compares the whole set, so a missing kind fails and so does an additional one.
    EXPECT_EQ(kinds, (std::set<park::ProductInfoType>{park::ProductInfoType::BuildingUserProductInfo,
                                                      park::ProductInfoType::EnclosureUserProductInfo,
                                                      park::ProductInfoType::AnimalUserProductInfo}));
    EXPECT_EQ(stacks[0].Product_id, "hay");
    EXPECT_EQ(stacks[0].Count(), 10);

    // Each flag turns true once some stack meets its condition, and different stacks may supply
    // different flags. The parts of one condition must meet in a single stack: a shiny animal at
    // level 2 beside a plain one at level 3 would leave shiny false.
    bool store = false, chest = false, shiny = false, baby = false, frozen = false, cooling = false,
         shape = false;
    for (const VOWarehouseProduct& stack : stacks) {
        const park::WarehouseProductInfo* info = stack.Info();
        if (info == nullptr) {
            continue;
        }
        store = store || (info->StoreInfo && info->StoreInfo->Money == 12.9 && info->Upgrades);
        chest = chest || (info->LotteryInfo && info->LotteryInfo->TreasureChestsOpened == 2);
        shiny = shiny || (info->Shiny && info->Level() == 3);
        baby = baby || (info->Baby && info->AdultTimeLeft == 5400);
        frozen = frozen || info->Frozen;
        cooling = cooling || info->BreedingCooldownLeft == 1800;
        shape = shape || (info->Cells && info->Extensions == 1 && info->Space == 11);
    }
    EXPECT_TRUE(store && chest && shiny && baby && frozen && cooling && shape);
}

} // namespace
} // namespace mirelon::features
