#include "features/products/ProductRecords.h"

#include "platform/json/EnumText.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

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

// A name as names come: not a number, no blank at either end, no comma list.
bool IsPlainName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    // Names are a few bytes: a loop over them costs less than the call to memchr.
    for (const char c : name) {
        if (c == ',') {
            return false;
        }
    }
    const char first = name.front();
    const char last = name.back();
    return !((first >= '0' && first <= '9') || first == '-' || first == '+' || first == ' ' ||
             first == '\t' || last == ' ' || last == '\t');
}

// A category name by the enumeration rules. A plain name (`plain`: IsPlainName, told once for both
// sets) is one member's name or nothing, so it is matched by its signature; any other text (a number, a
// comma list, blanks at an end) takes the full rules.
template <class E> std::optional<E> CategoryNamed(std::string_view name, bool plain) {
    if (!plain) {
        return platform::json::TryParseEnum<E>(name);
    }
    const std::int64_t* value = platform::json::detail::MatchEnumNameBySignature<E>(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(*value));
}

// A name's meaning in both sets, each worked out by the rules above.
struct NamedCategories {
    std::optional<ShopCategories> main;
    std::optional<ShopSubCategories> sub;
};

NamedCategories CategoriesNamed(std::string_view name) {
    const bool plain = IsPlainName(name);
    return {CategoryNamed<ShopCategories>(name, plain), CategoryNamed<ShopSubCategories>(name, plain)};
}

// The names a thread has met, each kept on its signature's slot with its meaning: a catalogue
// repeats a few dozen names, and one comparison of the bytes then stands for both sets' rules.
struct KeptCategoryName {
    static constexpr std::size_t Capacity = 32;
    std::size_t length = 0; // 0: none kept
    NamedCategories categories;
    char text[Capacity];
};
constinit thread_local KeptCategoryName KeptCategoryNames[64]{};

NamedCategories CategoriesNamedKept(std::string_view name) {
    KeptCategoryName& kept =
        KeptCategoryNames[platform::json::SignatureSlot(platform::json::KeySignature(name))];
    if (kept.length == name.size() && kept.length != 0 &&
        platform::json::detail::SameKeyBytes(kept.text, name.data(), name.size())) {
        return kept.categories;
    }
    const NamedCategories categories = CategoriesNamed(name);
    if (!name.empty() && name.size() <= KeptCategoryName::Capacity) {
        std::memcpy(kept.text, name.data(), name.size());
        kept.length = name.size();
        kept.categories = categories;
    }
    return categories;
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
        const NamedCategories named = CategoriesNamedKept(name);
        if (named.main) {
            categories.ShopCategory = Or(categories.ShopCategory, *named.main);
        }
        if (named.sub) {
            categories.ShopSubCategory = Or(categories.ShopSubCategory, *named.sub);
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
