#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/objects/IJobSite.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "world/entities/GameEntityListeners.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::server {
class ISoundManager;
}

namespace mirelon::park {

class DecorationDataProvider;

// Tells the drag-over handlers which dragged object is the water-plant pin (input area).
class IWaterPinDrags {
public:
    virtual ~IWaterPinDrags() = default;
    virtual bool IsWaterPlantPin(const void* draggedObject) const = 0;
};

// A plant's water need started (true) or ended (false); read by the popularity manager.
class DecorationWaterNeedChangedMessage : public kernel::MessageBase {
public:
    DecorationWaterNeedChangedMessage(kernel::SenderRef sender, bool needActive,
                                      DecorationDataProvider& decoration)
        : MessageBase(std::move(sender)), NeedActive(needActive), Decoration(decoration) {}
    bool NeedActive;
    DecorationDataProvider& Decoration;
};

// The pin over a thirsty plant.
class WaterPin : public world::PinConfig {
public:
    static constexpr const char* PinType = "water_pin";
    static constexpr const char* Icon = "water";
};

// The data provider of a park decoration or plant: its template and record and the plant's water
// need. The need is announced once when it starts and once when it ends; the water pin shows
// while it lasts, and a tap on it, or a drag of the water-plant pin across the plant, waters it
// with WaterPlantCommand. As a job site it offers gardeners the watering of a thirsty plant.
class DecorationDataProvider : public TypedParkObjectDataProvider<VODecorationTemplate, VODecoration>,
                               public world::ISimulationListener,
                               public world::IPinActionHandler,
                               public world::IEntityDragOverHandler,
                               public world::IEntityClickedModule,
                               public IJobSite {
public:
    // Every pointer may be null: what it serves is then skipped. Without a clock no plant needs
    // water.
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        const kernel::DateUtils* Clock = nullptr;
        server::ISoundManager* Sound = nullptr;
        const IWaterPinDrags* Drags = nullptr;
    };

    DecorationDataProvider(VODecorationTemplate& templ, VODecoration& data, Services services);
    ~DecorationDataProvider() override;

    static std::int32_t InstanceCount() { return _instanceCount; }

    // The water time is set and less than a whole second of it is left.
    bool NeedsWater() const;
    bool NeedActive() const { return _needActive; }
    std::int32_t Popularity() const { return Template().popularity; }
    const kernel::DateUtils* Clock() const { return _services.Clock; }
    WaterPin& WaterPinConfig() { return _waterPin; }

    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                 IWarehouseStack* stack) override;

    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override { UpdatePinNeed(); }
    void UpdatePinNeed();
    void WaterPlant();
    void CommitPinAction(world::PinConfig& pin) override;
    void HandleDragOver(const void* draggedObject) override;
    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    // Nothing while the owner is missing or being placed; "decorations" always; "plant" and
    // "any" while the plant needs water.
    bool HasJob(std::string_view jobType) const override;
    // A gardener waters a thirsty plant with EmployeeWaterPlantCommand; anything else does nothing.
    void DoJob(std::string_view jobType, VOEmployee* employee) override;
    world::Cell GetJobDirection(world::Cell from) const override;
    world::Cell ClosestCell(world::Cell from) const override;
    // The border module's spot cells, corners included.
    std::optional<std::vector<world::Cell>> ActionSpotCells() const override;

private:
    static inline std::int32_t _instanceCount = 0;
    Services _services;
    bool _needActive;
    WaterPin _waterPin;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
