#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class ITreasureChestManager;

// The treasure-chest window's parameter: the building whose chest it opens.
class LotteryWindowAction : public kernel::BaseWindowAction {
public:
    explicit LotteryWindowAction(park::BuildingDataProvider& building) : Building(&building) {}
    park::BuildingDataProvider* Building;
};

// The treasure-chest building: a gift pin once a chest is ready, else an acceleration pin counting
// down to it, both hidden while a chest command is on its way; the matching button joins the
// building's menu. The chest's timing, opening and acceleration belong to the manager.
class LotteryModule : public world::GameEntityModule,
                      public ui::IContextMenuProvider,
                      public world::IPinActionHandler,
                      public world::ISimulationListener,
                      public world::IDisposable {
public:
    LotteryModule(park::BuildingDataProvider& building, world::PinModule& pin, ITreasureChestManager& manager,
                  kernel::IMessageBus* bus);

    // Never set: the entries join the menu another module of the building opens.
    std::string ContextMenu() const override { return {}; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    void CommitPinAction(world::PinConfig& pin) override;
    void AdvanceSimulation(world::ParkState&) override {}
    // The pins follow the manager on every game tick, except while placing or building.
    void UpdateSimulation() override;
    void UpdatePin();
    void OpenLotteryUI();
    void OpenAccelerateLottery();

    // The manager's notification, and its hold on the building, end with the entity.
    void Dispose() override;

    world::PinConfig& LotteryPin() { return _lotteryPin; }
    world::PinConfig& AcceleratePin() { return _acceleratePin; }

private:
    park::BuildingDataProvider& _building;
    world::PinModule& _pinModule;
    ITreasureChestManager& _manager;
    kernel::IMessageBus* _bus;
    kernel::MessageSender _sender{this};
    world::PinConfig _lotteryPin;
    world::PinConfig _acceleratePin;
    platform::Subscription _pending;
};

} // namespace mirelon::features
