/*
 * Narrows a list of catalogue products to those one shop or warehouse list should show. Filter
 * runs in stages: the category, shop and exclusion tests build the result, products included by id
 * are appended, and then the construction type and the event or discount rule remove from the
 * whole. The constructors only choose which tests are active. The order matters, because included
 * ids bypass the first stage but not the later ones.
 */
#include "features/products/ProductFilter.h"

#include "features/products/VOProduct.h"
#include "kernel/services/ServiceLocator.h"
#include "park/factories/IFactoryManager.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/VOParkObjectTemplate.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::features {

namespace {

// A missing id becomes the empty text, so the id comparisons below need no separate case for it.
std::string Text(const kernel::MongoId& id) {
    return std::string(id.Value().value_or(""));
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The flags both sides share, read as a signed 32-bit number: `all` against `all` is -1, no match.
template <class E> bool SharesFlags(E product, E mask) {
    const auto shared = static_cast<std::uint32_t>(product) & static_cast<std::uint32_t>(mask);
    // A product in animal and enclosure (3) against the mask enclosure (2) shares 2, which is
    // above zero and matches. An empty mask shares 0 and matches nothing.
    return static_cast<std::int32_t>(shared) > 0;
}

// The event id of a decoration template's event data; none for other templates or without data.
std::optional<std::string> EventIdOf(const park::VOParkObjectTemplate* templ, bool& isEventDecoration) {
    // Set first, so that every early return leaves a defined answer for the caller.
    isEventDecoration = false;
    // A null template also gives null here, so callers may pass the result of a failed look-up.
    const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(templ);
    if (decoration == nullptr || !decoration->EventInfo) {
        return std::nullopt;
    }
    isEventDecoration = true;
    const nlohmann::json& data = decoration->EventInfo->Data;
    if (data.is_object()) {
        if (const auto found = data.find("event_id"); found != data.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    // An event decoration whose data names no event yields an empty text rather than nullopt. It
    // can never equal the wanted id, because Filter applies the event rule only for a non-empty
    // one.
    return std::string();
}

} // namespace

// Both shop tests are switched off, yet a product must still have shop data with categories to
// pass Filter.
ProductFilter::ProductFilter(ProductCategory category, Ids excludeIds)
    : _ignoreCategory(true), _ignoreSubCategory(true), _category(category),
      _excludeIds(std::move(excludeIds)) {}

ProductFilter::ProductFilter(ProductCategory category, ShopCategories shopCategories, Ids excludeIds)
    : _shopCategories(shopCategories), _ignoreSubCategory(true), _category(category),
      _excludeIds(std::move(excludeIds)) {}

// Differs from the overload above only in the last argument: it excludes no ids and stores the
// frozen choice for whoever reads the filter.
ProductFilter::ProductFilter(ProductCategory category, ShopCategories shopCategories, bool onlyFrozen)
    : _shopCategories(shopCategories), _ignoreSubCategory(true), _category(category),
      _onlyFrozen(onlyFrozen) {}

// Both shop tests are active from here on, so passing `none` as the sub-category selects nothing
// unless IgnoreSubCategory is set afterwards.
ProductFilter::ProductFilter(ProductCategory category, ShopCategories shopCategories,
                             ShopSubCategories shopSubCategories, Ids excludeIds)
    : _shopCategories(shopCategories), _shopSubCategories(shopSubCategories), _category(category),
      _excludeIds(std::move(excludeIds)) {}

ProductFilter::ProductFilter(ProductCategory category, ShopCategories shopCategories,
                             ShopSubCategories shopSubCategories, Ids excludeIds, Ids includeIds)
    : _shopCategories(shopCategories), _shopSubCategories(shopSubCategories), _category(category),
      _excludeIds(std::move(excludeIds)), _includeIds(std::move(includeIds)) {}

ProductFilter::ProductFilter(ProductCategory category, ShopCategories shopCategories,
                             ShopSubCategories shopSubCategories, park::ConstructionType constructionType)
    : _shopCategories(shopCategories), _shopSubCategories(shopSubCategories), _category(category),
      _constructionType(constructionType) {}

// Fixes all the other criteria to what an event decoration in the shop has, so the template
// look-up runs only for the products that pass them.
ProductFilter::ProductFilter(std::string eventId)
    : _shopCategories(ShopCategories::decoration), _shopSubCategories(ShopSubCategories::event),
      _category(ProductCategory::construction), _constructionType(park::ConstructionType::Decoration),
      _eventId(std::move(eventId)) {}

std::vector<const VOProduct*> ProductFilter::Filter(const std::vector<const VOProduct*>& products) const {
    const park::IFactoryManager* factories = nullptr;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        // Without a locator the pointer stays null. Event and discount lists then come out empty,
        // since both need a template; other filters are unaffected.
        factories = locator->GetService<park::IFactoryManager>();
    }
    return Filter(products, factories);
}

std::vector<const VOProduct*> ProductFilter::Filter(const std::vector<const VOProduct*>& products,
                                                    const park::IFactoryManager* factories) const {
    std::vector<const VOProduct*> result;
    for (const VOProduct* product : products) {
        if (product == nullptr) {
            continue;
        }
        const auto& categories = product->Categories();
        if (std::find(categories.begin(), categories.end(), _category) == categories.end()) {
            continue;
        }
        const auto& shop = product->Shop();
        // Applies even when both shop tests are ignored. Products without shop categories can
        // enter only through the included ids.
        if (!shop || !shop->ProductShopCategories) {
            continue;
        }
        // Reads the price ProductManager::UpdateDiscounts has set, so discounts must be applied
        // before a discount list is filtered.
        if (_onlyDiscount && !shop->DiscountPrice()) {
            continue;
        }
        if (!_ignoreCategory && !SharesFlags(shop->ShopCategory(), _shopCategories)) {
            continue;
        }
        if (!_ignoreSubCategory && !SharesFlags(shop->ShopSubCategory(), _shopSubCategories)) {
            continue;
        }
        if (_excludeIds && Contains(*_excludeIds, Text(product->Id()))) {
            continue;
        }
        result.push_back(product);
    }
    // Included ids come after the exclusions, so an id in both is shown.
    if (_includeIds && !_includeIds->empty()) {
        for (const VOProduct* product : products) {
            if (product != nullptr && Contains(*_includeIds, Text(product->Id())) &&
                std::find(result.begin(), result.end(), product) == result.end()) {
                result.push_back(product);
            }
        }
    }
    // Runs after the inclusion, so an included product of another construction type is removed
    // again.
    if (_constructionType != park::ConstructionType::All) {
        std::erase_if(result, [this](const VOProduct* product) {
            return !product->ConstructionData() ||
                   product->ConstructionData()->ConstructionType != _constructionType;
        });
    }
    const bool forEvent = _eventId && !_eventId->empty();
    if (!forEvent && !_onlyDiscount) {
        return result;
    }
    std::erase_if(result, [&](const VOProduct* product) {
        // Only products with construction data are looked up; for the rest the template counts as
        // missing.
        const park::VOParkObjectTemplate* templ = factories != nullptr && product->ConstructionData()
                                                      ? factories->GetTemplateByProduct(product)
                                                      : nullptr;
        bool eventDecoration = false;
        const std::optional<std::string> eventId = EventIdOf(templ, eventDecoration);
        if (!forEvent) {
            // The discount list never shows event decorations, nor products without a template.
            return templ == nullptr || eventDecoration;
        }
        // With both rules on, ordinary discounted products stay and event decorations stay only if
        // they belong to this event.
        if (_onlyDiscount) {
            return templ == nullptr || (eventDecoration && eventId != _eventId);
        }
        // Event rule alone: whatever is not a decoration of this event goes, including products
        // without a template.
        return !eventDecoration || eventId != _eventId;
    });
    return result;
}

} // namespace mirelon::features
