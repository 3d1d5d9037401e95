#pragma once

#include "features/visitors/VisitorWishes.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <memory>

namespace mirelon::kernel {
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class VisitorManager;

// Opens the shop beside the park on the construction products of the filter's categories.
void ShowShopForWish(kernel::IMessageBus& bus, const kernel::MessageSender& sender, WishShopPair filter,
                     bool useCategories);

// A visitor's wish: an idle visitor takes one from the pool at a game tick and shows it as a
// bubble; one that starts leaving gives it back, and one whose wish left the pool because enough
// was built turns happy. Tapping the bubble explains it and offers the shop.
class VisitorWishModule : public world::GameEntityModule,
                          public world::ISimulationListener,
                          public world::IDisposable,
                          public world::IPinActionHandler {
public:
    struct Services {
        kernel::Later<kernel::IMessageBus> bus;
        kernel::Later<kernel::ILoca> loca;
    };
    VisitorWishModule(VisitorManager& manager, world::PinModule& pin, Services services);

    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override;
    void Dispose() override;
    void CommitPinAction(world::PinConfig& pin) override;

    const std::shared_ptr<VisitorWish>& CurrentWish() const { return _currentVisitorWish; }
    world::PinConfig& BubblePin() { return _bubblePinConfig; }

private:
    void OpenShop(const VisitorWishTemplate& wishTemplate) const;

    VisitorManager& _visitorManager;
    world::PinModule& _pinModule;
    Services _services;
    std::shared_ptr<VisitorWish> _currentVisitorWish;
    world::PinConfig _bubblePinConfig{"VisitorWishPin", world::PinBaseType::VisitorWishPin};
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
