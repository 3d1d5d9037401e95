#pragma once

#include "features/products/BuyItemCommand.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/values/MongoId.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/WarehouseProductInfo.h"
#include "ui/widgets/Displays.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class MongoIdGenerator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IProductManager;
}

namespace mirelon::kernel {
class WarehouseProductsChangedMessage;
} // namespace mirelon::kernel

namespace mirelon::features {

class VOProduct;

// One warehouse stack: units of one catalogue product that share the same extra data. A stack
// of 0 units is a kept state (the stack without extra data carries the buy counts).
class VOWarehouseProduct final : public input::IPlacementStack,
                                 public park::IBuyAgainStack,
                                 public ui::IBuyCountStack,
                                 public IPurchaseStack,
                                 public server::IExtendableStack {
public:
    // What a new stack takes its time, id and product from.
    struct Services {
        const kernel::DateUtils* Clock = nullptr;
        kernel::MongoIdGenerator* Ids = nullptr;
        const server::IProductManager* Products = nullptr;
    };

    VOWarehouseProduct() = default;
    // Copied, never moved: a defaulted move would move the shared virtual bases more than once.
    VOWarehouseProduct(const VOWarehouseProduct&) = default;
    VOWarehouseProduct& operator=(const VOWarehouseProduct&) = default;
    ~VOWarehouseProduct() override = default;
    // A new stack, last updated now (server-corrected, whole Unix seconds), with a fresh id when
    // none is given, and its product looked up in the catalogue (none when it is unknown).
    VOWarehouseProduct(std::string productId, std::int32_t count, std::int32_t xpCount, std::int32_t buyCount,
                       std::optional<kernel::MongoId> mongoId,
                       std::optional<park::WarehouseProductInfo> productInfo, const Services& services);
    // The same with the services of the installed locator.
    VOWarehouseProduct(std::string productId, std::int32_t count, std::int32_t xpCount, std::int32_t buyCount,
                       std::optional<kernel::MongoId> mongoId,
                       std::optional<park::WarehouseProductInfo> productInfo);

    kernel::MongoId StackId;
    std::string Product_id;
    std::int32_t StackCount = 0;
    std::int32_t StackXpCount = 0;
    std::int32_t StackBuyCount = 0;
    // Unix seconds of the client's last change.
    std::int64_t LastUpdated = 0;
    std::int32_t StackExtendedBuyCount = 0;
    bool IsUnlocked = false;
    std::optional<park::WarehouseProductInfo> ProductInfo;
    bool StackIsNew = false;
    // Linked by Product_id; none when the catalogue does not know it.
    const server::IProduct* Product = nullptr;

    // One unit's soft-currency price: the product's sell price, for an animal stack with extra
    // data raised by its level (the factor is the game constant "animal_level_sell_factor").
    std::int32_t CalculateAnimalSellPrice(float levelSellFactor) const;

    // The stack seams.
    const kernel::MongoId& Id() const override { return StackId; }
    std::int32_t Count() const override { return StackCount; }
    void Count(std::int32_t value) override { StackCount = value; }
    std::int32_t XpCount() const override { return StackXpCount; }
    const park::WarehouseProductInfo* Info() const override { return ProductInfo ? &*ProductInfo : nullptr; }
    std::int32_t BuyCount() const override { return StackBuyCount; }
    void BuyCount(std::int32_t value) override { StackBuyCount = value; }
    std::int32_t ExtendedBuyCount() const override { return StackExtendedBuyCount; }
    void ExtendedBuyCount(std::int32_t value) override { StackExtendedBuyCount = value; }
    std::optional<std::string> InfoCells() const override {
        return ProductInfo ? ProductInfo->Cells : std::nullopt;
    }

    template <class V> void Visit(V& v) {
        v("_id", StackId);
        v("product_id", Product_id);
        v("count", StackCount);
        v("xp_count", StackXpCount);
        v("buy_count", StackBuyCount);
        v("last_updated", LastUpdated);
        v("extended_buy_count", StackExtendedBuyCount);
        v("manually_unlocked", IsUnlocked);
        v("info", ProductInfo);
    }
};

// Something in the warehouse changed (the HUD's counters listen for the kernel's message).
using WarehouseProductsChangedMessage = kernel::WarehouseProductsChangedMessage;

} // namespace mirelon::features
