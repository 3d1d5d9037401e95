/*
 * Builds warehouse stacks and prices one unit of them. A new stack takes its time, id and
 * catalogue product from three services, used during construction and not kept. Pricing later
 * relies on the product link made there.
 */
#include "features/products/VOWarehouseProduct.h"

#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "server/seams/IProductManager.h"

#include <chrono>

namespace mirelon::features {

namespace {
// Local to this file through the unnamed namespace, so it cannot clash with a helper of the same
// name elsewhere.
template <class T> T* Located() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}
} // namespace

VOWarehouseProduct::VOWarehouseProduct(std::string productId, std::int32_t count, std::int32_t xpCount,
                                       std::int32_t buyCount, std::optional<kernel::MongoId> mongoId,
                                       std::optional<park::WarehouseProductInfo> productInfo,
                                       const Services& services)
    : Product_id(std::move(productId)), StackCount(count), StackXpCount(xpCount), StackBuyCount(buyCount),
      ProductInfo(std::move(productInfo)) {
    // Without a clock the time stays 0; with one, part seconds are cut off, so 12.9 becomes 12.
    if (services.Clock != nullptr) {
        LastUpdated = std::chrono::duration_cast<std::chrono::seconds>(
                          services.Clock->MirelonDateTimeUtcNow().time_since_epoch())
                          .count();
    }
    // A given but null id counts as none; without a generator the stack then keeps its default id.
    if (mongoId && !mongoId->IsNull()) {
        StackId = std::move(*mongoId);
    } else if (services.Ids != nullptr) {
        StackId = services.Ids->CreateNew();
    }
    // Reads the member because the parameter was already moved from. The stack does not own the
    // product it points to.
    Product =
        services.Products != nullptr ? services.Products->GetProduct(kernel::MongoId(Product_id)) : nullptr;
}

VOWarehouseProduct::VOWarehouseProduct(std::string productId, std::int32_t count, std::int32_t xpCount,
                                       std::int32_t buyCount, std::optional<kernel::MongoId> mongoId,
                                       std::optional<park::WarehouseProductInfo> productInfo)
    : VOWarehouseProduct(std::move(productId), count, xpCount, buyCount, std::move(mongoId),
                         std::move(productInfo),
                         Services{Located<kernel::DateUtils>(), Located<kernel::MongoIdGenerator>(),
                                  Located<server::IProductManager>()}) {}

std::int32_t VOWarehouseProduct::CalculateAnimalSellPrice(float levelSellFactor) const {
    // A missing link, a product of another type and one without shop data are all priced at 0.
    const auto* product = dynamic_cast<const VOProduct*>(Product);
    if (product == nullptr || !product->Shop()) {
        return 0;
    }
    // The namespace is needed: the bare name would find this method instead of the free function.
    // Info() is null for a stack without extra data.
    return features::CalculateAnimalSellPrice(product->Shop()->SellPrice, product->ShopCategory(), Info(),
                                              levelSellFactor);
}

} // namespace mirelon::features
