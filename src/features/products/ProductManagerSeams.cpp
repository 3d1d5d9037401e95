/*
 * Adapts one ProductManager to the interfaces through which warehouse, sale, placement, purchase
 * and HUD code reach it. The adapters keep no stock of their own: each call turns ids into
 * strings, fixes the flags its interface leaves open and goes on to the manager. Stacks and
 * products that come in as interfaces are cast to their concrete types first, and a failed cast
 * ends in a fallback value or no action. AddProductServices registers handlers that share one
 * holder object, which builds each adapter on first request and returns the same one afterwards.
 */
#include "features/products/ProductManagerSeams.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductPurchase.h"
#include "features/products/ProductService.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/UniqueIdentifier.h"
#include "park/managers/ParkService.h"
#include "platform/core/Log.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUserManager.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IPaymentManager.h"

#include <algorithm>
#include <memory>

namespace mirelon::features {

namespace {

// An id without a value becomes an empty string, so the look-ups below receive an empty key
// instead of failing here.
std::string Text(const kernel::MongoId& id) {
    return std::string(id.Value().value_or(""));
}

} // namespace

// --- ProductWarehouseSeams ----------------------------------------------------------------------

const server::IProduct*
ProductWarehouseSeams::GetProductByObjectTemplateId(const std::string& templateId,
                                                    const std::optional<std::string>& variantId) const {
    return _manager.GetProductByObjectTemplateId(templateId, variantId);
}

server::IWarehouseProduct*
ProductWarehouseSeams::AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                           bool increaseXpCount, const park::WarehouseProductInfo* info) {
    // The manager takes an optional, the interface a pointer: null becomes an empty optional,
    // anything else is copied.
    std::optional<park::WarehouseProductInfo> data;
    if (info != nullptr) {
        data = *info;
    }
    // The manager returns a reference, so this pointer is not null. The sixth argument is the
    // from-placement flag, which the bool overload further down passes through.
    return &_manager.AddWarehouseProduct(Text(productId), amount, increaseXpCount, data, std::nullopt, false,
                                         false);
}

const server::IProduct*
ProductWarehouseSeams::GetProductByObjectTemplateId(const std::string& templateId) const {
    return _manager.GetProductByObjectTemplateId(templateId);
}

// Gives 0 for a foreign product type, for a product without shop data and for a negative price.
// The check before the cast matters: -5 converted straight to unsigned would read as 4294967291.
std::uint32_t ProductWarehouseSeams::SellPrice(const server::IProduct& product) const {
    const auto* own = dynamic_cast<const VOProduct*>(&product);
    const std::int32_t price = own != nullptr && own->Shop() ? own->Shop()->SellPrice : 0;
    return price > 0 ? static_cast<std::uint32_t>(price) : 0;
}

void ProductWarehouseSeams::SellItem(server::IWarehouseProduct& stack, std::int32_t amount,
                                     std::optional<world::Cell> cell) {
    // Both casts must succeed. A stack of another type and a stack whose Product is null or of
    // another type all leave `product` null and are refused together.
    auto* own = dynamic_cast<VOWarehouseProduct*>(&stack);
    const auto* product = own != nullptr ? dynamic_cast<const VOProduct*>(own->Product) : nullptr;
    if (product == nullptr) {
        platform::EngineLog::Warning("[Products] cannot sell stack " + Text(stack.Id()) +
                                     ": not a warehouse stack of a known product");
        return;
    }
    // The shared_ptr is a temporary, released when this statement ends; the command lives longer
    // only if something took a share during Execute.
    std::make_shared<SellItemCommand>(*own, *product, product->Shop() ? product->Shop()->SellPrice : 0,
                                      amount, cell)
        ->Execute();
}

input::IPlacementStack*
ProductWarehouseSeams::GetWarehouseProductByTemplateId(const kernel::MongoId& productId, bool ignoreCount) {
    // The third argument is the info-match flag and the fourth the count flag. Info matching stays
    // on here with null info, while the caller decides about the count.
    return _manager.FindStack(Text(productId), nullptr, false, ignoreCount);
}

// Without the ignoreCount argument the call takes a different path: it asks for LimitStack, not
// FindStack. Adding or dropping that argument at a call site therefore changes the look-up, not
// just a flag.
IPurchaseStack* ProductWarehouseSeams::GetWarehouseProductByTemplateId(const kernel::MongoId& productId) {
    return _manager.LimitStack(Text(productId));
}

