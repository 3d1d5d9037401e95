#pragma once

#include "features/buildings/transport/TransportServices.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/EntityModule.h"
#include "world/entities/IGameEntityModule.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {
class HelicopterAnimationHandler;
}
namespace mirelon::park {
class BuildingDataProvider;
class IParkTemplate;
} // namespace mirelon::park

namespace mirelon::features {

// The helicopter pad: a travel button for every other park the player has unlocked, and one that
// opens the travel window; the camera looks at the pad after every arrival in an own park.
class TransportBuildingModule : public world::GameEntityModule,
                                public ui::IContextMenuProvider,
                                public world::IDisposable {
public:
    TransportBuildingModule(park::BuildingDataProvider& building, TransportServices services);
    ~TransportBuildingModule() override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    // Opens the travel window; with a template the window flies there at once.
    void OpenTransportWindow(const park::IParkTemplate* parkTemplate);
    // The helicopter below the building's scene object; null without a visual.
    movement::HelicopterAnimationHandler* Helicopter() const;

    // The subscription ends with the entity rather than on the first switch after it.
    void Dispose() override;

private:
    void OnParkSwitched(bool isOwn);

    park::BuildingDataProvider& _building;
    TransportServices _services;
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _token;
};

} // namespace mirelon::features
