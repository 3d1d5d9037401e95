/*
 * Checks which products a ProductFilter lets through, and in which order, against a small fixed
 * catalogue. The fixture reads the products from JSON and keeps pointers to them in input; Ids
 * runs a filter over that list and reduces the result to id texts, so a case is just a filter and
 * an expected list. Templates answers the filter's template look-ups by object id, which is where
 * a decoration's event comes from. One test walks through the category, exclusion, inclusion and
 * construction type rules, the other combines the event id with the discount switch. The
 * comparisons are order-sensitive, so the push order in the fixture is part of the expectations.
 */
#include "features/products/ProductFilter.h"

#include "features/products/VOProduct.h"
#include "park/factories/IFactoryManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;
using SC = ShopCategories;
using SSC = ShopSubCategories;
using park::ConstructionType;

// Templates by object id: decorations with and without event data, and one building.
class Templates : public park::IFactoryManager {
public:
    Templates() {
        // Without an id EventInfo stays unset, and that is what makes a decoration plain. With
        // one, the info is built from a JSON object holding event_id.
        auto deco = [](std::optional<std::string> eventId) {
            auto templ = std::make_unique<park::VODecorationTemplate>();
            if (eventId) {
                templ->EventInfo = park::VOEventDecorationInfo{json{{"event_id", *eventId}}};
            }
            return templ;
        };
        byObject["deco_plain"] = deco(std::nullopt);
        byObject["deco_spring"] = deco("spring");
        byObject["deco_autumn"] = deco("autumn");
        byObject["building_shop"] = std::make_unique<park::VOBuildingTemplate>();
    }
    const park::VOParkObjectTemplate* GetTemplateByProduct(const server::IProduct* product) const override {
        // Three things end in null: a product that is not a VOProduct, one without construction
        // data, and an object id that byObject does not hold. The product no_template takes the
        // last way, because deco_gone is never entered.
        const auto* own = dynamic_cast<const VOProduct*>(product);
        if (own == nullptr || !own->ConstructionData()) {
            return nullptr;
        }
        const auto found = byObject.find(own->ConstructionData()->ObjectId);
        return found != byObject.end() ? found->second.get() : nullptr;
    }
    std::shared_ptr<world::GameEntity> CreateNewEntityFromProduct(const server::IProduct*, bool,
                                                                  const park::DataParams&) override {
        return nullptr;
    }
    park::IGameEntityFactory* GetFactoryByProduct(const server::IProduct*) const override { return nullptr; }
    std::shared_ptr<world::GameEntity> CreateEntity(park::VOParkObject&) override {
        // Throwing makes a test fail if filtering ever starts to create entities, where a null
        // result could pass unnoticed.
        throw std::out_of_range("no factories");
    }
    std::shared_ptr<world::GameEntity> CreateEntityAndAdd(park::VOParkObject&) override {
        throw std::out_of_range("no factories");
    }
    std::shared_ptr<world::GameObjectDefinition> GetGameObjectDefinition(const std::string&,
                                                                         const std::string&) const override {
        throw std::out_of_range("no definitions");
    }
    std::vector<park::IGameEntityFactory*> TemplateFactories() const override { return {}; }
    std::vector<world::IGameObjectDefinitionRepository*> CharacterFactories() const override { return {}; }

    // Owns the templates. GetTemplateByProduct hands out bare pointers to them, so those are good
    // only while this object lives.
    std::map<std::string, std::unique_ptr<park::VOParkObjectTemplate>> byObject;
};

VOProduct Make(const std::string& id, const std::string& category, json shopCategories,
               const std::string& type = "Decoration", const std::string& object = "deco_plain") {
    json product = {{"_id", id},
                    {"Categories", {category}},
                    {"construction_info", {{"construction_type", type}, {"object_id", object}}},
                    {"shop_info", {{"price", {{"price", 10}}}}}};
    // A null argument leaves the key out altogether, so the product has no shop categories at all.
    // This is how uncategorised is made, which a filter by product category alone must not show.
    if (!shopCategories.is_null()) {
        product["shop_info"]["shop_categories"] = shopCategories;
    }
    return platform::json::Read<VOProduct>(product);
}

class ProductFilterTest : public ::testing::Test {
protected:
    ProductFilterTest() {
        // Expected lists follow this order, so inserting or moving a product changes them. The
        // default type also applies to dna: it is convertible by category but has the construction
        // type Decoration, which the test of included buildings relies on.
        products.push_back(Make("flower", "construction", {"decoration", "flower"}));
        products.push_back(Make("tree", "construction", {"decoration", "tree"}));
        products.push_back(Make("shop", "construction", {"building", "shop"}, "Building", "building_shop"));
        products.push_back(Make("dna", "convertible", {"animal"}));
        products.push_back(Make("uncategorised", "construction", nullptr));
        products.push_back(Make("everywhere", "construction", {"decoration", "all"}));
        products.push_back(
            Make("spring_lamp", "construction", {"decoration", "event"}, "Decoration", "deco_spring"));
        products.push_back(
            Make("autumn_lamp", "construction", {"decoration", "event"}, "Decoration", "deco_autumn"));
        products.push_back(
            Make("no_template", "construction", {"decoration", "flower"}, "Decoration", "deco_gone"));
        // The pointers are taken only after the last push_back, since a growing vector moves its
        // elements and would leave earlier pointers dangling.
        for (const VOProduct& p : products) {
            input.push_back(&p);
        }
    }
    std::vector<std::string> Ids(const ProductFilter& filter) const {
        std::vector<std::string> ids;
        for (const VOProduct* p : filter.Filter(input, &templates)) {
            ids.push_back(p->Id().ToString());
        }
        return ids;
    }
    // Changes the product in place, so the pointers in input see the new price. The fixture is
    // built anew for each test, so a discount does not reach another one. An unknown id changes
    // nothing.
    void Discount(const std::string& id) {
        for (VOProduct& p : products) {
            if (p.Id().ToString() == id) {
                p.Shop()->DiscountPrice(server::VOPrice(5, server::Currency::Default, false, true));
            }
        }
    }

