#pragma once

#include "platform/loop/Routine.h"
#include "server/commands/CommandResult.h"
#include "server/commands/ICommand.h"
#include "server/commands/IExecutionBatchTarget.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::platform::json {
class Writer;
}

namespace mirelon::server {

class IBatchManager;
class IStatistics;

// Base of every command. A command is its payload declaration, its check and its effect; derive
// from Command<T> (server/commands/Command.h), which writes the payload from T's Visit:
//
//   class FeedCommand : public Command<FeedCommand> {
//   public:
//       std::string CommandName() const override { return "feed"; }
//       template <class V> void Visit(V& v) { v("enclosure_id", _enclosureId); }
//   protected:
//       CommandResult ValidateExecution() const override;  // optional; changes nothing
//       void ExecuteCommand() override;                     // the local state change
//   };
//   std::make_shared<FeedCommand>(...)->Execute();
//
// Execute checks first; a refused command changes nothing. A passing one applies its state change,
// then queues one batch entry ("command_name" and the declared keys, in declaration order), and
// only then publishes its display messages and starts its effects routine, so that no display
// handler can leave the state or the queue half changed. A failure answer does not undo the
// effect. Commands are held by std::shared_ptr (the batch entry keeps them until answered).
class AbstractCommand : public virtual ICommand,
                        public IExecutionBatchTarget,
                        public std::enable_shared_from_this<AbstractCommand> {
public:
    enum class BatchType { Instant = 0, Lazy = 1 };

    AbstractCommand();
    ~AbstractCommand() override;

    // Whether the command may run now, and why not. Changes nothing and may be asked any time.
    CommandResult Validate() const;
    // Throws std::logic_error when executed a second time, when the command is not held by a
    // std::shared_ptr, or when there is no batch manager; each before anything changes.
    CommandResult Execute() final;
    const nlohmann::json& TransferData() const final;
    // The payload as it goes on the wire (empty until the command has run).
    const std::string& TransferText() const { return *_text; }
    kernel::IEntityHandle* GetEntity() override;

    // Logs the server's "data" when there is any.
    void ActionDone(const ExecutionBatchResult& result) override;
    // Logs at Error level, which opens the error popup.
    void ActionFailed(const ExecutionBatchResult& result) override;

    BatchType GetBatchType() const { return _batchType; }
    bool Executed() const { return _executed; }

protected:
    // The command's own check; the base passes.
    virtual CommandResult ValidateExecution() const;
    // The player's feedback on a refusal (a shortage popup, a log line); the base does nothing.
    virtual void OnRefused(const CommandResult& /*result*/) {}
    // The local state change. It publishes no display message: those go in
    // PublishExecutionMessages, after the entry is queued.
    virtual void ExecuteCommand() = 0;
    // Popups, collect effects and other display messages of the command.
    virtual void PublishExecutionMessages() {}
    // The command's visual and sound effects, run as a frame-stepped routine on the scene root
    // after its messages; the base ends at once.
    virtual platform::Routine PlayExecutionEffects();
    virtual void OnCommandAdded() {}
    // The declared payload keys; Command<T> implements it from T::Visit.
    virtual void WritePayload(platform::json::Writer& writer) = 0;

    IBatchManager* _batchManager = nullptr;
    kernel::IMessageBus* _messageBus = nullptr;
    IStatistics* _statistics = nullptr;
    BatchType _batchType = BatchType::Lazy;

private:
    void AddCommandToBatch();
    void RunDisplay();

    std::shared_ptr<const nlohmann::json> _data;
    std::shared_ptr<const std::string> _text;
    bool _executed = false;
    platform::RoutineHandle _effects;
};

} // namespace mirelon::server
