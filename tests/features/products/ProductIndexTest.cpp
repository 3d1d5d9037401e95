#include "features/products/ProductIndex.h"

#include "features/products/VOProduct.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirelon::features {
namespace {

std::unique_ptr<VOProduct> ProductWithId(const std::optional<std::string>& id) {
    auto product = std::make_unique<VOProduct>();
    if (id) {
        product->Id(kernel::MongoId(*id));
    }
    return product;
}

// Every id and every near miss of one finds what a map of the id texts finds, the first of a
// repeated id winning, across a catalogue large enough for collisions and wrapped probes.
TEST(ProductIndex, FindsWhatAMapOfTheIdTextsFinds) {
    std::vector<std::optional<std::string>> ids = {"a",
                                                   "ab",
                                                   "abc",
                                                   "abcd",
                                                   "abcde",
                                                   "abcdefg",
                                                   "abcdefgh",
                                                   "abcdefghi",
                                                   "animal_trex",
                                                   "Animal_trex",
                                                   "a_product_id_longer_than_an_inline_id_is",
                                                   "animal_trex", // repeated: the first stays
                                                   std::nullopt,  // found by the empty text
                                                   ""};
    for (int i = 0; i < 3000; ++i) {
        ids.emplace_back("product_" + std::to_string(i));
    }
    std::vector<std::unique_ptr<VOProduct>> owned;
    std::vector<VOProduct*> products;
    std::unordered_map<std::string, VOProduct*> expected;
    for (const auto& id : ids) {
        owned.push_back(ProductWithId(id));
        products.push_back(owned.back().get());
        expected.emplace(id.value_or(""), owned.back().get());
    }
    ProductIndex index;
    EXPECT_EQ(index.Find("a"), nullptr); // never built
    index.Rebuild(products);

    std::vector<std::string> queries = {"",
                                        "x",
                                        "abcdefghij",
                                        "animal_tre",
                                        "animal_trex ",
                                        "ANIMAL_TREX",
                                        "product_3000",
                                        "product_-1",
                                        "a_product_id_longer_than_an_inline_id_iz"};
    for (const auto& id : ids) {
        queries.push_back(id.value_or(""));
    }
    for (const std::string& query : queries) {
        const auto found = expected.find(query);
        EXPECT_EQ(index.Find(query), found != expected.end() ? found->second : nullptr) << query;
    }

    // Built anew from a shorter list: the ids of the old one are gone.
    products.resize(2);
    index.Rebuild(products);
    EXPECT_EQ(index.Find("ab"), products[1]);
    EXPECT_EQ(index.Find("product_7"), nullptr);
    index.Rebuild({});
    EXPECT_EQ(index.Find("a"), nullptr);
}

} // namespace
} // namespace mirelon::features
