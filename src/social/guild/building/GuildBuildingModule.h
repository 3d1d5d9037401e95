#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/ServiceManager.h"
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
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::social {

class IGuildManager;

// The guild building: its menu leads to the guild windows (the invitations without a guild), the
// search, the global ranking and the past contests; a chat pin shows over it while newer chat
// activity is known, and tapping it opens the chat.
class GuildBuildingModule : public world::GameEntityModule,
                            public world::IPinActionHandler,
                            public ui::IContextMenuProvider,
                            public world::ISimulationListener {
public:
    static constexpr const char* MessagePinType = "guild_message_pin";

    GuildBuildingModule(park::BuildingDataProvider& building, kernel::IMessageBus& bus, world::PinModule& pin,
                        kernel::Later<IGuildManager> guildManager);

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    void AdvanceSimulation(world::ParkState& state) override;
    void UpdateSimulation() override {}
    void CommitPinAction(world::PinConfig& config) override;

    world::PinConfig& MessagePin() { return MESSAGE_PIN; }

private:
    void Navigate(const char* window, kernel::WindowMode mode, bool showAdvisor);
    void ShowRanking();

    park::BuildingDataProvider& _building;
    kernel::IMessageBus& _bus;
    world::PinModule& _pinModule;
    kernel::Later<IGuildManager> _guildManager;
    world::PinConfig MESSAGE_PIN;
    kernel::MessageSender _sender{this};
};

// Registers the guild building's module with the park's building factory.
void AddGuildBuildingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::social
