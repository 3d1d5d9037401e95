#pragma once

#include "server/wallet/Currency.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

// Values shared by the actions of one grant: the task redeem command puts the redeemed task
// under Task; nothing else fills the map.
enum class GlobalActionParam : std::int32_t { Mail = 0, Task = 1, Dialogue = 2 };
using GlobalActionParams = std::map<GlobalActionParam, nlohmann::json>;

// The reward families the account area builds and tells apart.
enum class ActionType : std::int32_t { GrantBalance, AddProduct, AddBooster, Other };

// A reward or effect of the task area, executed locally before the server hears of it.
class IAction {
public:
    virtual ~IAction() = default;
    virtual ActionType Type() const = 0;
    virtual void Execute(GlobalActionParams& globalActionParams) = 0;
    // A new record of the parameters the server needs (filled during Execute; empty for a
    // currency grant, "user_product_id" for a product grant).
    virtual nlohmann::json GetParams() const = 0;
};

// An action with an effect on screen.
class IVisualizableAction : public virtual IAction {
public:
    virtual bool PlayEffect() const = 0;
    virtual void PlayEffect(bool value) = 0;
    virtual void ScreenPosition(float x, float y) = 0;
    virtual std::int32_t SortValue() const = 0;
    // The booster's sprite for booster grants, empty otherwise.
    virtual std::string GetSubIcon() const = 0;
};

// A grant of products; the product it names.
class IAddProductAction {
public:
    virtual ~IAddProductAction() = default;
    virtual std::string ProductId() const = 0;
    virtual std::uint32_t Amount() const = 0;
    virtual void Amount(std::uint32_t amount) = 0;
    // A new grant of the same product, product info and amount.
    virtual std::shared_ptr<IVisualizableAction> CopyGrant() const = 0;
};

// Builds the task area's actions: from their JSON record (chosen by "type") and the three grants
// the account area creates itself.
class IActionFactory {
public:
    virtual ~IActionFactory() = default;
    virtual std::shared_ptr<IVisualizableAction> CreateAction(const nlohmann::json& record) = 0;
    virtual std::shared_ptr<IVisualizableAction> CreateGrantBalance(Currency currency,
                                                                    std::int64_t amount) = 0;
    virtual std::shared_ptr<IVisualizableAction> CreateAddProduct(const std::string& productId,
                                                                  std::uint32_t amount) = 0;
    virtual std::shared_ptr<IVisualizableAction> CreateAddBooster(const std::string& boosterId,
                                                                  std::int32_t amount) = 0;
};

} // namespace mirelon::server