    std::vector<VOProduct> products;
    std::vector<const VOProduct*> input;
    Templates templates;
};

using V = std::vector<std::string>;

TEST_F(ProductFilterTest, TheRulesApplyInOrder) {
    const ProductCategory construction = ProductCategory::construction;
    // The sub-category lets flower, everywhere and no_template pass and the list adds shop and
    // dna. The Building type set below then drops the four decorations among them, dna included,
    // and leaves shop.
    ProductFilter includedBuildings(construction, SC::decoration, SSC::flower, std::nullopt,
                                    V{"shop", "dna"});
    includedBuildings.ConstructionType(ConstructionType::Building);
    struct Case {
        const char* name;
        ProductFilter filter;
        V shown;
    };
    // In the inclusion case the exclusion of flower first leaves everywhere and no_template. The
    // included ids are then appended in catalogue order, not in the order of the list: flower,
    // tree, dna, uncategorised. The excluded flower comes back this way, and no_template is not
    // repeated because it was already shown. The filters for the sub-category flower keep
    // no_template, so a missing template does not matter to them.
    const Case cases[] = {
        {"product category only: every product of it with shop categories",
         ProductFilter(construction, std::nullopt),
         {"flower", "tree", "shop", "everywhere", "spring_lamp", "autumn_lamp", "no_template"}},
        {"main category", ProductFilter(construction, SC::building, std::nullopt), {"shop"}},
        {"main and sub category (a product whose own flags are all shares every one)",
         ProductFilter(construction, SC::decoration, SSC::flower, std::nullopt),
         {"flower", "everywhere", "no_template"}},
        {"sub-category all: any flag, but not a product whose own flags are all",
         ProductFilter(construction, SC::decoration, SSC::all, std::nullopt),
         {"flower", "tree", "spring_lamp", "autumn_lamp", "no_template"}},
        {"excluded ids, compared exactly",
         ProductFilter(construction, SC::decoration, SSC::flower, V{"no_template", "Flower"}),
         {"flower", "everywhere"}},
        {"included ids follow, bypass the categories, once each and after the exclusions",
         ProductFilter(construction, SC::decoration, SSC::flower, V{"flower"},
                       V{"uncategorised", "dna", "tree", "flower", "no_template"}),
         {"everywhere", "no_template", "flower", "tree", "dna", "uncategorised"}},
        {"the construction type also applies to included ids", includedBuildings, {"shop"}},
        {"the construction type drops what the categories pass",
         ProductFilter(construction, SC::building, SSC::shop, ConstructionType::Decoration),
         {}},
        {"construction type by equality",
         ProductFilter(construction, SC::building, SSC::shop, ConstructionType::Building),
         {"shop"}},
        {"one event's decorations", ProductFilter(std::string("spring")), {"spring_lamp"}},
        {"an empty event id is no event",
         ProductFilter(std::string()),
         {"everywhere", "spring_lamp", "autumn_lamp"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(c.filter), c.shown) << c.name;
    }
    // The boolean selects frozen products only. No sub-category is given with it, so the filter
    // must also report that it ignores sub-categories.
    EXPECT_TRUE(ProductFilter(construction, SC::decoration, true).OnlyFrozen());
    EXPECT_TRUE(ProductFilter(construction, SC::decoration, true).IgnoreSubCategory());
    EXPECT_TRUE(ProductFilter(ProductCategory::construction, std::nullopt).Filter({}, &templates).empty());
}

TEST_F(ProductFilterTest, TheEventAndDiscountMatrix) {
    // The products tree and everywhere keep their full price, so their absence from a result shows
    // the discount switch at work. The product no_template is discounted on purpose: only its
    // missing template can hide it.
    for (const char* id : {"flower", "shop", "spring_lamp", "autumn_lamp", "no_template"}) {
        Discount(id);
    }
    struct Case {
        const char* name;
        std::optional<std::string> eventId;
        bool onlyDiscount;
        V shown;
    };
    // With discounts and no event, the five discounted products lose both lamps and no_template,
    // leaving flower and shop. Naming spring brings back spring_lamp but not autumn_lamp. Without
    // the discount switch the same event is strict: plain decorations and the building go too.
    const Case cases[] = {
        {"neither",
         std::nullopt,
         false,
         {"flower", "tree", "shop", "everywhere", "spring_lamp", "autumn_lamp", "no_template"}},
        {"discounts without an event hide every event decoration and products without a template",
         std::nullopt,
         true,
         {"flower", "shop"}},
        {"discounts of one event: other templates, plain decorations and that event's",
         "spring",
         true,
         {"flower", "shop", "spring_lamp"}},
        {"one event without discounts: only its decorations", "spring", false, {"spring_lamp"}},
    };
    for (const Case& c : cases) {
        // Filtering by product category alone lets everything but dna and uncategorised through,
        // so differences between the cases come from the two settings below.
        ProductFilter filter(ProductCategory::construction, std::nullopt);
        filter.EventId(c.eventId);
        filter.OnlyDiscount(c.onlyDiscount);
        EXPECT_EQ(Ids(filter), c.shown) << c.name;
    }
    // Without a factory manager no product has a template.
    ProductFilter event(std::string("spring"));
    // An event filter needs a template to find the event, so it must return nothing here rather
    // than follow the null pointer.
    EXPECT_TRUE(event.Filter(input, nullptr).empty());
}

} // namespace
} // namespace mirelon::features
