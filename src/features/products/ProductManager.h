#pragma once

#include "features/products/ProductCategory.h"
#include "features/products/ProductIndex.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/seams/IProductManager.h"
#include "server/transport/WebError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirelon::park {
enum class ConstructionType : std::int32_t;
enum class ProductInfoType : std::int32_t;
class WarehouseProductInfo;
} // namespace mirelon::park

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class MongoIdGenerator;
class UniqueIdentifier;
} // namespace mirelon::kernel
namespace mirelon::platform {
class IKeyValueStore;
}
namespace mirelon::server {
class IEventManager;
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::features {
class UnlockFeatureCommand;
} // namespace mirelon::features

namespace mirelon::features {

class ProductService;
class VOProduct;
class VOWarehouseProduct;
struct GetProductsResponse;

// The one owner of the product catalogue and of the player's warehouse on the client (phase
// PreInit1, so the catalogue is in place before the player record asks for its products). It
// answers every look-up of products and stacks, applies every local change of a stack and
// announces it, keeps the "new" marks of shop products and stacks on the device, and applies
// event discounts to shop prices.
//
// Stacks are owned here and keep their address while the warehouse list is reordered; a new
// player record replaces them, and the replaced ones (and a replaced catalogue) stay alive until
// the record after, so a command holding one from before does not dangle.
class ProductManager : public kernel::InitializableService, public server::IProductManager {
public:
    static constexpr const char* NewShopProductsKey = "NewShopProducts";
    static constexpr const char* NewWarehouseProductsKey = "NewWarehouseProducts";

    using Inject =
        kernel::Inject<ProductService, kernel::IMessageBus, kernel::Optional<kernel::DateUtils>,
                       kernel::Optional<kernel::MongoIdGenerator>, kernel::Optional<platform::IKeyValueStore>,
                       kernel::Optional<kernel::UniqueIdentifier>, kernel::Later<server::IUnlockManager>,
                       kernel::Later<server::IEventManager>, kernel::Later<server::IUserManager>>;
    // Every service but the product service and the bus may be missing: without a clock stacks
    // are stamped 0, without ids a new stack has none, without a store or identity the new marks
    // are not kept, without the unlock manager no feature is unlocked, without the events manager
    // no discount applies, and without a player the level counts as 0.
    ProductManager(ProductService& service, kernel::IMessageBus& bus,
                   const kernel::DateUtils* clock = nullptr, kernel::MongoIdGenerator* ids = nullptr,
                   platform::IKeyValueStore* store = nullptr,
                   const kernel::UniqueIdentifier* identity = nullptr,
                   kernel::Later<server::IUnlockManager> unlocks = {},
                   kernel::Later<server::IEventManager> events = {},
                   kernel::Later<server::IUserManager> users = {});
    ~ProductManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    // --- the catalogue ----------------------------------------------------------------------
    // Sends "getProducts" again; the reply replaces the catalogue.
    void RefreshProducts();
    // The reply of "getProducts" (public so tests can feed replies).
    // Takes the products from the reply.
    void GetProducts_OnComplete(GetProductsResponse&& response);
    void GetProducts_OnError(const server::WebError& error);

    const std::vector<VOProduct*>& Products() const { return _products; }
    // First product whose id text is exactly `id`; null when none.
    VOProduct* FindProduct(const std::string& id) const;
    std::vector<VOProduct*> GetProductsByConstructionType(park::ConstructionType type) const;
    std::vector<VOProduct*> GetProductsByCategory(ProductCategory category) const;
    // Replaces the entry with the same id (the new one goes to the end); false when none has it.
    bool UpdateProduct(const VOProduct& product);
    // The product whose construction builds the template: with no variant one without a variant,
    // else one of that variant.
    VOProduct* GetProductByObjectTemplateId(const std::string& templateId,
                                            const std::optional<std::string>& variantId = std::nullopt) const;

    // --- the warehouse ----------------------------------------------------------------------
    const std::vector<std::unique_ptr<VOWarehouseProduct>>& Stacks() const { return _stacks; }
    VOWarehouseProduct* GetWarehouseProductByMongoId(const std::string& id) const;
    // The first stack, in warehouse order, of the product whose extra data matches `productInfo`
    // (both none, or both present and matching) unless ignoreInfoMatch; only stacks with units
    // unless ignoreCount.
    VOWarehouseProduct* FindStack(const std::string& productId, const park::WarehouseProductInfo* productInfo,
                                  bool ignoreInfoMatch, bool ignoreCount) const;
    // The product's stack without extra data, also one of 0 units: where its buy counts live.
    VOWarehouseProduct* LimitStack(const std::string& productId) const {
        return FindStack(productId, nullptr, false, true);
    }
    std::vector<VOWarehouseProduct*>
    GetVoWarehouseProductsByProductInfoType(park::ProductInfoType type) const;
    std::vector<VOWarehouseProduct*> GetWarehouseProductsByCategory(ProductCategory category) const;
    std::vector<VOWarehouseProduct*>
    GetWarehouseProductsByConstructionType(park::ConstructionType type) const;
    // The first stack with units whose product builds the template (variants as above).
    VOWarehouseProduct*
    GetWarehouseProductByObjectTemplateId(const std::string& templateId,
                                          const std::optional<std::string>& variantId = std::nullopt) const;
    std::int32_t GetProductCount(const std::string& productId) const;
    std::int32_t GetWarehouseProductBuyCount(const std::string& productId) const;
    std::vector<VOWarehouseProduct*> GetFrozenAnimals() const;
    std::vector<std::string> GetNotFrozenIds() const;

