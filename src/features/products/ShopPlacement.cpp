/*
 * Starts placing a product in the park, either from a warehouse stack or as a purchase. Both entry
 * points go through Starter, which on first success gathers the services, builds the mode runner
 * and the placement starter, and keeps them for later calls. While a required service is missing,
 * a request logs a warning and does nothing, and the next one tries again.
 */
#include "features/products/ShopPlacement.h"

#include "features/products/ProductManager.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementInputMode.h"
#include "input/placement/ProductPlacementSeams.h"
#include "input/placement/ProductPlacementStarter.h"
#include "kernel/services/ServiceLocator.h"
#include "park/factories/IFactoryManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/IEntityManager.h"
#include "world/seams/IParkInstanceView.h"

namespace mirelon::features {

// Looks up no services, so the object can be built before they are registered.
ShopPlacement::ShopPlacement(platform::SceneGraph& graph) : _graph(graph) {}

ShopPlacement::~ShopPlacement() {
    // The modes go before the runner that keeps them.
    _starter.reset();
    _runner.reset();
}

input::ProductPlacementStarter* ShopPlacement::Starter() {
    // Built once: the services found at that time are kept until this object is destroyed, and
    // later changes in the locator are not picked up.
    if (_starter) {
        return _starter.get();
    }
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    input::ProductPlacementServices services;
    services.Move = input::MoveEntityServices::FromLocator(_graph);
    auto* factories = locator != nullptr ? locator->GetService<park::IFactoryManager>() : nullptr;
    auto* instances = locator != nullptr ? locator->GetService<world::IParkInstanceView>() : nullptr;
    // These three are required. Returning before anything is stored leaves the next call free to
    // retry. Passing the check also proves the locator is not null, since the factories came from
    // it, so the lookups below use it directly.
    if (services.Move.Input == nullptr || factories == nullptr || instances == nullptr) {
        platform::EngineLog::Warning("ShopPlacement: no input, factories or park yet; nothing is placed");
        return nullptr;
    }
    _runner = std::make_unique<input::PlacementModeRunner>(*services.Move.Input, _graph.Loop());
    // The lambda keeps a bare pointer to the factory manager, which must outlive the starter.
    services.CreateEntity = [factories](const input::IPlacementShopProduct& product,
                                        const park::DataParams& params) {
        return factories->CreateNewEntityFromProduct(&product, true, params);
    };
    services.DiscardEntity = [instances](const world::GameEntityPtr& entity) {
        // The entity manager is asked for at each discard, not captured, so the removal goes to
        // the park current at that moment; with none, nothing is removed.
        if (world::IEntityManager* entities = instances->CurrentEntityManager()) {
            entities->RemoveEntity(entity, false);
        }
    };
    services.Warehouse = locator->GetService<input::IPlacementWarehouse>();
    // A borrowed pointer: this object owns the runner, which is why the destructor releases the
    // starter first.
    services.Runner = _runner.get();
    auto* products = dynamic_cast<ProductManager*>(locator->GetService<server::IProductManager>());
    // Read at each call, so a level gained after the starter was built counts. Without a product
    // manager the level is 0.
    services.PlayerLevel = [products] { return products != nullptr ? products->PlayerLevel() : 0; };
    // The services from here on, like the warehouse above, are handed over as the locator returns
    // them, without a null check or a warning here.
    services.Balance = locator->GetService<server::IBalanceProvider>();
    services.Purchase = locator->GetService<input::IProductPurchase>();
    services.Guild = locator->GetService<input::IGuildManager>();
    services.Popups = locator->GetService<input::IPlacementPopups>();
    services.Store = locator->GetService<server::IStorePaymentManager>();
    services.EffectAnchors = locator->GetService<server::IEffectAnchors>();
    // The bundle is moved into the starter, so the local services must not be used after this.
    _starter = std::make_unique<input::ProductPlacementStarter>(std::move(services));
    return _starter.get();
}

void ShopPlacement::StartWarehousePlacement(const park::IBuyAgainProduct& product,
                                            park::IBuyAgainStack& stack, const park::PlacementStart& start) {
    // A null starter drops the request; Starter has already logged the reason, and the caller gets
    // no result.
    if (input::ProductPlacementStarter* starter = Starter()) {
        starter->StartWarehousePlacement(product, stack, start);
    }
}

void ShopPlacement::StartBuyPlacement(const park::IBuyAgainProduct& product,
                                      const park::PlacementStart& start) {
    // Same path as the warehouse start, but with no stack to take the product from.
    if (input::ProductPlacementStarter* starter = Starter()) {
        starter->StartBuyPlacement(product, start);
    }
}

} // namespace mirelon::features
