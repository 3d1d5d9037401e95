/*
 * Loads the trigger templates, restores the player's active triggers and executes those that
 * become fulfilled. Fulfilment only puts a trigger into _fulfilledTriggers; the WorkQueue routine
 * takes them out, one per frame, and RunTrigger issues the command, then rearms or retires the
 * trigger. _activeTriggers, _executedTriggers and the queue are the shared state, and WriteRecord
 * copies the first two into the player record. Nothing is registered until Loaded has run, which
 * happens after an answer or after the last failed attempt.
 */
#include "guidance/story/TriggerManager.h"

#include "guidance/story/StoryServices.h"
#include "guidance/story/Trigger.h"
#include "guidance/story/TriggerCommands.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IAttributionService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "tasks/actions/Action.h"

#include <algorithm>

namespace mirelon::guidance {

TriggerManager::TriggerManager(kernel::IMessageBus& bus, TriggerService& service,
                               kernel::Later<server::IUserManager> users, kernel::Later<kernel::ILoca> loca,
                               kernel::Later<server::IAttributionService> attribution)
    : InitializableService(bus), _users(users), _loca(loca), _service(service),
      _startRoutine([](platform::Routine routine) { return tasks::StartActionRoutine(std::move(routine)); }),
      _tutorialCompleted([attribution] {
          platform::EngineLog::Info("[Tracking] tutorial completed");
          // The service is looked up only when the tutorial completes; if there is none, the log
          // entry is all that happens.
          if (server::IAttributionService* tracker = attribution.Get()) {
              tracker->SendCustomTutorialCompleted();
          }
      }) {}

TriggerManager::~TriggerManager() = default;

void TriggerManager::InitializeSelf() {
    _activeTriggers.clear();
    _executedTriggers.clear();
    _fulfilledTriggers.clear();
    _executingFullfilledTrigger = false;
    _loadAttempts = 0;
    // Both handlers are attached before the request goes out, so no outcome can be missed. The
    // service counts as initialized only once Loaded has run, not when this method returns.
    _answer = _service.getTriggers.OnComplete([this](const nlohmann::json& answer) { OnTriggers(answer); });
    _failure =
        _service.getTriggers.OnError([this](const kernel::WebError& error) { OnTriggersFailed(error); });
    RequestTriggers();
}

void TriggerManager::RequestTriggers() {
    // Counted before sending, so OnTriggersFailed sees the number of the attempt that failed, the
    // first being 1.
    ++_loadAttempts;
    server::SendRequest(_service.getTriggers);
}

void TriggerManager::OnTriggers(const nlohmann::json& answer) {
    if (_loaded) {
        return;
    }
    if (!answer.is_object()) {
        platform::EngineLog::Error("[Triggers] the getTriggers answer is no object; no templates are read");
        Loaded(nlohmann::json::array());
        return;
    }
    // A missing "templates" becomes an empty list. A null or a value that is no list is passed on,
    // and ReadTriggers turns it into no templates.
    Loaded(answer.value("templates", nlohmann::json::array()));
}

void TriggerManager::OnTriggersFailed(const kernel::WebError& error) {
    if (_loaded) {
        return;
    }
    platform::EngineLog::Error("[Triggers] getTriggers failed (attempt " + std::to_string(_loadAttempts) +
                               " of " + std::to_string(MaxLoadAttempts) + "): " + error.message);
    if (_loadAttempts < MaxLoadAttempts) {
        RequestTriggers();
        return;
    }
    // The loading must not hang on the triggers: the game goes on without templates.
    platform::EngineLog::Error("[Triggers] starting without trigger templates");
    Loaded(nlohmann::json::array());
}

void TriggerManager::Loaded(const nlohmann::json& templates) {
    // Set first, as OnTriggers and OnTriggersFailed ignore whatever arrives once it is true.
    _loaded = true;
    _answer.Dispose();
    _failure.Dispose();
    _triggers = ReadTriggers(templates, "trigger templates");
    const server::IUser* user = _users.Get() != nullptr ? _users.Get()->User() : nullptr;
    if (user != nullptr) {
        _activeTriggers = ReadTriggers(user->ActiveTriggers(), "active triggers");
        _executedTriggers = user->ExecutedTriggers();
    } else {
        platform::EngineLog::Warning("[Triggers] no player record: no active triggers");
    }
    platform::EngineLog::Info("[Triggers] " + std::to_string(_triggers.size()) + " templates, " +
                              std::to_string(_activeTriggers.size()) + " active, " +
                              std::to_string(_executedTriggers.size()) + " executed");
    // Iterates over a copy, so a change to _activeTriggers while conditions register cannot
    // invalidate the loop.
    const auto snapshot = _activeTriggers;
    for (const auto& trigger : snapshot) {
        // Must precede Register: conditions that are already met report during it, and the
        // fulfilment would not reach the queue.
        _fulfilledSubscriptions[trigger.get()] =
            trigger->OnFullfilled([this](VOTrigger& fulfilled) { TriggerFulfilled(fulfilled); });
        trigger->Register();
    }
    ShowPrologueHint();
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::UpdateTickMessage>([this](const park::UpdateTickMessage&) { LaunchRunner(); }));
    IsInitializedSelf(true);
    // Triggers fulfilled while registering are already queued, so the runner starts now instead of
    // waiting for the next tick.
    LaunchRunner();
}

