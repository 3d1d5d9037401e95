/*
 * Answers questions about one catalogue entry from its own fields: whether it is locked, what it
 * is called, what the shop asks for it and how many may be bought. The lock tests come in two
 * forms: one works on services handed in, the other fetches them from the locator and passes them
 * on. Absent optional parts and missing services lead to fallback answers, not errors. The methods
 * here leave the entry unchanged.
 */
#include "features/products/VOProduct.h"

#include "content/localisation/Loca.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/ServiceLocator.h"
#include "park/factories/IFactoryManager.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/seams/IProductManager.h"

#include <algorithm>

namespace mirelon::features {

namespace {
// Null when no locator is installed, so each caller has to cope with a missing service.
template <class T> T* Located() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}
} // namespace

VOProduct::VOProduct() = default;

bool VOProduct::IsLockedByTask(const ITaskRedemption* tasks) const {
    if (!HasFlag(_includeCategory, IncludeCategory::include_quest_unlock) || _taskTemplateId.empty() ||
        _taskTemplateId == "0") {
        return false;
    }
    return tasks == nullptr || !tasks->IsTaskRedeemed(_taskTemplateId);
}

bool VOProduct::IsManuallyLocked(server::IProductManager* warehouse) const {
    if (!HasFlag(_includeCategory, IncludeCategory::include_product_unlock)) {
        return false;
    }
    if (warehouse == nullptr) {
        return true;
    }
    // The cast gives null both for a product without such a stack and for a stack of another type;
    // either way the product stays locked.
    const auto* stack = dynamic_cast<const VOWarehouseProduct*>(
        warehouse->GetWarehouseProductByTemplateId(_id, nullptr, false, true));
    return stack == nullptr || !stack->IsUnlocked;
}

bool VOProduct::IsLocked(const LockServices& services) const {
    // The warehouse is asked only when the task does not already lock the product.
    return IsLockedByTask(services.Tasks) || IsManuallyLocked(services.Warehouse);
}

bool VOProduct::IsLockedByTask() const {
    return IsLockedByTask(Located<ITaskRedemption>());
}
bool VOProduct::IsManuallyLocked() const {
    return IsManuallyLocked(Located<server::IProductManager>());
}
bool VOProduct::IsLocked() const {
    return IsLockedByTask() || IsManuallyLocked();
}

std::string VOProduct::LocalizedName() const {
    // With Result "rex", the text of "rex_name" is looked up first and then put into the suffix
    // text.
    if (_convertibleInfo) {
        return content::Loca::Get(
            "dna_suffix",
            content::TokenDictionary{{"product", content::Loca::Get(_convertibleInfo->Result + "_name")}});
    }
    // An id without a value gives the key "_name".
    return content::Loca::Get(std::string(_id.Value().value_or("")) + "_name");
}

std::uint32_t VOProduct::ShopCategory() const {
    return _shopInfo ? static_cast<std::uint32_t>(_shopInfo->ShopCategory()) : 0;
}

std::uint32_t VOProduct::ShopSubCategory() const {
    return _shopInfo ? static_cast<std::uint32_t>(_shopInfo->ShopSubCategory()) : 0;
}

bool VOProduct::IsAllowedInPark(std::int32_t parkType) const {
    // A number that names no park kind is simply not found, so it is refused unless the list is
    // empty.
    return _parkTypes.empty() || std::find(_parkTypes.begin(), _parkTypes.end(),
                                           static_cast<park::ParkType>(parkType)) != _parkTypes.end();
}

server::VOPrice VOProduct::ShopPrice() const {
    return _shopInfo ? _shopInfo->Price() : server::VOPrice();
}

world::BuyLimits VOProduct::ShopBuyLimits() const {
    world::BuyLimits limits;
    // Set outside the shop test, so a product without shop data still carries its level while the
    // other limits keep their defaults.
    limits.MinLevel = _minLevel;
    if (_shopInfo) {
        limits.BuyLimitStart = _shopInfo->buy_limit_start;
        limits.BuyLimitIncrease = _shopInfo->buy_limit_increase;
        limits.BuyLimitIncreaseAmount = _shopInfo->buy_limit_increase_amount;
        limits.BuyLimitMax = _shopInfo->buy_limit_max;
    }
    return limits;
}

park::BuyLimitInfo VOProduct::BuyLimits() const {
    park::BuyLimitInfo info;
    // Assigns the base part alone; the two fields set below belong to the derived record.
    static_cast<world::BuyLimits&>(info) = ShopBuyLimits();
    // Taken from the include flag, not from the presence of shop data, so the two can differ.
    info.InShop = HasFlag(_includeCategory, IncludeCategory::include_shop);
    // Only decorations and enclosure decorations may have their limit raised.
    info.Extendable =
        (ShopCategory() & static_cast<std::uint32_t>(ShopCategories::decoration)) != 0 ||
        (_constructionInfo && _constructionInfo->ConstructionType == park::ConstructionType::Enclosure_Deco);
    return info;
}

std::string VOProduct::BuildingType() const {
    if (!_constructionInfo || _constructionInfo->ConstructionType != park::ConstructionType::Building) {
        return {};
    }
    const auto* factories = Located<park::IFactoryManager>();
    // A missing factory service, an unknown template and a template of another type all end as an
    // empty text.
    const auto* building =
        factories != nullptr
            ? dynamic_cast<const park::VOBuildingTemplate*>(factories->GetTemplateByProduct(this))
            : nullptr;
    return building != nullptr ? building->BuildingType.TypeString() : std::string();
}

} // namespace mirelon::features