// Differs from the overload above in its last parameter, a bool in place of an info pointer. No
// extra data is attached to the units added here.
VOWarehouseProduct* ProductWarehouseSeams::AddWarehouseProduct(const kernel::MongoId& productId,
                                                               std::int32_t amount, bool increaseXpCount,
                                                               bool fromPlacement) {
    return &_manager.AddWarehouseProduct(Text(productId), amount, increaseXpCount, std::nullopt, std::nullopt,
                                         fromPlacement, false);
}

// The id is that of the stack, while the look-ups and additions above take the product's id.
void ProductWarehouseSeams::RemoveWarehouseProduct(const kernel::MongoId& stackId, std::int32_t amount,
                                                   bool used) {
    _manager.RemoveStackUnits(Text(stackId), amount, used);
}

// A stack of another type is ignored without a log entry, unlike in SellItem.
void ProductWarehouseSeams::UpdateWarehouseProduct(IPurchaseStack& stack) {
    if (auto* own = dynamic_cast<VOWarehouseProduct*>(&stack)) {
        _manager.UpdateWarehousProduct(*own);
    }
}

std::vector<ui::WarehouseStackState> ProductWarehouseSeams::GetWarehouseProducts() const {
    std::vector<ui::WarehouseStackState> states;
    states.reserve(_manager.Stacks().size());
    for (const auto& stack : _manager.Stacks()) {
        ui::WarehouseStackState state;
        state.Count = stack->StackCount;
        state.IsNew = stack->StackIsNew;
        // A stack without a known product still gets an entry, with its count and new flag; only
        // the product-derived fields keep their defaults. The result thus has one entry per stack,
        // in the manager's order.
        if (const auto* product = dynamic_cast<const VOProduct*>(stack->Product)) {
            const auto& categories = product->Categories();
            state.Convertible = std::find(categories.begin(), categories.end(),
                                          ProductCategory::convertible) != categories.end();
            state.AllowedParks = product->ParkTypes();
        }
        states.push_back(std::move(state));
    }
    return states;
}

// --- ProductBuyAgainShop ------------------------------------------------------------------------

const park::IBuyAgainProduct*
ProductBuyAgainShop::GetProductByObjectTemplateId(const std::string& templateId) const {
    return _manager.GetProductByObjectTemplateId(templateId);
}

// The mirror of the placement look-up: the caller decides about the info match, and the count is
// always ignored.
park::IBuyAgainStack* ProductBuyAgainShop::GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                                           bool ignoreInfoMatch) {
    return _manager.FindStack(Text(productId), nullptr, ignoreInfoMatch, true);
}

std::int32_t ProductBuyAgainShop::GetWarehouseProductBuyCount(const kernel::MongoId& productId) const {
    return _manager.GetWarehouseProductBuyCount(Text(productId));
}

void ProductBuyAgainShop::UpdateWarehouseProduct(park::IBuyAgainStack& stack) {
    if (auto* own = dynamic_cast<VOWarehouseProduct*>(&stack)) {
        _manager.UpdateWarehousProduct(*own);
    }
}

// --- registration -------------------------------------------------------------------------------

namespace {

// The seam objects, made on first use from the registered manager.
struct ProductSeamObjects {
    // Purchase keeps a reference to *Warehouse. Members are destroyed in reverse order, so
    // Warehouse must stay declared before Purchase.
    std::unique_ptr<ProductWarehouseSeams> Warehouse;
    std::unique_ptr<ProductBuyAgainShop> BuyAgain;
    std::unique_ptr<ProductPurchase> Purchase;
    std::unique_ptr<ProductSourcePopups> SourcePopups;

