#pragma once

#include "features/buildings/money/StoreRecords.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "server/commands/Command.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class ParkMessage;
class SimTickMessage;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
class ParkState;
} // namespace mirelon::world

namespace mirelon::features {

class StoreModule;

// The lower-case name a store type has on the wire ("drink", "ice", "snack", "souvenir").
std::string StoreTypeWireName(StoreType type);

// The accrued purchase value of one store type ("purchase_types" entry of "purchase_info").
struct PurchaseData {
    StoreType Type = StoreType::Drink;
    float Value = 0;
    template <class V> void Visit(V& v) {
        v("type", Type);
        v("value", Value);
    }
};

// The purchase types of a park record; entries that are no purchase data are logged and skipped.
std::vector<PurchaseData> ReadPurchaseTypes(const nlohmann::json& purchaseTypes);

// One whole unit of a store type's value, handed to one happy visitor at a time.
struct VisitorPurchase {
    explicit VisitorPurchase(StoreType type) : PurchaseType(type) {}
    StoreType PurchaseType;
    // The visitor holding it; none while free.
    std::weak_ptr<world::GameEntity> Visitor;
    // Taken out of the pool (paid, expired or dropped by a refresh).
    bool Dispose = false;
    bool Purchased = false;
    bool HeldBy(const world::GameEntity& visitor) const;
};

class IVisitorPurchaseManager {
public:
    virtual ~IVisitorPurchaseManager() = default;
    // The value of the first entry of that type; 0 without one.
    virtual float GetPurchaseValue(StoreType type) const = 0;
    // The visitor's token leaves the pool, disposed, and its type loses one unit.
    virtual void RemovePurchase(const world::GameEntity& visitor) = 0;
    // The first free token, now held by the visitor; null when every token is held.
    virtual std::shared_ptr<VisitorPurchase> AssignPurchase(world::GameEntity& visitor) = 0;
    // The visitor's token is free again and stays in the pool.
    virtual void UnassignPurchase(const world::GameEntity& visitor) = 0;
    // Pays the visitor's token at the store; nothing without a token or below one unit.
    virtual void PerformPurchase(world::GameEntity& visitor, StoreModule& store) = 0;
};

// Visitors' spending, accrued per store type on the own park's simulation ticks: online the values
// are capped at a quarter of the visitors, offline whole units go straight into the stores' tills
// first. Each whole unit of value is one token a happy visitor may take to a store.
class VisitorPurchaseManager : public kernel::InitializableService, public IVisitorPurchaseManager {
public:
    static constexpr float MinAbsentSeconds = 50.0f;
    static constexpr float CapShareOfVisitors = 0.25f;

    using Inject = kernel::Inject<kernel::IMessageBus, kernel::Later<park::IInstanceManager>,
                                  kernel::Later<kernel::IGameConstants>>;
    VisitorPurchaseManager(kernel::IMessageBus& bus, kernel::Later<park::IInstanceManager> instances,
                           kernel::Later<kernel::IGameConstants> constants);

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }

    float GetPurchaseValue(StoreType type) const override;
    void RemovePurchase(const world::GameEntity& visitor) override;
    std::shared_ptr<VisitorPurchase> AssignPurchase(world::GameEntity& visitor) override;
    void UnassignPurchase(const world::GameEntity& visitor) override;
    void PerformPurchase(world::GameEntity& visitor, StoreModule& store) override;

    // The accrual of one simulation tick of the own park, then the token refresh.
    void OnSimTick(const world::ParkState& state);
    // Takes the purchase data of an own park's record.
    void OnParkReceived(const park::ParkMessage& message);
    // As many tokens per type as whole units of its value, in a freshly shuffled order.
    void RefreshPurchases();

    const std::vector<PurchaseData>& PurchaseTypes() const { return _purchaseTypes; }
    void PurchaseTypes(std::vector<PurchaseData> types) { _purchaseTypes = std::move(types); }
    const std::vector<std::shared_ptr<VisitorPurchase>>& Pool() const { return _visitorPurchases; }
    // The shuffle's keys in [0, 100); tests script them. Without it, a freshly seeded generator.
    void SetShuffleKeys(std::function<std::int32_t()> keys) { _shuffleKeys = std::move(keys); }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    PurchaseData* Entry(StoreType type);
    void CreditStoresOffline();
    std::shared_ptr<VisitorPurchase> TokenOf(const world::GameEntity& visitor) const;

    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<kernel::IGameConstants> _constants;
    std::vector<PurchaseData> _purchaseTypes;
    std::vector<std::shared_ptr<VisitorPurchase>> _visitorPurchases;
    std::function<std::int32_t()> _shuffleKeys;
    bool _loggedMissingRate = false;
};

// A visitor paid at a store ("performPurchase"): one sale's income into the till, up to its cap.
// Sends the type's value before the unit is taken off. Refused, changing nothing, for a store
// without till or record id, a token already out of the pool, or a value below one unit.
class PerformPurchaseCommand : public server::Command<PerformPurchaseCommand> {
public:
    PerformPurchaseCommand(std::shared_ptr<VisitorPurchase> purchase, world::GameEntity& visitor,
                           IVisitorPurchaseManager& manager, StoreModule& store);

    std::string CommandName() const override { return "performPurchase"; }
    template <class V> void Visit(V& v) {
        v("purchase_type", _purchaseType);
        v("purchase_value", _purchaseValue);
        v("building_instance_id", _buildingInstanceId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;

public:
    // Dropped with a log line once the store is gone (a reload disposed its park).
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

private:
    bool StoreGone() const { return _storeTracked && _heldStore.expired(); }
    bool DropAnswer() const;

    std::shared_ptr<VisitorPurchase> _purchase;
    // Held weakly: the batch keeps the command until the server answers, past a reload.
    std::weak_ptr<world::GameEntity> _visitor;
    IVisitorPurchaseManager& _manager;
    // Read only while checked and executed; afterwards only through _heldStore.
    StoreModule& _store;
    std::weak_ptr<StoreModule> _heldStore;
    bool _storeTracked; // false for a store on no entity's list, which is taken as it is
    std::string _purchaseType;
    float _purchaseValue = 0;
    std::string _buildingInstanceId;
};

// No store took the visitor's token ("purchaseExpired"): the unit is given up.
class PurchaseExpiredCommand : public server::Command<PurchaseExpiredCommand> {
public:
    // why: for the log.
    PurchaseExpiredCommand(std::shared_ptr<VisitorPurchase> purchase, world::GameEntity& visitor,
                           IVisitorPurchaseManager& manager, std::string why = {});

    std::string CommandName() const override { return "purchaseExpired"; }
    template <class V> void Visit(V& v) { v("purchase_type", _purchaseType); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    std::shared_ptr<VisitorPurchase> _purchase;
    // Held weakly: the batch keeps the command until the server answers, past a reload.
    std::weak_ptr<world::GameEntity> _visitor;
    IVisitorPurchaseManager& _manager;
    std::string _purchaseType;
    std::string _why;
};

// Registers the purchase manager under "IVisitorPurchaseManager".
void AddVisitorPurchaseServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
