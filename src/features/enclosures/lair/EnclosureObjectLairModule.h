#pragma once

#include "features/enclosures/lair/LairBreedingSeams.h"
#include "kernel/messages/MessageSender.h"
#include "platform/scene/SceneRef.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class ILoca;
class IMessageBus;
class INotification;
} // namespace mirelon::kernel
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class NestingSiteComponent;

class EnclosureObjectDataProvider;

// The lair of an enclosure: its pins show the enclosure's breeding (a countdown while it runs, a
// finish pin once the babies are due) and open the breeding window or finish it; its context menu
// offers the lair's upgrade (or the running upgrade's acceleration) and the breeding flow. It
// keeps no state: the breeding comes from the breeding manager on every tick, the stage from the
// object's record.
class EnclosureObjectLairModule : public world::GameEntityModule,
                                  public world::IEnclosureObjectLairModule,
                                  public ui::IContextMenuProvider,
                                  public world::ISimulationListener,
                                  public world::IPinActionHandler {
public:
    static constexpr const char* BreedingPinType = "breeding_pin";
    static constexpr const char* FinishBreedingPinType = "finish_breeding_pin";

    // Every service may be missing; what it serves is then skipped.
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        const kernel::DateUtils* Clock = nullptr;
        server::ISoundManager* Sound = nullptr;
        const kernel::ILoca* Loca = nullptr;
        // Asked when used: the breeding manager may come after the park's objects.
        std::function<ILairBreeding*()> Breeding;
    };

    EnclosureObjectLairModule(EnclosureObjectDataProvider& dataProvider, Services services);

    bool IsBreeding() const override;
    world::GameEntity* GetEnclosureContaining() const override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    // None: the data provider gives move and remove.
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }

    void AdvanceSimulation(world::ParkState&) override { UpdateSimulation(); }
    // The breeding pins follow the enclosure's breeding slot.
    void UpdateSimulation() override;
    void CommitPinAction(world::PinConfig& pin) override;

    // The breeding button: the running breeding's window, else the start popup of a breedable
    // enclosure (or, without a free slot, the no-slot popup), else the window telling why not.
    void OnShowBreedingWindow();
    // No cleaning slot blocks the button from closing the menu.
    bool BreedingButtonUsable() const;

    world::PinConfig& BreedingPin() { return _breedingPin; }
    world::PinConfig& FinishBreedingPin() { return _finishBreedingPin; }

private:
    ILairBreeding* Breeding() const;
    std::optional<LairBreedingSlot> Slot() const;
    world::PinModule* Pins() const;
    void PlayClick() const;
    void OpenBreedingWindow(bool forThisEnclosure, bool isImpossible);
    void ShowNoSlotPopup();
    // The nest of the lair's view, found once the view exists; its eggs follow the breeding.
    void UpdateNest(bool active, bool finished);

    EnclosureObjectDataProvider& _dataProvider;
    Services _services;
    world::PinConfig _breedingPin;
    world::PinConfig _finishBreedingPin;
    platform::SceneRef<NestingSiteComponent> _nest;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
