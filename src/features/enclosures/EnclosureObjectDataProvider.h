#pragma once

#include "kernel/messages/MessageSender.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobreservationHandler.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/scene/SceneRef.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/KeptModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::movement {
class WorldActionSpot;
}
namespace mirelon::park {
enum class EnclosureObjectTypes : std::int32_t;
class IUpgradePlayer;
struct VOEmployee;
class VOEnclosureObject;
class VOEnclosureObjectTemplate;
class VOUpgradeTemplate;
} // namespace mirelon::park
namespace mirelon::world {
class PinModule;
}
namespace mirelon::server {
class IEventManager;
class IPaymentManager;
class ISoundManager;
} // namespace mirelon::server

namespace mirelon::features {

// The data module of an enclosure object: a water hole, trough, toy or lair standing in an
// enclosure. Besides the record and template it links the object to its enclosure, offers the
// animals' eat and play jobs, keeps the enclosure's contents in step when the object is placed,
// moved or removed, gives the context menu's buttons, and runs the lair's upgrade cycle (three
// pins, the popups, start, acceleration by started hours and finish).
class EnclosureObjectDataProvider
    : public park::TypedParkObjectDataProvider<park::VOEnclosureObjectTemplate, park::VOEnclosureObject>,
      public world::IEnclosureObjectDataProvider,
      public park::IWarehouseInfoProvider,
      public movement::IJobProvider,
      public ui::IContextMenuProvider,
      public world::IEntityClickedModule,
      public world::ISimulationListener,
      public world::IGameEntityStateListener,
      public world::IPinActionHandler,
      public world::IDisposable {
public:
    static constexpr const char* TargetType = "enclosureObject";
    static constexpr const char* AccelerationBuyOption = server::buyoptions::FinishUpgradeBase;

    // Every pointer may be null; what it serves is then skipped (and logged where the player
    // would miss it).
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        const kernel::DateUtils* Clock = nullptr;
        server::IPaymentManager* Payment = nullptr;
        server::ISoundManager* Sound = nullptr;
        const kernel::ILoca* Loca = nullptr;
        const park::IUpgradePlayer* Player = nullptr;
        const server::IEventManager* Events = nullptr;
    };

    EnclosureObjectDataProvider(park::VOEnclosureObjectTemplate& templ, park::VOEnclosureObject& data,
                                Services services);
    ~EnclosureObjectDataProvider() override;

    static std::int32_t InstanceCount() { return _instanceCount; }

    std::int32_t Charges() const;
    park::EnclosureObjectTypes ObjectType() const;
    std::string EnclosureObjectType() const override;
    std::string ChargedAnimalId() const override;
    std::string AllowedEnclosureType() const override;
    const Services& GetServices() const { return _services; }

    // Set by the enclosure's container and by the need modules; held weakly, as the enclosure
    // holds its contents.
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return _enclosureEntity.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& enclosure) override {
        _enclosureEntity = enclosure;
    }
    // The enclosure, found by the record's "enclosure_instance_id" in the owner's park while none
    // is set; null when the park holds none of that id.
    std::shared_ptr<world::GameEntity> FindEnclosureEntity();
    std::optional<std::string> EnclosureInstanceId() const override;
    void SetEnclosureInstanceId(std::optional<std::string> id) override;

    // Jobs: a charged trough lets the animals eat, a toy always lets them play; nothing while the
    // object is being placed, and water holes and lairs offer nothing.
    bool HasJob(const movement::JobType& jobType) const override;
    void DoJob(const movement::JobType&, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell from) const override;
    world::Cell ClosestCell(world::Cell from) const override;
    movement::JobreservationHandler& GetJobreservationHandler() override { return _reservations; }
    // The spots placed in the object's visual; none while it has no visual.
    std::vector<movement::IActionSpot*> ActionSpots() override;
    void ResetActionSpots() override { _actionSpots.reset(); }

    // A lair with upgrades keeps them in the warehouse (a copy, the running one without its
    // completion time); every other object goes back as a fresh item.
    std::optional<park::WarehouseProductInfo> GetWarehouseProductInfo() const override;

    // Placed into the enclosure at the object's cell.
    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const park::IPlaceableProduct& product,
                                                                 park::IWarehouseStack* stack) override;
    std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() override;
    // Leaves its enclosure's container first, then the base's removal without a variant.
    std::shared_ptr<server::AbstractCommand>
    RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId) override;
    // With charges left the player is told that they are lost with the sale.
    void OnSell() override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    // Buy and sell.
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    // Move and to-warehouse; both disabled for a lair among breeding animals.
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    void AdvanceSimulation(world::ParkState&) override { UpdateSimulation(); }
    // The upgrade pins' refresh.
    void UpdateSimulation() override;
    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void CommitPinAction(world::PinConfig& pin) override;
    // Once: forgets the enclosure.
    void Dispose() override;

    void ShowUpgradePopup();
    void StartUpgrade(const park::VOUpgradeTemplate& stage, std::int32_t capIncrease);
    server::VOPrice GetUpgradePrice(const park::VOUpgradeTemplate& stage) const;
    void AccelerateUpgrade();
    // Whole hours started of `seconds`; 0 once nothing is left.
    static std::int64_t StartedHours(std::int64_t seconds);
    // The Money_Cap bonuses of a stage, each truncated toward zero.
    static std::int32_t CapIncrease(const park::VOUpgradeTemplate& stage);

    world::PinConfig& UpgradeAvailablePin() { return _pinConfigUpgradeAvailable; }
    world::PinConfig& FinishUpgradePin() { return _pinConfigFinishUpgrade; }
    world::PinConfig& AccelerateUpgradePin() { return _pinConfigAccelerateUpgrade; }

private:
    bool Blocked() const;
    std::int32_t PlayerLevel() const;
    void PlaySound(const char* name) const;
    void PlayBuildSounds() const;
    void ShowInfoPopup(const std::string& title, const std::string& text, const std::string& image);
    void FinishRunningUpgrade();
    world::PinModule* Pins() const;

    static inline std::int32_t _instanceCount = 0;
    Services _services;
    world::GameEntityState _currentState = world::GameEntityState::Default;
    mutable world::KeptModule<world::PinModule> _pins;
    world::PinConfig _pinConfigUpgradeAvailable;
    world::PinConfig _pinConfigFinishUpgrade;
    world::PinConfig _pinConfigAccelerateUpgrade;
    movement::JobreservationHandler _reservations;
    std::weak_ptr<world::GameEntity> _enclosureEntity;
    std::optional<std::vector<platform::SceneRef<movement::WorldActionSpot>>> _actionSpots;
    bool _disposed = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
