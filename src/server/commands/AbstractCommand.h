#pragma once

#include "platform/loop/Routine.h"
#include "server/commands/ICommand.h"
#include "server/commands/IExecutionBatchTarget.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::server {

class IBatchManager;
class IStatistics;

// Base of every command: applies the local effect at once, then queues one batch entry whose
// payload is "command_name" plus the command's keys. A failure answer does not undo the effect.
// Commands are held by std::shared_ptr (the batch entry keeps them until answered):
//
//   class FeedCommand : public AbstractCommand {
//       std::string CommandName() const override { return "feed"; }
//       void ExecuteCommand() override { /* local effect */ }
//       void AddTransferData(nlohmann::json& data) override { data["enclosure_id"] = ...; }
//   };
//   std::make_shared<FeedCommand>(...)->Execute();
class AbstractCommand : public virtual ICommand,
                        public IExecutionBatchTarget,
                        public std::enable_shared_from_this<AbstractCommand> {
public:
    enum class BatchType { Instant = 0, Lazy = 1 };

    AbstractCommand();
    ~AbstractCommand() override;

    // Validates (once), applies the effect and queues the entry. Throws std::logic_error when
    // executed a second time or when the command is not held by a std::shared_ptr.
    void Execute() final;
    const nlohmann::json& TransferData() const final;
    kernel::IEntityHandle* GetEntity() override;

    // Logs the server's "data" when there is any.
    void ActionDone(const ExecutionBatchResult& result) override;
    // Logs at Error level, which opens the error popup.
    void ActionFailed(const ExecutionBatchResult& result) override;

    BatchType GetBatchType() const { return _batchType; }
    bool Validated() const { return _validated; }

protected:
    // The base passes at once; paid commands test their price first.
    virtual void ValidateExecution();
    virtual void ExecuteCommand() = 0;
    virtual void OnCommandAdded() {}
    // The command's visual and sound effects, run as a frame-stepped routine on the scene root
    // right after the local effect; the base ends at once.
    virtual platform::Routine PlayExecutionEffects();
    virtual void AddTransferData(nlohmann::json& data) = 0;

    // Marks the command validated and runs it.
    void ExecutionValidated();
    void AddCommandToBatch();
    // The routine of PlayExecutionEffects, once started (a default handle before).
    const platform::RoutineHandle& ExecutionEffects() const { return _effects; }

    IBatchManager* _batchManager = nullptr;
    kernel::IMessageBus* _messageBus = nullptr;
    IStatistics* _statistics = nullptr;
    BatchType _batchType = BatchType::Lazy;

private:
    std::unique_ptr<nlohmann::json> _data;
    bool _validated = false;
    bool _executed = false;
    platform::RoutineHandle _effects;
};

} // namespace mirelon::server
