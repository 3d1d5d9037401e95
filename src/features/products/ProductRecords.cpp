#include "features/products/ProductRecords.h"

#include "platform/json/EnumText.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"

#include <nlohmann/json.hpp>

namespace mirelon::features {

namespace {

struct SubcategoryOf {
    ShopSubCategories sub;
    ShopCategories main;
};
constexpr SubcategoryOf MainCategories[] = {
    {ShopSubCategories::none, ShopCategories::None},
    {ShopSubCategories::grass, ShopCategories::enclosure},
    {ShopSubCategories::forest_steppe, ShopCategories::enclosure},
    {ShopSubCategories::sand, ShopCategories::enclosure},
    {ShopSubCategories::fire, ShopCategories::enclosure},
    {ShopSubCategories::tropical, ShopCategories::enclosure},
    {ShopSubCategories::shop, ShopCategories::building},
    {ShopSubCategories::path, ShopCategories::building},
    {ShopSubCategories::toilet, ShopCategories::decoration},
    {ShopSubCategories::wastebin, ShopCategories::building},
    {ShopSubCategories::feature, ShopCategories::building},
    {ShopSubCategories::flower, ShopCategories::decoration},
    {ShopSubCategories::bush, ShopCategories::decoration},
    {ShopSubCategories::tree, ShopCategories::decoration},
    {ShopSubCategories::border, ShopCategories::decoration},
    {ShopSubCategories::special, ShopCategories::decoration},
    {ShopSubCategories::forest, ShopCategories::enclosure},
    {ShopSubCategories::event, ShopCategories::decoration},
    {ShopSubCategories::ice, ShopCategories::enclosure},
    {ShopSubCategories::spring, ShopCategories::guild},
    {ShopSubCategories::summer, ShopCategories::guild},
    {ShopSubCategories::fall, ShopCategories::guild},
    {ShopSubCategories::winter, ShopCategories::guild},
    {ShopSubCategories::water, ShopCategories::enclosure},
    {ShopSubCategories::guildanimal, ShopCategories::guild},
};

template <class E> E Or(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}
} // namespace

ShopSubCategories ProductShopCategories::GetCategory(std::int32_t decorationSubType) {
    constexpr ShopSubCategories byKind[] = {ShopSubCategories::flower, ShopSubCategories::bush,
                                            ShopSubCategories::tree,   ShopSubCategories::event,
                                            ShopSubCategories::toilet, ShopSubCategories::special,
                                            ShopSubCategories::border};
    if (decorationSubType < 0 || decorationSubType >= static_cast<std::int32_t>(std::size(byKind))) {
        return ShopSubCategories::flower;
    }
    return byKind[decorationSubType];
}

ShopSubCategories ProductShopCategories::GetCategory(std::string_view buildingType) {
    return buildingType == "waste_bin" ? ShopSubCategories::wastebin : ShopSubCategories::shop;
}

ShopCategories ProductShopCategories::GetShopCategoryAttribute(ShopSubCategories subCategory) {
    for (const SubcategoryOf& entry : MainCategories) {
        if (entry.sub == subCategory) {
            return entry.main;
        }
    }
    return ShopCategories::None;
}

template <class Node>
void ShopCategoriesConverter::ReadNode(const Node& j, std::optional<ProductShopCategories>& out) const {
    using platform::json::JsonKind;
    if (j.Kind() == JsonKind::Null) {
        out.reset();
        return;
    }
    if (j.Kind() != JsonKind::Array) {
        throw platform::json::JsonError(std::string("expected an array of shop category names, got ") +
                                        platform::json::KindName(j.Kind()));
    }
    // Most names belong to one set only, so the quiet parse keeps a refusal from costing a throw.
    ProductShopCategories categories;
    bool ended = false;
    j.ForEachElement([&](const Node& item) {
        if (ended || item.Kind() != JsonKind::String) {
            ended = true;
            return;
        }
        const std::string_view name = item.Load().text;
        if (const auto main = platform::json::TryParseEnum<ShopCategories>(name)) {
            categories.ShopCategory = Or(categories.ShopCategory, *main);
        }
        if (const auto sub = platform::json::TryParseEnum<ShopSubCategories>(name)) {
            categories.ShopSubCategory = Or(categories.ShopSubCategory, *sub);
        }
    });
    out = categories;
}

template void ShopCategoriesConverter::ReadNode(const platform::json::DomNode&,
                                                std::optional<ProductShopCategories>&) const;
template void ShopCategoriesConverter::ReadNode(const platform::json::FastNode&,
                                                std::optional<ProductShopCategories>&) const;
template void ShopCategoriesConverter::ReadNode(const platform::json::TextNode&,
                                                std::optional<ProductShopCategories>&) const;

void ShopCategoriesConverter::Read(const nlohmann::json& j, std::optional<ProductShopCategories>& out) const {
    ReadNode(platform::json::DomNode(j), out);
}

void ShopCategoriesConverter::Write(nlohmann::json& j,
                                    const std::optional<ProductShopCategories>& value) const {
    if (!value) {
        j = nullptr;
        return;
    }
    j = nlohmann::json::array(
        {static_cast<std::int32_t>(value->ShopCategory), static_cast<std::int32_t>(value->ShopSubCategory)});
}

} // namespace mirelon::features
