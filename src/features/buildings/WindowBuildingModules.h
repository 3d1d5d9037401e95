#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

// The breeding slots as the breeding building shows them (animals area). Until that area
// registers one, the building shows no pins and counts the slots of its own record.
class IBreedingBuildingSlots {
public:
    virtual ~IBreedingBuildingSlots() = default;
    // The first slot whose running breeding has less than a second left; none without one.
    virtual std::optional<std::string> GetNextDoneSlot() const = 0;
    // Whether a slot has no running breeding and no cleaning time left.
    virtual bool CheckForAvailableBreedingSlot() const = 0;
    virtual void FinishBreeding(const std::string& slotId) = 0;
    virtual std::int32_t OwnedSlotCount() const = 0;
    virtual std::int32_t SlotTemplateCount() const = 0;
};

// What the three window buildings use; each may be missing (a missing bus opens nothing).
struct WindowBuildingServices {
    kernel::Later<kernel::IMessageBus> Bus;
    kernel::Later<server::ISoundManager> Sound;
    kernel::Later<IBreedingBuildingSlots> Breeding;

    static WindowBuildingServices From(kernel::IServiceLocator& locator);
};

// The window requests of the three buildings, by window class name.
struct WindowBuildingWindows {
    static constexpr const char* Breeding = "BreedingWindow";
    static constexpr const char* Employees = "EmployeesWindow";
    static constexpr const char* Collections = "ProductCollectionWindow";
    static constexpr const char* DinoOverview = "DinoOverviewWindow";
    static constexpr const char* Statistics = "StatisticsWindow";
};

// The breeding window's parameter: no enclosure chosen, not marked impossible.
class BreedingWindowAction : public kernel::BaseWindowAction {
public:
    std::optional<std::string> EnclosureId;
    bool Impossible = false;
};

// The breeding building: a finish pin while a breeding is done and a breeding pin while a slot
// is free, both left alone while it is built or placed; its menu opens the breeding window.
class BreedingBuildingModule : public world::GameEntityModule,
                               public ui::IContextMenuProvider,
                               public world::IPinActionHandler,
                               public world::ISimulationListener,
                               public world::IDisposable {
public:
    static constexpr const char* ClickSound = "back-button-03";

    BreedingBuildingModule(park::BuildingDataProvider& building, world::PinModule& pin,
                           WindowBuildingServices services);

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    // "breeding_slot" and owned/templates, e.g. "Breeding slots 2/4".
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    // The window button, disabled while the building is under construction.
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    void CommitPinAction(world::PinConfig& pin) override;
    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override;
    void UpdatePins();
    void OpenBreedingWindow();
    // The slot subscription ends with the entity.
    void Dispose() override;

    world::PinConfig& BreedingPin() { return _breedingPin; }
    world::PinConfig& FinishPin() { return _finishPin; }

private:
    bool Idle() const;
    void PlayClick() const;

    park::BuildingDataProvider& _building;
    world::PinModule& _pinModule;
    WindowBuildingServices _services;
    kernel::MessageSender _sender{this};
    world::PinConfig _breedingPin;
    world::PinConfig _finishPin;
    kernel::MessageSubscriptionToken _token;
};

// The employee building: its menu opens the staff window once it is built.
class EmployeeBuildingModule : public world::GameEntityModule, public ui::IContextMenuProvider {
public:
    EmployeeBuildingModule(park::BuildingDataProvider& building, WindowBuildingServices services);

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    // No button while the building is under construction.
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
    void OpenEmployeeWindow();

private:
    park::BuildingDataProvider& _building;
    WindowBuildingServices _services;
    kernel::MessageSender _sender{this};
};

// The information building: collections, the animal overview and the park statistics, also
// while it is under construction.
class InformationBuildingModule : public world::GameEntityModule, public ui::IContextMenuProvider {
public:
    InformationBuildingModule(park::BuildingDataProvider& building, WindowBuildingServices services);

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
    void OnClickCollections();
    void OnClickDinoOverview();
    void OnClickStatistics();

private:
    void Open(const char* window, std::shared_ptr<kernel::BaseWindowAction> action = nullptr);

    park::BuildingDataProvider& _building;
    WindowBuildingServices _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
