#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "platform/json/Reader.h"
#include "platform/json/TextNode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A catalogue entry read member by member in document order, straight into its fields, with each
// value by the reader's own rule for its usual form. Anything the field lists would treat otherwise
// (a repeated key, which they take the last of; a key in another letter case, which they take when
// the exact one is absent; a value in another form, which may fail or warn) is refused, so that the
// field lists read that entry from a new record and every answer, error and warning stays theirs.

namespace mirelon::features {
namespace {

using platform::json::FastNode;
using platform::json::JsonKind;
namespace rules = platform::json::detail;

// A key compared with one of the record's: memcmp of a length known here compiles to a few word
// compares, fewer than the look-ups' SameKeyBytes, which works for any length.
template <std::size_t N> [[gnu::always_inline]] inline bool Is(std::string_view key, const char (&name)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// A bit per key of a record: the first meeting of a key sets it, a second is refused.
bool FirstTime(std::uint32_t& seen, unsigned key) {
    const std::uint32_t bit = std::uint32_t{1} << key;
    const bool first = (seen & bit) == 0;
    seen |= bit;
    return first;
}

// Whether a record's Visit names `key` in another letter case.
struct InOtherCase {
    std::string_view key;
    bool found = false;
    static constexpr bool Reading = true;
    template <class M, class... Rule> void operator()(std::string_view name, M&, const Rule&...) {
        found = found || (name.size() == key.size() &&
                          rules::SameBytesIgnoringCase(name.data(), key.data(), key.size()));
    }
};

// A key the walk does not read: skipped, unless it names one of the record's members in any letter
// case (in another case, or a member the walk lacks).
template <class T> bool OtherKey(T& record, std::string_view key) {
    InOtherCase match{key};
    record.Visit(match);
    return !match.found;
}

// Calls read(key, value) for each member of an object in document order; false when the value is
// not an object or read refuses a member.
template <class Node, class F> bool EachMember(const Node& object, F&& read) {
    if (object.Kind() != JsonKind::Object) {
        return false;
    }
    if constexpr (std::is_same_v<Node, FastNode>) {
        return object.EveryMember(read); // stops at the first refusal
    } else {
        bool usual = true;
        object.ForEachMember(
            [&](std::string_view key, const Node& value) { usual = usual && read(key, value); });
        return usual;
    }
}

template <class Node, class M> bool Usual(const Node& value, M& member) {
    if (rules::ReadUsualScalar(value, member)) {
        return true;
    }
    if constexpr (std::is_same_v<M, std::string>) {
        // Null clears a text, as the field list's rules do.
        if (value.Kind() == JsonKind::Null) {
            member.clear();
            return true;
        }
    }
    return false;
}

// A list of enumeration values, each appended in its usual form; null clears it.
template <class Node, class T> bool UsualList(const Node& value, std::vector<T>& list) {
    if (value.Kind() == JsonKind::Null) {
        list.clear();
        return true;
    }
    if (value.Kind() != JsonKind::Array) {
        return false;
    }
    rules::ReserveFor(list, value);
    bool usual = true;
    value.ForEachElement([&](const Node& item) { usual = usual && rules::AppendCommonScalar(item, list); });
    return usual;
}

// Null leaves an optional text absent; an empty text is present.
template <class Node> bool UsualOptionalText(const Node& value, std::optional<std::string>& text) {
    if (value.IsString()) {
        text.emplace(value.Text());
        return true;
    }
    if (value.Kind() == JsonKind::Null) {
        text.reset();
        return true;
    }
    return false;
}

// A part of a new record: null leaves it absent.
template <class Node, class T, class Read>
bool UsualPart(const Node& value, std::optional<T>& part, Read read) {
    const JsonKind kind = value.Kind();
    if (kind == JsonKind::Null) {
        part.reset();
        return true;
    }
    return kind == JsonKind::Object && read(value, part.emplace());
}

template <class Node> bool UsualConstruction(const Node& object, park::ConstructionInfo& c) {
    std::uint32_t seen = 0;
    return EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "construction_type")) {
            return FirstTime(seen, 0) && Usual(v, c.ConstructionType);
        }
        if (Is(key, "object_id")) {
            return FirstTime(seen, 1) && Usual(v, c.ObjectId);
        }
        if (Is(key, "placement_xp")) {
            return FirstTime(seen, 2) && Usual(v, c.PlacementXp);
        }
        if (Is(key, "variant_id")) {
            return FirstTime(seen, 3) && UsualOptionalText(v, c.VariantId);
        }
        if (Is(key, "built_limit_max")) {
            return FirstTime(seen, 4) && Usual(v, c.BuiltLimitMax);
        }
        if (Is(key, "water_placeable")) {
            return FirstTime(seen, 5) && Usual(v, c.WaterPlaceable);
        }
        if (Is(key, "ground_placeable")) {
            return FirstTime(seen, 6) && Usual(v, c.GroundPlaceable);
        }
        return OtherKey(c, key);
    });
}

template <class Node> bool UsualCrafting(const Node& object, CraftingInfo& c) {
    std::uint32_t seen = 0;
    return EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "required_amber")) {
            return FirstTime(seen, 0) && Usual(v, c.RequiredAmber);
        }
        if (Is(key, "amber_gain")) {
            return FirstTime(seen, 1) && Usual(v, c.AmberGain);
        }
        if (Is(key, "alternative_crafting_price_per_part")) {
            return FirstTime(seen, 2) && Usual(v, c.AlternativePrice);
        }
        return OtherKey(c, key);
    });
}

