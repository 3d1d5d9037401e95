#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobreservationHandler.h"
#include "server/commands/Command.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::features {

class IWasteManager;

// The pin of waste items and bins: the collect-waste pin with the broom icon.
world::PinConfig MakeWastePin();

// One item of waste lying on a path cell. The player taps it, taps its pin or drags the waste pin
// over it; a garbage man collects it as the "trash" job. Each way ends in CollectWaste.
class WasteModule : public world::GameEntityModule,
                    public world::IWasteModule,
                    public movement::IJobProvider,
                    public world::IEntityClickedModule,
                    public world::IEntityDragOverHandler,
                    public world::IPinActionHandler {
public:
    static constexpr const char* DustEffect = "DustCloudParticleEffect";
    static constexpr const char* BroomSound = "broom_sweeping_34";

    WasteModule(IWasteManager& wasteManager, kernel::IMessageBus& bus);

    world::PinConfig& WastePinConfig() { return _pin; }
    IWasteManager& WasteManager() const { return _wasteManager; }

    // Hides the pin; in the own park also the dust, the broom, "collectWaste" and the item's
    // removal. The flag is not read.
    void CollectWaste(bool byPlayer = true);

    bool HasJob(const movement::JobType& jobType) const override;
    // "trash" collects as a tap does; every job type's reservation is released afterwards.
    void DoJob(const movement::JobType& jobType, park::VOEmployee* employee) override;
    world::Cell GetJobDirection(world::Cell directionFrom) const override;
    world::Cell ClosestCell(world::Cell from) const override;
    movement::JobreservationHandler& GetJobreservationHandler() override { return _reservations; }
    // Items offer no spots: they are worked from the neighbouring cells.
    std::vector<movement::IActionSpot*> ActionSpots() override { return {}; }
    void ResetActionSpots() override {}

    bool EntityClicked(bool ownPark) override;
    bool AvoidContextMenuWhenHandled() const override { return true; }
    void HandleDragOver(const void* draggedObject) override;
    void CommitPinAction(world::PinConfig& pinConfig) override;

private:
    void PlayWasteSound() const;

    IWasteManager& _wasteManager;
    kernel::IMessageBus& _bus;
    movement::JobreservationHandler _reservations;
    world::PinConfig _pin;
    kernel::MessageSender _sender{this};
};

// One item of waste collected by the player ("collectWaste", instant): XP = the whole part of
// "xp_per_collected_waste" plus the premium part, granted at the item's cell; "waste_collected"
// + 1. The item lies on the client only, so the payload is the claim: one item and its XP.
class CollectWasteCommand : public server::Command<CollectWasteCommand> {
public:
    static constexpr const char* XpConstant = kernel::constkeys::XpPerCollectedWaste;

    explicit CollectWasteCommand(WasteModule& waste);
    std::string CommandName() const override { return "collectWaste"; }
    std::int32_t XpGain() const { return _xpGain; }
    template <class V> void Visit(V& v) {
        v("collected_waste", _collectedWaste);
        v("client_xp", _xpGain);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    world::Cell _cell;
    bool _hasCell = false;
    double _collectedWaste = 1.0;
    std::int32_t _xpGain = 0;
};

} // namespace mirelon::features
