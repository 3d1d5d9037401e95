#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IUnlockManager;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class VideoAdsManager;

// The park billboard's pin: the ad pin while a user video may be watched, else a waiting pin
// counting down to the next one; none while ads are disabled, and no ad pin while the feature is
// locked. A tap on either opens the videos' overview window.
class VideoAdProviderModule : public world::GameEntityModule,
                              public world::IPinActionHandler,
                              public world::ISimulationListener,
                              public world::IDisposable {
public:
    // Without an unlock manager the feature counts as unlocked. The pin module belongs to the same
    // entity.
    VideoAdProviderModule(VideoAdsManager& manager, world::PinModule& pin, kernel::IMessageBus& bus,
                          const server::IUnlockManager* unlocks);

    void UpdatePin();
    const world::PinConfig& AdPin() const { return _adPin; }
    const world::PinConfig& WaitingPin() const { return _waitingPin; }

    void CommitPinAction(world::PinConfig& pin) override;
    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override { UpdatePin(); }
    void Dispose() override;

private:
    VideoAdsManager& _manager;
    world::PinModule& _pinModule;
    const server::IUnlockManager* _unlocks;
    world::PinConfig _adPin;
    world::PinConfig _waitingPin;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

} // namespace mirelon::features