template <class Node> bool UsualConvertible(const Node& object, ConvertibleInfo& c) {
    std::uint32_t seen = 0;
    return EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "required_amount")) {
            return FirstTime(seen, 0) && Usual(v, c.RequiredAmount);
        }
        if (Is(key, "result")) {
            return FirstTime(seen, 1) && Usual(v, c.Result);
        }
        if (Is(key, "type")) {
            return FirstTime(seen, 2) && Usual(v, c.Type);
        }
        if (Is(key, "result_amount")) {
            return FirstTime(seen, 3) && Usual(v, c.ResultAmount);
        }
        return OtherKey(c, key);
    });
}

template <class Node> bool UsualPrice(const Node& object, server::VOPrice& price) {
    std::uint32_t seen = 0;
    std::uint32_t amount = price.Price();
    server::Currency currency = price.Currency();
    bool discounted = price.Discounted();
    bool gain = price.IsPriceGain();
    const bool usual = EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "price")) {
            return FirstTime(seen, 0) && Usual(v, amount);
        }
        if (Is(key, "Currency")) {
            return FirstTime(seen, 1) && Usual(v, currency);
        }
        if (Is(key, "Discounted")) {
            return FirstTime(seen, 2) && Usual(v, discounted);
        }
        if (Is(key, "IsPriceGain")) {
            return FirstTime(seen, 3) && Usual(v, gain);
        }
        return OtherKey(price, key);
    });
    price = server::VOPrice(amount, currency, gain, discounted);
    return usual;
}

template <class Node> bool UsualShop(const Node& object, ShopInfo& s) {
    std::uint32_t seen = 0;
    return EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "sell_price")) {
            return FirstTime(seen, 0) && Usual(v, s.SellPrice);
        }
        if (Is(key, "buy_limit_start")) {
            return FirstTime(seen, 1) && Usual(v, s.buy_limit_start);
        }
        if (Is(key, "buy_limit_increase")) {
            return FirstTime(seen, 2) && Usual(v, s.buy_limit_increase);
        }
        if (Is(key, "buy_limit_increase_amount")) {
            return FirstTime(seen, 3) && Usual(v, s.buy_limit_increase_amount);
        }
        if (Is(key, "buy_limit_max")) {
            return FirstTime(seen, 4) && Usual(v, s.buy_limit_max);
        }
        if (Is(key, "shop_categories")) {
            // The converter reads null and any list without failing; it refuses any other value.
            if (!FirstTime(seen, 5) || (v.Kind() != JsonKind::Array && v.Kind() != JsonKind::Null)) {
                return false;
            }
            ShopCategoriesConverter{}.ReadNode(v, s.ProductShopCategories);
            return true;
        }
        if (Is(key, "price")) {
            server::VOPrice price = s.NonDiscountPrice();
            if (!FirstTime(seen, 6) || !UsualPrice(v, price)) {
                return false;
            }
            s.Price(price);
            return true;
        }
        if (Is(key, "min_level")) {
            return FirstTime(seen, 7) && Usual(v, s.MinLevel);
        }
        if (Is(key, "unlock_required")) {
            return FirstTime(seen, 8) && Usual(v, s.UnlockRequired);
        }
        return OtherKey(s, key);
    });
}

} // namespace

template <class Node> bool VOProduct::ReadUsualFrom(const Node& object) {
    std::uint32_t seen = 0;
    return EachMember(object, [&](std::string_view key, const Node& v) {
        if (Is(key, "_id")) {
            if (!FirstTime(seen, 0) || !v.IsString()) {
                return false;
            }
            platform::json::Adapter<kernel::MongoId>::ReadNode(v, _id);
            return true;
        }
        if (Is(key, "Categories")) {
            return FirstTime(seen, 1) && UsualList(v, _categories);
        }
        if (Is(key, "Rarity")) {
            return FirstTime(seen, 2) && Usual(v, _rarity);
        }
        if (Is(key, "park_types")) {
            return FirstTime(seen, 3) && UsualList(v, _parkTypes);
        }
        if (Is(key, "Skin")) {
            return FirstTime(seen, 4) && Usual(v, _skin);
        }
        if (Is(key, "min_level")) {
            return FirstTime(seen, 5) && Usual(v, _minLevel);
        }
        if (Is(key, "construction_info")) {
            return FirstTime(seen, 6) && UsualPart(v, _constructionInfo, UsualConstruction<Node>);
        }
        if (Is(key, "crafting_info")) {
            return FirstTime(seen, 7) && UsualPart(v, _craftingInfo, UsualCrafting<Node>);
        }
        if (Is(key, "convertible_info")) {
            return FirstTime(seen, 8) && UsualPart(v, _convertibleInfo, UsualConvertible<Node>);
        }
        if (Is(key, "shop_info")) {
            return FirstTime(seen, 9) && UsualPart(v, _shopInfo, UsualShop<Node>);
        }
        if (Is(key, "employee_info")) {
            if (!FirstTime(seen, 10)) {
                return false;
            }
            _employeeInfo = v.ToJson();
            return true;
        }
        if (Is(key, "include_category")) {
            return FirstTime(seen, 11) && Usual(v, _includeCategory);
        }
        if (Is(key, "quest_template_id")) {
            return FirstTime(seen, 12) && Usual(v, _taskTemplateId);
        }
        return OtherKey(*this, key);
    });
}

bool VOProduct::ReadUsual(const platform::json::FastNode& object) {
    return ReadUsualFrom(object);
}

bool VOProduct::ReadUsual(const platform::json::TextNode& object) {
    return ReadUsualFrom(object);
}

static_assert(platform::json::detail::ReadsUsualForm<VOProduct, FastNode>);
static_assert(platform::json::detail::ReadsUsualForm<VOProduct, platform::json::TextNode>);

} // namespace mirelon::features
