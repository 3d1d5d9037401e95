#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "park/objects/PlacementSeams.h"
#include "server/commands/Command.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
}
namespace mirelon::server {
class IBalanceProvider;
class IProduct;
class IProductManager;
} // namespace mirelon::server

namespace mirelon::features {

// The main shop category of animals (compared as a whole value, not as a flag).
inline constexpr std::uint32_t AnimalShopCategory = 1;

// The soft-currency price of one unit of a stack: the shop's sell price, for an animal stack with
// kept data raised by its level: + floor(factor × (level − 1) × (sellPrice div 100)), in single
// precision, the level read as at least 1.
std::int32_t CalculateAnimalSellPrice(std::int32_t sellPrice, std::uint32_t shopCategory,
                                      const park::WarehouseProductInfo* info, float levelSellFactor);

// Sells units of a warehouse stack ("sellItem"): credits the unit price times the amount in soft
// currency, gives the amount back under the buy limit (the buy count of the product's stack
// without extra data falls, to 0 at least), updates the sold stack and takes the units out of it,
// counts "_sold" and "<product>_sold", and flies the coins to the HUD from the object's cell (or
// the screen's centre). Refused, changing nothing, for an amount below 1 or above the stack's
// count (a sale of units the player does not hold would credit coins the server never pays), or
// without a wallet or warehouse. A failure answer re-reads the player record, so the wallet and
// warehouse are what the server holds. The level factor is the game constant
// "animal_level_sell_factor".
class SellItemCommand : public server::Command<SellItemCommand> {
public:
    static constexpr const char* LevelSellFactorConstant = kernel::constkeys::AnimalLevelSellFactor;

    SellItemCommand(park::IWarehouseStack& stack, const server::IProduct& product, std::int32_t shopSellPrice,
                    std::int32_t amount, std::optional<world::Cell> cell);

    std::string CommandName() const override { return "sellItem"; }
    template <class V> void Visit(V& v) {
        v("shop_type", _shopType);
        v("id", _productId);
        v("amount", _amount);
        v("user_product_id", _stackId);
    }

    // Known once constructed: the unit price times the amount.
    std::int64_t Gain() const { return static_cast<std::int64_t>(_unitPrice) * _amount; }
    std::optional<world::Cell> Cell() const { return _cell; }

    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    // Borrowed until the units are taken: the warehouse may drop an empty stack.
    park::IWarehouseStack* _stack;
    server::IBalanceProvider* _balance = nullptr;
    server::IProductManager* _productManager = nullptr;
    std::string _shopType = "product";
    std::string _productId;
    std::int32_t _amount;
    std::string _stackId;
    std::int32_t _unitPrice = 0;
    std::optional<world::Cell> _cell;
};

} // namespace mirelon::features
