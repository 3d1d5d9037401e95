#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/values/EpochTime.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/IVisualStateProvider.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::server {
class IPaymentManager;
class ISoundManager;
class IStatistics;
} // namespace mirelon::server

namespace mirelon::park {

class BuildingType;
class IShopUpgradeDiscounts;
class IUpgradePlayer;
class VOBuilding;
class VOBuildingTemplate;
class VOUpgradeTemplate;

// One of a building's three upgrade pins (depth 3). The accelerate pin carries the running
// upgrade's completion time as its payload.
world::PinConfig MakeUpgradePin(std::string pinType, world::PinBaseType baseType, std::string icon,
                                bool forceAnimatePopIn);

// The data provider of a building: its template and record, the upgrade cycle (three pins on
// the game tick, the upgrade and acceleration popups with their prices, the upgrade commands),
// the warehouse description and the visual state of the current upgrade stage.
class BuildingDataProvider : public TypedParkObjectDataProvider<VOBuildingTemplate, VOBuilding>,
                             public world::IVisualStateProvider,
                             public world::ISimulationListener,
                             public world::IGameEntityStateListener,
                             public world::IPinActionHandler,
                             public world::IEntityClickedModule {
public:
    static constexpr const char* TargetType = "building";
    static constexpr const char* AccelerationBuyOption = server::buyoptions::FinishUpgradeBase;

    // Every pointer may be null; what it serves is then skipped (and logged where the player would
    // miss it).
    struct Services {
        kernel::IMessageBus* Bus = nullptr;
        server::IStatistics* Statistics = nullptr;
        const IUpgradePlayer* Player = nullptr;
        server::IPaymentManager* Payment = nullptr;
        const IShopUpgradeDiscounts* Discounts = nullptr;
        server::ISoundManager* Sound = nullptr;
        const kernel::ILoca* Loca = nullptr;
    };

    // Without a clock no timer runs out: a running upgrade keeps its accelerate pin and nothing
    // can be started or accelerated.
    BuildingDataProvider(VOBuildingTemplate& templ, VOBuilding& data, const kernel::DateUtils* clock,
                         Services services);
    ~BuildingDataProvider() override;

    static std::int32_t InstanceCount() { return _instanceCount; }

    const BuildingType& BuildingTyp() const;
    bool UnderConstruction() const;
    world::GameEntityState CurrentState() const { return _currentState; }

    world::PinConfig& UpgradeAvailablePin() { return _pinUpgradeAvailable; }
    world::PinConfig& FinishUpgradePin() { return _pinFinishUpgrade; }
    world::PinConfig& AccelerateUpgradePin() { return _pinAccelerateUpgrade; }

    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                 IWarehouseStack* stack) override;
    // A deep copy: the running upgrade's timer is cleared in the copy, never in the live record.
    std::optional<WarehouseProductInfo> GetWarehouseProductInfo() const;

    // True when the state parses as an integer equal to the record's upgrade stage.
    bool HasVisualState(std::string_view state) const override;
    void AdvanceSimulation(world::ParkState&) override {}
    // The pin refresh.
    void UpdateSimulation() override;
    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void CommitPinAction(world::PinConfig& pin) override;
    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    void ShowUpgradePopup();
    void AccelerateUpgrade();
    void StartUpgrade(const VOUpgradeTemplate& upgrade, std::int32_t capIncrease);
    server::VOPrice GetUpgradePrice(const VOUpgradeTemplate& upgrade) const;
    // Whole hours started of the running upgrade's remaining time (or its whole duration while it
    // has no completion time); 0 without a running upgrade.
    std::int64_t AccelerationHours();
    std::int32_t MaxPossibleUpgradeStage() const;

private:
    std::int32_t PlayerLevel() const;
    void PlaySound(const char* name) const;
    void ShowInfoPopup(const std::string& title, const std::string& text, const std::string& image);
    void FinishRunningUpgrade();

    static inline std::int32_t _instanceCount = 0;
    const kernel::DateUtils* _clock;
    Services _services;
    world::GameEntityState _currentState = world::GameEntityState::Default;
    world::PinConfig _pinUpgradeAvailable = MakeUpgradePin(
        "availableUpgrade", world::PinBaseType::StandardPinOrange, "quest_upgrades_big", false);
    world::PinConfig _pinFinishUpgrade =
        MakeUpgradePin("finishUpgrade", world::PinBaseType::StandardPinGreen, "icon_check", true);
    world::PinConfig _pinAccelerateUpgrade =
        MakeUpgradePin("accelerateUpgrade", world::PinBaseType::AccelerationPin, "fast_forward", false);
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
