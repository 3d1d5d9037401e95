#pragma once

#include "features/buildings/waste/IWasteManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "movement/work/IWasteWork.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/FactoryEnvironment.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace mirelon::kernel {
class IGameConstants;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::movement {
class IJobProviderRegistry;
}
namespace mirelon::park {
class IInstanceManager;
class ParkMessage;
class ParkSwitchedMessage;
class SimTickMessage;
} // namespace mirelon::park
namespace mirelon::world {
class IPinUIRenderManager;
}

namespace mirelon::features {

// The own park's waste. Pending waste grows with the visitors on every simulation tick (and by
// what an absence left); whole units are scattered as items onto random free path cells when the
// park starts, after an absence and after a friend's park, and otherwise carried out by visitors.
// No command is sent for an item made: the server keeps its own pending count and hears of the
// collections and bin deposits.
class WasteManager : public kernel::InitializableService,
                     public IWasteManager,
                     public movement::IWasteWork,
                     public park::IWasteCollection {
public:
    static constexpr const char* LimitConstant = kernel::constkeys::SpawnedWasteLimit;
    static constexpr const char* Prefab = "path_waste_prefab";
    using SpawnedWaste = IWasteManager::SpawnedWaste;

    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Later<park::IInstanceManager>,
                       kernel::Later<kernel::IGameConstants>, kernel::Later<movement::IJobProviderRegistry>,
                       kernel::Later<world::IPinUIRenderManager>>;
    WasteManager(kernel::IMessageBus& bus, kernel::Later<park::IInstanceManager> instances,
                 kernel::Later<kernel::IGameConstants> constants,
                 kernel::Later<movement::IJobProviderRegistry> jobProviders,
                 kernel::Later<world::IPinUIRenderManager> pins);
    ~WasteManager() override;

    // IWasteManager
    bool HasWaste() const override;
    std::int32_t ReservedWaste() const override { return _reservedWaste; }
    void ReservedWaste(std::int32_t value) override { _reservedWaste = value; }
    float PendingWaste() const override { return _pendingWaste; }
    void PendingWaste(float value) override { _pendingWaste = value; }
    std::vector<WasteModule*> WasteModules() const override;
    world::GameEntityPtr DropWaste(world::Cell cell) override;
    const SpawnedWaste& GetSpawnedWaste() const override { return _wasteEntities; }
    std::int32_t GetSpawnedWasteCount() const override {
        return static_cast<std::int32_t>(_wasteEntities.size());
    }
    // Only this item leaves its cell's list; the list goes when it is empty.
    void CollectWaste(world::GameEntity& gameEntity) override;

    // movement::IWasteWork
    std::shared_ptr<world::EntityModule> WasteBinModule(const world::GameEntity& building) const override;
    void CollectWaste(world::GameEntity& waste, park::VOEmployee& employee) override;
    void CollectWasteBin(world::GameEntity& bin, park::VOEmployee& employee) override;

    bool InitializedWaste() const { return _initializedWaste; }
    std::int32_t SpawnedWasteLimit() const { return _spawnedWasteLimit; }

    void OnSimTick(const park::SimTickMessage& message);
    void OnParkReceived(const park::ParkMessage& message);
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    // Back from another player's park: every item is taken up and scattered anew.
    void RespawnAllWaste();
    // Drops items on random free path cells while whole units are pending and the limit allows.
    void DistributeRemainingWasteToPaths();

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    world::IEntityManager* OwnEntities() const;

    kernel::Later<park::IInstanceManager> _instanceManager;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<movement::IJobProviderRegistry> _jobProviders;
    kernel::Later<world::IPinUIRenderManager> _pins;
    // Counts the items' pins as shown while the scene has no pin layer.
    park::ShownPins _fallbackPins;
    float _pendingWaste = 0;
    std::int32_t _reservedWaste = 0;
    std::int32_t _spawnedWasteLimit = 0;
    bool _initializedWaste = false;
    SpawnedWaste _wasteEntities;
};

// Registers the waste manager as IWasteManager, the collectors' IWasteWork and the employee
// commands' IWasteCollection.
void AddWasteServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
