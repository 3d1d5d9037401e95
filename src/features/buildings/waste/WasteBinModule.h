#pragma once

#include "features/buildings/money/MoneyServices.h"
#include "kernel/services/GameConstantKeys.h"
#include "park/objects/IJobSite.h"
#include "server/commands/Command.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/IVisualStateProvider.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {
class IActionSpot;
}
namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class VisitorWasteModule;

// A waste bin: visitors drop waste into it one unit at a time, the player empties it for XP. The
// fill is the record's "current_waste" over the template's "waste_cap", a cap of 0 counting as
// full; the pin shows from half full, the looks are "empty", "half" and "full" (a fill above 1
// looks full). Full bins call garbage men ("trash"), others take visitors' waste ("wastebins").
class WasteBinModule : public world::GameEntityModule,
                       public world::ISimulationListener,
                       public world::IPinActionHandler,
                       public world::IEntityDragOverHandler,
                       public ui::IContextMenuProvider,
                       public world::IVisualStateProvider,
                       public park::IJobSite {
public:
    static constexpr const char* XpConstant = kernel::constkeys::XpPerCollectedWaste;
    static constexpr const char* CleanIcon = "clean_big";

    WasteBinModule(park::BuildingDataProvider& building, world::PinModule& pin, MoneyServices services);

    std::int32_t CurrentWaste() const;
    void CurrentWaste(std::int32_t value);
    std::int32_t WasteCap() const;
    bool HasSpace() const { return CurrentWaste() < WasteCap(); }
    // CurrentWaste / WasteCap; 1 for a cap of 0.
    float Fill() const;
    park::BuildingDataProvider& Building() const { return _building; }
    world::PinConfig& WasteBinPin() { return _pin; }

    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override;
    void CommitPinAction(world::PinConfig& pin) override;
    // Empties a bin holding at least one unit: the command, the pin hidden, the sounds, the shake.
    void CollectWasteBin();
    // Only for a dragged waste pin.
    void HandleDragOver(const void* draggedObject) override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    bool HasVisualState(std::string_view state) const override;

    bool HasJob(std::string_view jobType) const override;
    void DoJob(std::string_view, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell) const override { return world::Cell(); }
    world::Cell ClosestCell(world::Cell from) const override { return from; }
    std::optional<std::vector<world::Cell>> ActionSpotCells() const override { return std::nullopt; }

    // The world action spots among the bin view's children, kept until reset; none without a view.
    const std::vector<movement::IActionSpot*>& ActionSpots();
    void ResetActionSpots() { _actionSpots.clear(); }

private:
    park::BuildingDataProvider& _building;
    world::PinModule& _pinModule;
    MoneyServices _services;
    world::PinConfig _pin;
    std::vector<movement::IActionSpot*> _actionSpots;
    // For the log line when the pin comes up.
    bool _pinShown = false;
};

// Empties a bin for the player ("collectWasteBin", lazy): XP = units × the whole part of
// "xp_per_collected_waste", granted at the bin; counts "waste_collected" by the units. Refused for
// a bin without record id or with no unit in it.
class CollectWasteBinCommand : public server::Command<CollectWasteBinCommand> {
public:
    explicit CollectWasteBinCommand(WasteBinModule& bin);
    std::string CommandName() const override { return "collectWasteBin"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_xp", _xp);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    WasteBinModule& _bin;
    std::shared_ptr<world::GameEntity> _entity;
    std::string _instanceId;
    std::int32_t _xp = 0;
};

// A visitor's waste into a bin ("addWasteToBin", lazy): the bin's fill grows by the amount; with
// the visitor's waste module the amount also leaves the pending waste and the visitor carries
// nothing more. The caller tests the room.
class AddWasteToBinCommand : public server::Command<AddWasteToBinCommand> {
public:
    AddWasteToBinCommand(WasteBinModule& bin, VisitorWasteModule* wasteProvider, std::int32_t amount);
    std::string CommandName() const override { return "addWasteToBin"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("amount", _amount);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    WasteBinModule& _bin;
    VisitorWasteModule* _wasteProvider;
    std::string _instanceId;
    std::int32_t _amount;
};

} // namespace mirelon::features