    // Stamps the stack, moves it to the end of the warehouse and announces the change. A stack
    // that is not the manager's own is copied in, replacing the one with its id.
    VOWarehouseProduct& UpdateWarehousProduct(VOWarehouseProduct& stack);
    // Adds units to the target (the stack with warehouseProductId, else the first of the product
    // with matching extra data, whatever its count) or to a new stack, marks it new and returns it.
    VOWarehouseProduct& AddWarehouseProduct(const std::string& templateId, std::int32_t amount,
                                            bool increaseXpCount,
                                            const std::optional<park::WarehouseProductInfo>& productInfo,
                                            const std::optional<std::string>& warehouseProductId,
                                            bool fromPlacement, bool forceMongoId);
    // Always a new stack, appended without an announcement. The first DNA part while "trade" is
    // locked asks the server to unlock it (once while that request is unanswered).
    VOWarehouseProduct& CreateAndAddWarehouseProduct(const std::string& productId, std::int32_t count,
                                                     std::int32_t xpCount, std::int32_t buyCount,
                                                     std::optional<park::WarehouseProductInfo> productInfo,
                                                     std::optional<kernel::MongoId> id);
    // A ready stack joins the first matching stack of its product with all its units (count and
    // XP count), else it is appended as it is.
    void AddWarehouseProduct(VOWarehouseProduct stack);
    // Takes units out of the stack with that id (used: placed units spend their XP first). An
    // amount of 0 or less or above the stack's count is refused and logged: counts never go
    // negative. Returns whether the units were taken.
    bool RemoveStackUnits(const std::string& id, std::int32_t amount, bool used);

    // --- buy limit --------------------------------------------------------------------------
    // The product's limit at the player's level plus its paid extensions.
    std::int32_t BuyLimit(const VOProduct& product) const;
    bool IsBuyLimitReached(const VOProduct& product) const;
    std::int32_t PlayerLevel() const;

    // --- new marks and discounts --------------------------------------------------------------
    void ToggleNewProduct(VOProduct& product, bool isNew);
    void ToggleNewWarehouseProduct(VOWarehouseProduct& stack, bool isNew);
    // Clears every discount price, then gives each shop product the price of the first active
    // shop-category discount that covers it; with reset only the clearing. Clearing first means an
    // expired discount never stays on a product.
    void UpdateDiscounts(bool reset) override;

    // --- small answers --------------------------------------------------------------------------
    bool CheckProductLocked(const VOProduct& product) const;
    // A part's result, else the product's id.
    std::string GetName(const VOProduct& product) const;
    // The booster kind text of the first booster flag of the product, else of its "_part"
    // product; none when neither has one.
    std::optional<std::string> IsProductInBooster(const VOProduct& product) const;
    bool IsProductInShop(const VOProduct& product) const;
    bool IsGuildStatue(const VOProduct& product) const;

    // server::IProductManager
    const server::IProduct* GetProduct(const kernel::MongoId& id) const override;
    std::vector<server::IProduct*> GetProducts() override;
    std::int32_t GetProductCount(const kernel::MongoId& templateId) const override;
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                               const std::string* productInfo,
                                                               bool ignoreInfoMatch,
                                                               bool ignoreCount) override;
    void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) override;
    void UpdateWarehouseProduct(server::IWarehouseProduct& stack) override;
    // Replaces the warehouse with the record's stacks; empty entries and stacks of products the
    // catalogue lacks are left out with a warning.
    void RefreshWarehouseProducts(const nlohmann::json& products) override;
    void LoadNewWarehouseProductsList() override;
    void SaveNewShopProductsList() override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void Announce();
    std::int64_t Now() const;
    std::string StoreKey(const char* key) const;
    void LoadNewShopProductsList();
    void SaveNewWarehouseProductsList();
    void RebuildIndex();

    ProductService& _service;
    const kernel::DateUtils* _clock;
    kernel::MongoIdGenerator* _ids;
    platform::IKeyValueStore* _store;
    const kernel::UniqueIdentifier* _identity;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<server::IEventManager> _events;
    kernel::Later<server::IUserManager> _users;
    kernel::MessageSender _sender{this};

    // The catalogue in its order: the products of the last reply (held as the reply read them, so
    // they are never copied) and those replaced one by one since.
    std::vector<VOProduct*> _products;
    std::vector<VOProduct> _catalogue;
    std::vector<std::unique_ptr<VOProduct>> _updatedProducts;
    ProductIndex _productIndex;
    std::vector<std::unique_ptr<VOWarehouseProduct>> _stacks;
    // Replaced by the last catalogue reply or player record; dropped with the next record.
    std::vector<std::vector<VOProduct>> _retiredCatalogues;
    std::vector<std::unique_ptr<VOProduct>> _retiredProducts;
    std::vector<std::unique_ptr<VOWarehouseProduct>> _retiredStacks;
    platform::Subscription _complete;
    platform::Subscription _error;
    // The last "unlockFeature" for trade, until the server has answered it.
    std::shared_ptr<features::UnlockFeatureCommand> _tradeUnlock;
};

} // namespace mirelon::features
