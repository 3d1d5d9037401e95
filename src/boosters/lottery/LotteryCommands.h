#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/EpochTime.h"
#include "park/records/SeamRecords.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::boosters {

class LotteryManager;

// A chest command came back: the command and whether the server took it.
class LotteryMessage : public kernel::MessageBase {
public:
    LotteryMessage(kernel::SenderRef sender, std::shared_ptr<server::AbstractCommand> command, bool success)
        : MessageBase(std::move(sender)), Command(std::move(command)), CommandSuccess(success) {}
    std::shared_ptr<server::AbstractCommand> Command;
    bool CommandSuccess;
};

// The treasure-chest building of a command that waits for the server, held weakly: a reload may
// end the building's entity meanwhile, and the answer then changes no chest.
class ChestBuilding {
public:
    explicit ChestBuilding(park::BuildingDataProvider& building);
    // The building's chest (made empty if it had none); null once the building's entity has gone.
    park::LotteryInfo* Chest() const;

private:
    park::BuildingDataProvider* _building;
    // The building itself, not its entity: a disposed entity lives on without its modules.
    std::weak_ptr<park::BuildingDataProvider> _held;
    bool _tracked; // false for a building on no entity's list, which is taken as it is
};

// Opens the ready chest of the treasure-chest building ("openTreasureChest", lazy). The server
// draws the reward; its answer is the reward's action record. A failure puts the chest's counter
// and time stamp back as they were, since no chest was opened.
class OpenTreasureChestCommand : public server::Command<OpenTreasureChestCommand> {
public:
    OpenTreasureChestCommand(LotteryManager& manager, park::BuildingDataProvider& building);

    std::string CommandName() const override { return "openTreasureChest"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_time", _clientTime);
    }

    // The drawn reward's record; null until the answer came.
    const nlohmann::json& ActionRecord() const { return _action; }
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    LotteryManager& _manager;
    ChestBuilding _building;
    park::LotteryInfo _before;
    std::string _instanceId;
    kernel::EpochTime _clientTime{0};
    nlohmann::json _action;
};

// Pays premium to make the next chest ready at once ("resetChestTimer", paid, lazy): the counter
// starts again from zero. A failure restores the chest and re-reads the player record, which
// holds the balance the server kept.
class ResetChestTimerCommand : public server::BasePaymentRequest<ResetChestTimerCommand> {
public:
    ResetChestTimerCommand(LotteryManager& manager, park::BuildingDataProvider& building,
                           const server::VOPrice& price);

    std::string CommandName() const override { return "resetChestTimer"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_time", _clientTime);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    void Restore();

    LotteryManager& _manager;
    ChestBuilding _building;
    park::LotteryInfo _before;
    std::string _instanceId;
    kernel::EpochTime _clientTime{0};
};

} // namespace mirelon::boosters
