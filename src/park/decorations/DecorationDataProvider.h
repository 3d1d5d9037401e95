#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "park/decorations/DecorationSeams.h"
#include "park/objects/IJobSite.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/KeptModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class SceneObject;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class ISoundManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::world {
class PinModule;
}

namespace mirelon::park {

class DecorationDataProvider;
class VODecoration;
class VODecorationTemplate;

// Tells the drag-over handlers which dragged object is the water-plant pin (input area), and
// spaces out the splashes of a watering drag.
class IWaterPinDrags {
public:
    virtual ~IWaterPinDrags() = default;
    virtual bool IsWaterPlantPin(const void* draggedObject) const = 0;
    // True when a running watering drag takes over the splash (it plays one per short interval);
    // false: the plant plays it at once.
    virtual bool PlayDelayedWaterSound() const { return false; }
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

// The data provider of a park decoration or plant: its template and record and the plant's water
// need. The need is announced once when it starts and once when it ends; the water pin shows
// while it lasts, and a tap on it, or a drag of the water-plant pin across the plant, waters it
// with WaterPlantCommand and shakes it. As a job site it offers gardeners the watering of a
// thirsty plant. An event decoration (one whose template names an event) is bought only while its
// event runs and is sold after a confirmation of its own. Made before the tutorial is finished,
// the decoration hides while a cutscene plays.
class DecorationDataProvider : public TypedParkObjectDataProvider<VODecorationTemplate, VODecoration>,
                               public world::ISimulationListener,
                               public world::IPinActionHandler,
                               public world::IEntityDragOverHandler,
                               public world::IEntityClickedModule,
                               public IJobSite,
                               public IPopularityProvider,
                               public world::IDecorationDataProvider {
public:
    static world::PinConfig MakeWaterPin();
    // The watering shake of the decoration's scene object: 1 s, 0.4 on the vertical axis,
    // vibrato 4, fading out.
    static constexpr float ShakeDuration = 1.0f;
    static constexpr float ShakeStrength = 0.4f;
    static constexpr int ShakeVibrato = 4;

    // Every pointer may be null: what it serves is then skipped. Without a clock no plant needs
    // water; without events an event decoration counts as out of its event; without users the
    // tutorial counts as finished.
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        const kernel::DateUtils* Clock = nullptr;
        server::ISoundManager* Sound = nullptr;
        const IWaterPinDrags* Drags = nullptr;
        platform::TweenManager* Tweens = nullptr;
        const IDecorationEvents* Events = nullptr;
        const server::IUserManager* Users = nullptr;
    };

    DecorationDataProvider(VODecorationTemplate& templ, VODecoration& data, Services services);
    ~DecorationDataProvider() override;

    static std::int32_t InstanceCount() { return _instanceCount; }

    // The water time is set and less than a whole second of it is left.
    bool NeedsWater() const;
    bool NeedActive() const { return _needActive; }
    std::int32_t Popularity() const override;

    // The template names an event ("event_info" with its "event_id").
    bool IsEventDecoration() const;
    // An ordinary decoration always; an event decoration while its event runs.
    bool MayBuy() const;
    // Removing an event decoration asks first while its event runs.
    bool RemoveNeedsConfirmation() const;
    // An event decoration asks with the event texts and the product's sell price; the others
    // take the common confirmation.
    void OnSell() override;
    const kernel::DateUtils* Clock() const { return _services.Clock; }
    world::PinConfig& WaterPinConfig() { return _waterPin; }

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
    // The scene object of the entity's view, also while inactive; null without a view.
    platform::SceneObject* SceneObject() const;
    std::string EventId() const;
    void ShowDuringCutscene(bool visible);

    static inline std::int32_t _instanceCount = 0;
    Services _services;
    bool _needActive;
    // The pin over a thirsty plant.
    world::KeptModule<world::PinModule> _pins;
    world::PinConfig _waterPin = MakeWaterPin();
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _cutsceneStarted;
    kernel::MessageSubscriptionToken _cutsceneFinished;
};

} // namespace mirelon::park
