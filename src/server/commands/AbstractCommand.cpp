/*
 * Runs a command once through a fixed sequence: preconditions, check, local state change, batch
 * entry, display. Execute drives it and calls the hooks a derived class fills in;
 * AddCommandToBatch freezes the payload as JSON and text and hands the command itself to the batch
 * as the target for the answer. ActionDone and ActionFailed receive that answer and only log it.
 * RunDisplay comes after the entry is queued and starts the effects routine, with a second routine
 * holding the command while the effects run.
 */
#include "server/commands/AbstractCommand.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Writer.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IStatistics.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/commands/IBatchManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::server {

namespace {
constexpr const char* Tag = "<color=#870909>[Commands]</color>";

// The scene root hosts the routines; a bare routine host stands in where there is no scene root
// (tools and tests).
platform::RoutineHandle StartRoutine(platform::Routine routine) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* root = locator->GetService<kernel::Bootstrap>()) {
            return root->GetNewCoroutine(std::move(routine));
        }
        if (auto* host = locator->GetService<platform::RoutineHost>()) {
            return host->Start(std::move(routine));
        }
    }
    // The empty handle tells RunDisplay that no host was found.
    return {};
}

// Effects run past the frame that started them, often after the batch has let go of the command,
// and they read its members: the command lives until they end.
platform::Routine KeepUntilDone([[maybe_unused]] std::shared_ptr<const AbstractCommand> command,
                                platform::RoutineHandle effects) {
    // The by-value parameter lives in the coroutine frame, so the reference is released only after
    // this await.
    co_await effects;
}
} // namespace

AbstractCommand::AbstractCommand()
    : _data(std::make_shared<const nlohmann::json>(nlohmann::json::object())),
      _text(std::make_shared<const std::string>()) {
    // Looked up once: a command built before the locator exists keeps null pointers, and Execute
    // then throws for the missing batch manager.
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _batchManager = locator->GetService<IBatchManager>();
        _messageBus = locator->GetService<kernel::IMessageBus>();
        _statistics = locator->GetService<IStatistics>();
    }
}

AbstractCommand::~AbstractCommand() = default;

CommandResult AbstractCommand::Validate() const {
    return ValidateExecution();
}

CommandResult AbstractCommand::Execute() {
    if (_executed) {
        throw std::logic_error("Command '" + CommandName() + "' executed twice");
    }
    // Without an owner, shared_from_this would throw in AddCommandToBatch, after ExecuteCommand
    // had already changed the state.
    if (weak_from_this().expired()) {
        throw std::logic_error("Command '" + CommandName() + "' must be held by a std::shared_ptr");
    }
    if (_batchManager == nullptr) {
        throw std::logic_error("Command '" + CommandName() + "' found no batch manager");
    }
    CommandResult result = Validate();
    // A refusal leaves _executed false, so the same object may be executed again later.
    if (!result) {
        OnRefused(result);
        return result;
    }
    // Set before the state change, so that a throw from ExecuteCommand cannot lead to a second
    // application.
    _executed = true;
    ExecuteCommand();
    AddCommandToBatch();
    RunDisplay();
    OnCommandAdded();
    return result;
}

const nlohmann::json& AbstractCommand::TransferData() const {
    return *_data;
}

kernel::IEntityHandle* AbstractCommand::GetEntity() {
    throw std::logic_error("GetEntity is not implemented for commands");
}

CommandResult AbstractCommand::ValidateExecution() const {
    return CommandResult::Passed();
}

platform::Routine AbstractCommand::PlayExecutionEffects() {
    co_return;
}

void AbstractCommand::AddCommandToBatch() {
    std::string text;
    platform::json::Writer writer(text);
    writer.BeginObject();
    // Written first: a "feed" command with enclosure_id 7 gives command_name "feed", then
    // enclosure_id 7.
    writer("command_name", CommandName());
    WritePayload(writer);
    writer.EndObject();
    // Parsed before the text is moved away. nlohmann::json sorts object keys, so only _text keeps
    // the declared order.
    _data = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    _text = std::make_shared<const std::string>(std::move(text));

    ExecutionBatchEntry entry;
    entry.Target = shared_from_this();
    entry.Data = _data;
    entry.Text = _text;
    ExecutionBatch& batch = _batchManager->LazyBatch();
    batch.AddBatchAction(std::move(entry));
    // Both types join the lazy batch; Instant executes that batch at once, before the display
    // runs.
    if (_batchType == BatchType::Instant) {
        batch.Execute();
    }
}

void AbstractCommand::RunDisplay() {
    // The state change and the entry are in place: a failing display cannot undo them, so it is
    // reported rather than passed to the caller, who would take the command for not done.
    try {
        PublishExecutionMessages();
    } catch (const std::exception& e) {
        kernel::Logger::Log(std::string(Tag) + "Display of '" + CommandName() + "' failed: " + e.what(),
                            kernel::LogLevel::Error);
    } catch (...) {
        kernel::Logger::Log(std::string(Tag) + "Display of '" + CommandName() + "' failed",
                            kernel::LogLevel::Error);
    }
    // Reached even when publishing threw, so a failed popup does not suppress the effects.
    _effects = StartRoutine(PlayExecutionEffects());
    if (_effects == platform::RoutineHandle()) {
        platform::EngineLog::Warning(std::string(Tag) + "No routine host: the effects of '" + CommandName() +
                                     "' are skipped");
    } else if (_effects.Running()) {
        // Effects that already ended need no keeper.
        if (auto self = weak_from_this().lock()) {
            StartRoutine(KeepUntilDone(std::move(self), _effects));
        }
    }
}

void AbstractCommand::ActionDone(const ExecutionBatchResult& result) {
    if (result.HasData()) {
        kernel::Logger::Log(std::string(Tag) + " " + CommandName() + "\n" +
                                platform::LogExcerpt(result.Data().dump()),
                            kernel::LogLevel::Log);
    }
}

void AbstractCommand::ActionFailed(const ExecutionBatchResult& result) {
    const nlohmann::json& data = result.Data();
    // dump() would put quotes around a string, so "no food" is taken as it is; null becomes "(no
    // detail)" and an object its JSON text.
    const std::string detail = data.is_string() ? data.get<std::string>()
                               : data.is_null() ? "(no detail)"
                                                : data.dump();
    // An Error line opens the error popup, whose button reloads the game.
    kernel::Logger::Log(std::string(Tag) + "Command '" + CommandName() + "' failed\n" +
                            platform::LogExcerpt(detail),
                        kernel::LogLevel::Error);
}

} // namespace mirelon::server