void TriggerManager::ShowPrologueHint() {
    const char* hint = nullptr;
    // Searches the active triggers, so Loaded must have filled them. If both prologue triggers are
    // active, the first one decides the hint.
    if (GetTriggerById(SetTriggerExecutedCommand::FirstPrologueTrigger) != nullptr) {
        hint = "advisor_hint_clean_enclosure_input";
    } else if (GetTriggerById(SecondPrologueTrigger) != nullptr) {
        hint = "advisor_hint_tutorial_feeding";
    }
    if (hint == nullptr) {
        return;
    }
    _bus->Publish(input::ShowAdvisorHintMessage(
        _sender,
        input::AdvisorHintConfig(hint, server::LocaText(_loca.Get(), hint),
                                 input::AdvisorHintPriority::Normal, 0.0f, false, false, 10, false)));
}

void TriggerManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    _answer.Dispose();
    _failure.Dispose();
    // Dropped before the triggers deregister, so nothing they raise meanwhile can enter the queue.
    _fulfilledSubscriptions.clear();
    for (const auto& trigger : _activeTriggers) {
        trigger->DeRegister();
    }
    _activeTriggers.clear();
    WriteRecord();
    _fulfilledTriggers.clear();
    _loaded = false;
}

std::shared_ptr<VOTrigger> TriggerManager::GetTriggerById(const std::string& id) const {
    for (const auto& trigger : _activeTriggers) {
        if (trigger->Id == id) {
            return trigger;
        }
    }
    return nullptr;
}

std::optional<std::vector<std::string>> TriggerManager::ActiveTriggerIds() const {
    if (!_loaded) {
        // No value means not loaded yet, whereas an empty list means loaded with no active
        // trigger.
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& trigger : _activeTriggers) {
        ids.push_back(trigger->Id);
    }
    return ids;
}

void TriggerManager::TriggerFulfilled(VOTrigger& trigger) {
    for (const auto& active : _activeTriggers) {
        if (active.get() == &trigger) {
            // The event delivers a plain reference, so the owning pointer is looked up by address;
            // the queue then keeps the trigger alive. A trigger that is no longer active is
            // ignored.
            _fulfilledTriggers.push_back(active);
            return;
        }
    }
}

void TriggerManager::LaunchRunner() {
    // Called on each update tick, so this flag keeps a second runner from working on the same
    // queue.
    if (_executingFullfilledTrigger) {
        return;
    }
    if (!_startRoutine || !_startRoutine(WorkQueue())) {
        _executingFullfilledTrigger = false;
    }
}

platform::Routine TriggerManager::WorkQueue() {
    // The routine can outlive the manager. This weak pointer lives in the routine's own frame and
    // is tested after each wait, before a member is touched.
    const std::weak_ptr<bool> alive = _alive;
    _executingFullfilledTrigger = true;
    co_await platform::EndOfFrame();
    while (!alive.expired() && !_fulfilledTriggers.empty()) {
        const std::shared_ptr<VOTrigger> trigger = _fulfilledTriggers.front();
        _fulfilledTriggers.pop_front();
        if (trigger != nullptr) {
            RunTrigger(trigger);
        }
        // Waiting here limits the work to one trigger per frame. A repeating trigger whose
        // conditions still hold queues itself again during RunTrigger and runs a frame later,
        // instead of looping within this one.
        co_await platform::EndOfFrame();
    }
    if (!alive.expired()) {
        _executingFullfilledTrigger = false;
    }
}

void TriggerManager::RunTrigger(const std::shared_ptr<VOTrigger>& trigger) {
    // Guards against double execution: if a non-repeating trigger was queued twice, the first pass
    // records its Id, and the second finds it and sends no command.
    const bool executed =
        std::find(_executedTriggers.begin(), _executedTriggers.end(), trigger->Id) != _executedTriggers.end();
    if (trigger->Repeating || !executed) {
        platform::EngineLog::Info("[Triggers] executing " + trigger->Id +
                                  (trigger->Repeating ? " (repeating)" : ""));
        std::make_shared<SetTriggerExecutedCommand>(trigger, _tutorialCompleted)->Execute();
    } else {
        platform::EngineLog::Info("[Triggers] " + trigger->Id +
                                  " was executed before; cleaned without a command");
    }
    if (trigger->Repeating) {
        // Rearmed only after the command has cleaned up the conditions, so the check sees their
        // state after that clean-up.
        trigger->ResetConditions();
    } else {
        CleanTrigger(trigger);
    }
}

void TriggerManager::CleanTrigger(const std::shared_ptr<VOTrigger>& trigger) {
    // The map is keyed by the trigger's address, so the entry goes while the trigger still exists.
    // The caller must hold its own pointer, as WorkQueue does, because Id is read after the list
    // has released the trigger.
    _fulfilledSubscriptions.erase(trigger.get());
    trigger->DeRegister();
    std::erase(_activeTriggers, trigger);
    _executedTriggers.push_back(trigger->Id);
    WriteRecord();
}

void TriggerManager::RemoveTrigger(const std::shared_ptr<VOTrigger>& trigger) {
    if (trigger == nullptr) {
        return;
    }
    // Cleaning also records the Id as executed, so a non-repeating trigger still waiting in the
    // queue will not send setTriggerExecuted afterwards.
    CleanTrigger(trigger);
    std::make_shared<RemoveTriggerCommand>(trigger->Id)->Execute();
}

void TriggerManager::WriteRecord() const {
    server::IUser* user = _users.Get() != nullptr ? _users.Get()->User() : nullptr;
    if (user == nullptr) {
        return;
    }
    // Both lists are replaced as a whole. Active triggers are written as their original records,
    // the form Loaded reads back through ReadTriggers.
    nlohmann::json active = nlohmann::json::array();
    for (const auto& trigger : _activeTriggers) {
        active.push_back(trigger->Record());
    }
    user->ActiveTriggers(std::move(active));
    user->ExecutedTriggers(_executedTriggers);
}

} // namespace mirelon::guidance