    // Looks the manager up by its interface and casts to the concrete class the adapters need;
    // null if there is no such service or it is another implementation.
    static ProductManager* Manager(kernel::ServiceManager& services) {
        return dynamic_cast<ProductManager*>(services.GetService<server::IProductManager>());
    }
    // A failed look-up is not remembered: null is returned and the next call tries again. Once
    // built, the adapter holds a reference to the manager, which must outlive it.
    ProductWarehouseSeams* WarehouseSeams(kernel::ServiceManager& services) {
        if (!Warehouse) {
            if (ProductManager* manager = Manager(services)) {
                Warehouse = std::make_unique<ProductWarehouseSeams>(*manager);
            }
        }
        return Warehouse.get();
    }
    ProductBuyAgainShop* BuyAgainShop(kernel::ServiceManager& services) {
        if (!BuyAgain) {
            if (ProductManager* manager = Manager(services)) {
                BuyAgain = std::make_unique<ProductBuyAgainShop>(*manager);
            }
        }
        return BuyAgain.get();
    }
    ProductPurchase* PlacementPurchase(kernel::ServiceManager& services) {
        if (!Purchase) {
            auto* payments = services.GetService<server::IPaymentManager>();
            // Goes through WarehouseSeams so that purchases book on the same adapter the warehouse
            // handlers return.
            ProductWarehouseSeams* warehouse = WarehouseSeams(services);
            if (payments != nullptr && warehouse != nullptr) {
                Purchase = std::make_unique<ProductPurchase>(*payments, *warehouse);
            }
        }
        return Purchase.get();
    }
    ProductSourcePopups* Popups(kernel::ServiceManager& services) {
        if (!SourcePopups) {
            ProductManager* manager = Manager(services);
            auto* bus = services.GetService<kernel::IMessageBus>();
            if (manager != nullptr && bus != nullptr) {
                // Only the manager and the bus are required at this point; ILoca is handed over as
                // a Later and is not checked here.
                SourcePopups = std::make_unique<ProductSourcePopups>(
                    *manager, *bus, kernel::Later<kernel::ILoca>(services),
                    [&services]() -> const park::VOParkHolder* {
                        // The park service is looked up on each call, so it may appear after the
                        // popups are built; until then the holder is null. The lambda captures the
                        // service manager by reference, which must outlive the popups.
                        const auto* parks = services.GetService<park::ParkService>();
                        return parks != nullptr ? &parks->VoParkHolder() : nullptr;
                    });
            }
        }
        return SourcePopups.get();
    }
};

} // namespace

void AddProductServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<ProductService>("ProductService");
    catalog.AddSingleton<server::IProductManager, ProductManager>("IProductManager");
    // The seam type comes first, the service behind it second: the concrete manager is reached
    // through the registration of its interface.
    catalog.AddSeam<ProductManager, server::IProductManager>();
    catalog.AddSingleton<ProductCollectionManager>("ProductCollectionManager");
    catalog.AddSeam<features::IProductCollectionUnlocks, ProductCollectionManager>();
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto seams = std::make_shared<ProductSeamObjects>();
        // The handlers capture this raw pointer, so they are valid only while the shared_ptr
        // returned at the end is held.
        ProductSeamObjects* s = seams.get();
        // This handler and the next four return the same ProductWarehouseSeams object. The
        // explicit return type of each lambda converts the pointer to the right base, which
        // matters with several base classes.
        services.RegisterHandler<park::IWarehouseReturns>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> park::IWarehouseReturns* { return s->WarehouseSeams(c); });
        services.RegisterHandler<park::IParkObjectSale>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> park::IParkObjectSale* { return s->WarehouseSeams(c); });
        services.RegisterHandler<input::IPlacementWarehouse>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> input::IPlacementWarehouse* { return s->WarehouseSeams(c); });
        services.RegisterHandler<IPurchaseWarehouse>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> IPurchaseWarehouse* { return s->WarehouseSeams(c); });
        services.RegisterHandler<ui::IWarehouseStacks>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> ui::IWarehouseStacks* { return s->WarehouseSeams(c); });
        services.RegisterHandler<park::IBuyAgainShop>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> park::IBuyAgainShop* { return s->BuyAgainShop(c); });
        // Yields null while the payment manager or the product manager cannot be found, so the
        // result can differ between an early and a later request.
        services.RegisterHandler<input::IProductPurchase>(
            std::nullopt,
            [s](kernel::ServiceManager& c) -> input::IProductPurchase* { return s->PlacementPurchase(c); });
        services.RegisterHandler<ProductSourcePopups>(
            std::nullopt, [s](kernel::ServiceManager& c) -> ProductSourcePopups* { return s->Popups(c); });
        // Converting to shared_ptr<void> keeps the original deleter, so the adapters are still
        // destroyed properly.
        return seams;
    });
}

} // namespace mirelon::features
