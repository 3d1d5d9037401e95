#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {

enum class ProductCollectionCategory : std::int32_t { none = 0, easy = 1, medium = 2, hard = 3 };

// A server-defined set of catalogue products with one reward (a product grant).
struct ProductCollectionTemplate {
    std::string Identifier;
    std::vector<std::string> ProductIds;
    std::int32_t AnimalLevel = 0;
    // The reward action's record, kept whole: {"type": "AddProductAction", "product_id", "amount"}.
    nlohmann::json Reward;
    std::string VariantID;
    ProductCollectionCategory Category = ProductCollectionCategory::none;
    std::string Icon;
    bool UnlockRequired = false;

    template <class V> void Visit(V& v) {
        v("_id", Identifier);
        v("product_ids", ProductIds);
        v("animal_level", AnimalLevel);
        v("reward", Reward);
        v("variant_id", VariantID);
        v("category", Category);
        v("icon", Icon);
        v("unlock_required", UnlockRequired);
    }

    // The reward's product id; empty for a reward that grants no product.
    std::string RewardProductId() const;
    std::int32_t RewardAmount() const;
};

// The reply of "products.getProductCollections".
struct ProductCollectionResponse {
    std::vector<ProductCollectionTemplate> Templates;
    template <class V> void Visit(V& v) { v("templates", Templates); }
};

} // namespace mirelon::features

template <> struct mirelon::platform::json::EnumNames<mirelon::features::ProductCollectionCategory> {
    using N = mirelon::features::ProductCollectionCategory;
    static constexpr EnumMember<N> Members[] = {
        {N::none, "none"}, {N::easy, "easy"}, {N::medium, "medium"}, {N::hard, "hard"}};
};
