/*
 * Changes the chest's counter and time stamp at once, before the server answers, and keeps a copy
 * to undo the change if the server refuses. Each command checks the manager's remaining time,
 * copies the chest, changes it, and publishes a LotteryMessage when the answer comes. The chest is
 * looked up again through ChestBuilding at each step, since the building may have gone in between.
 * Restoring comes before publishing, so listeners find the old chest in place when the manager's
 * pending flag drops.
 */
#include "boosters/lottery/LotteryCommands.h"

#include "boosters/lottery/LotteryManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/records/VOParkObject.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/wallet/PaymentResponse.h"
#include "world/entities/GameEntity.h"
#include "world/entities/WeakModule.h"

#include <memory>

namespace mirelon::boosters {

// Members are built in declaration order, so _tracked reads a finished _held. If _held is expired
// from the start, _tracked is false and Chest() doesn't mistake the building for one that has
// gone.
ChestBuilding::ChestBuilding(park::BuildingDataProvider& building)
    : _building(&building), _held(world::WeakModuleOf(building)), _tracked(!_held.expired()) {}

park::LotteryInfo* ChestBuilding::Chest() const {
    if (_tracked && _held.expired()) {
        return nullptr;
    }
    auto& info = _building->Data().LotteryInfo;
    if (!info) {
        info = park::LotteryInfo{};
    }
    return &*info;
}

OpenTreasureChestCommand::OpenTreasureChestCommand(LotteryManager& manager,
                                                   park::BuildingDataProvider& building)
    : _manager(manager), _building(building), _instanceId(building.Data().InstanceId.ToString()) {}

server::CommandResult OpenTreasureChestCommand::ValidateExecution() const {
    // The limits of the two commands meet at 1: with 1 second left only the reset passes, with 0
    // only the opening.
    if (_manager.GetRemainingSecondsToNextChest() >= 1) {
        return server::CommandResult::Refused("the next treasure chest is not ready yet");
    }
    return server::CommandResult::Passed();
}

void OpenTreasureChestCommand::ExecuteCommand() {
    park::LotteryInfo* chest = _building.Chest();
    if (chest == nullptr) {
        return;
    }
    park::LotteryInfo& info = *chest;
    // The copy must come before the changes, because ActionFailed writes it back whole.
    _before = info;
    _clientTime = _manager.Now();
    info.TreasureChestsOpened += 1;
    info.LastTreasureChest = _clientTime;
}

void OpenTreasureChestCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    _action = result.Data();
    if (_messageBus != nullptr) {
        _messageBus->Publish(LotteryMessage(shared_from_this(), shared_from_this(), true));
    }
}

void OpenTreasureChestCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionFailed(result);
    if (park::LotteryInfo* chest = _building.Chest()) {
        _manager.RestoreChest(*chest, _before, CommandName());
    }
    // Published even when the building has gone, since this message clears the manager's pending
    // flag.
    if (_messageBus != nullptr) {
        _messageBus->Publish(LotteryMessage(shared_from_this(), shared_from_this(), false));
    }
}

ResetChestTimerCommand::ResetChestTimerCommand(LotteryManager& manager, park::BuildingDataProvider& building,
                                               const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _manager(manager), _building(building),
      _instanceId(building.Data().InstanceId.ToString()) {}

server::CommandResult ResetChestTimerCommand::ValidatePaidCommand() const {
    if (_manager.GetRemainingSecondsToNextChest() < 1) {
        return server::CommandResult::Refused("the treasure chest is ready: nothing to accelerate",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void ResetChestTimerCommand::ExecutePaidCommand() {
    park::LotteryInfo* chest = _building.Chest();
    if (chest == nullptr) {
        return;
    }
    park::LotteryInfo& info = *chest;
    _before = info;
    _clientTime = _manager.Now();
    info.LastTreasureChest = _clientTime;
    // A zero counter makes GetRemainingSecondsToNextChest return 0 without reading the time stamp,
    // so the chest is ready although the stamp says now.
    info.TreasureChestsOpened = 0;
}

void ResetChestTimerCommand::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // A batch can succeed and still carry a payment fault, which is undone here like a failure.
    // Without a response the command counts as accepted.
    const bool refused = Response() && Response()->Result() == server::PaymentResultIdent::Fault;
    if (refused) {
        if (park::LotteryInfo* chest = _building.Chest()) {
            _manager.RestoreChest(*chest, _before, CommandName());
        }
    }
    if (_messageBus != nullptr) {
        _messageBus->Publish(LotteryMessage(shared_from_this(), shared_from_this(), !refused));
    }
}

void ResetChestTimerCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    if (park::LotteryInfo* chest = _building.Chest()) {
        _manager.RestoreChest(*chest, _before, CommandName());
    }
    if (_messageBus != nullptr) {
        _messageBus->Publish(LotteryMessage(shared_from_this(), shared_from_this(), false));
    }
}

} // namespace mirelon::boosters
