#pragma once

#include "features/visitors/VisitorModules.h"
#include "features/visitors/VisitorPurchases.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Vector3.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class IEntityManager;
class PinModule;
} // namespace mirelon::world
namespace mirelon::movement {
class QueueActionSpot;
}

namespace mirelon::features {

// A visitor's share of the park's spending: it takes a purchase when it turns happy, and at its
// next game tick after the purchase ended shows how (bought, or expired and angry).
class VisitorPurchaseModule : public world::GameEntityModule,
                              public world::ISimulationListener,
                              public world::IDisposable,
                              public world::IPinActionHandler,
                              public IMoodChangedListener {
public:
    static constexpr float PinLifetime = 4.0f;
    static constexpr const char* TapSound = "back-button-03";

    struct Services {
        kernel::Later<kernel::IMessageBus> bus;
        kernel::Later<kernel::ILoca> loca;
        kernel::Later<server::ISoundManager> sound;
    };
    VisitorPurchaseModule(IVisitorPurchaseManager& manager, world::PinModule& pin, Services services);

    void AdvanceSimulation(world::ParkState&) override {}
    // Ends a finished purchase with its pin, or takes one when the visitor turned happy.
    void UpdateSimulation() override;
    // A held purchase goes back to the pool.
    void Dispose() override;
    void CommitPinAction(world::PinConfig& pin) override;
    void MoodChanged(Mood mood) override;

    // The held purchase unless it left the pool.
    std::shared_ptr<VisitorPurchase> GetCurrentPurchase() const;
    // No store for it: the unit is given up when its type still holds one; why goes in the log.
    void ExpirePurchase(const std::string& why = {});
    IVisitorPurchaseManager& Manager() const { return _manager; }

    world::PinConfig& PurchasedPin() { return _purchasedPinConfig; }
    world::PinConfig& PurchaseExpiredPin() { return _purchaseExpiredPinConfig; }
    std::optional<StoreType> LastStoreType() const { return _lastStoreType; }

private:
    void ShowPopup(bool expired, const std::string& image);

    IVisitorPurchaseManager& _manager;
    world::PinModule& _pinModule;
    Services _services;
    std::shared_ptr<VisitorPurchase> _currentPurchase;
    bool _assignPurchase = false;
    std::optional<StoreType> _lastStoreType;
    world::PinConfig _purchasedPinConfig;
    world::PinConfig _purchaseExpiredPinConfig;
    kernel::MessageSender _sender{this};
};

// Walks a visitor holding a purchase to a store of its type nearby, where it queues, hands over
// the money and fills the till; without a store in reach the purchase expires and it strolls on.
class VisitorPurchaseBehaviour : public movement::HumanStrollBehaviour {
public:
    static constexpr float StoreReach = 32.0f;

    // The network and the entities are borrowed; the entities are those of the park current when
    // the visitor was made.
    VisitorPurchaseBehaviour(movement::PathNetwork& pathNetwork, VisitorPurchaseModule& purchaseModule,
                             world::IEntityManager& entityManager,
                             kernel::Later<platform::RoutineHost> routines);

    void FillQueue(movement::JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   movement::IActorController* ctrl) override;

    // The queue of the first store of the type within reach that has a usable spot; its spot is
    // taken. Null when that store's shortest usable queue is full or no store qualifies.
    std::shared_ptr<movement::IBehaviourJob> FindStoreInArea(world::GameEntity& visitor, world::Cell from,
                                                             StoreType type);

private:
    VisitorPurchaseModule& _visitorPurchaseModule;
    world::IEntityManager& _entityManager;
    kernel::Later<platform::RoutineHost> _routines;
    // Why the last search found no store, for the log.
    std::string _lastMiss;
    // Ends the callbacks of queued jobs that outlive the behaviour.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace mirelon::features
