#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "ui/hints/AdvisorHints.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class ILoca;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::server {
class IAttributionService;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::guidance {

class TriggerService;
class VOTrigger;

// The player's active triggers: registered once the templates arrive, each fulfilled one queued
// and run at the end of a frame, one per frame in the order of fulfilment, then reported with
// "setTriggerExecuted". Executed triggers leave the player record's active list and join its
// executed list; repeating ones stay and are armed again.
class TriggerManager : public kernel::InitializableService, public ui::ITriggerManager {
public:
    using Inject = kernel::Inject<kernel::IMessageBus, TriggerService, kernel::Later<server::IUserManager>,
                                  kernel::Later<kernel::ILoca>, kernel::Later<server::IAttributionService>>;
    using RoutineStarter = std::function<bool(platform::Routine)>;

    TriggerManager(kernel::IMessageBus& bus, TriggerService& service,
                   kernel::Later<server::IUserManager> users, kernel::Later<kernel::ILoca> loca,
                   kernel::Later<server::IAttributionService> attribution = {});
    ~TriggerManager() override;

    static constexpr int MaxLoadAttempts = 3;
    static constexpr const char* SecondPrologueTrigger = "trigger_02_prologue_02";

    // The runner's host; the application root unless a test sets its own.
    void SetRoutineStarter(RoutineStarter starter) { _startRoutine = std::move(starter); }
    // Reports the completed tutorial to analytics and attribution; the default tells the
    // attribution service (which reports to analytics too) and writes the log line.
    void SetTutorialCompleted(std::function<void()> report) { _tutorialCompleted = std::move(report); }

    // The first active trigger of that id; null when none.
    std::shared_ptr<VOTrigger> GetTriggerById(const std::string& id) const;
    // Cleans the trigger and sends "removeTrigger".
    void RemoveTrigger(const std::shared_ptr<VOTrigger>& trigger);
    const std::vector<std::shared_ptr<VOTrigger>>& GetTriggers() const { return _triggers; }
    const std::vector<std::shared_ptr<VOTrigger>>& ActiveTriggers() const { return _activeTriggers; }
    const std::vector<std::string>& ExecutedTriggers() const { return _executedTriggers; }
    std::size_t QueuedCount() const { return _fulfilledTriggers.size(); }
    bool RunnerActive() const { return _executingFullfilledTrigger; }

    std::optional<std::vector<std::string>> ActiveTriggerIds() const override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void RequestTriggers();
    void OnTriggers(const nlohmann::json& answer);
    void OnTriggersFailed(const kernel::WebError& error);
    void Loaded(const nlohmann::json& templates);
    void ShowPrologueHint();
    void LaunchRunner();
    platform::Routine WorkQueue();
    void RunTrigger(const std::shared_ptr<VOTrigger>& trigger);
    void TriggerFulfilled(VOTrigger& trigger);
    void CleanTrigger(const std::shared_ptr<VOTrigger>& trigger);
    // The player record's active and executed lists, rewritten from the manager's.
    void WriteRecord() const;

    kernel::Later<server::IUserManager> _users;
    kernel::Later<kernel::ILoca> _loca;
    TriggerService& _service;
    RoutineStarter _startRoutine;
    std::function<void()> _tutorialCompleted;
    kernel::MessageSender _sender{this};

    std::vector<std::shared_ptr<VOTrigger>> _triggers;
    std::vector<std::shared_ptr<VOTrigger>> _activeTriggers;
    std::vector<std::string> _executedTriggers;
    std::deque<std::shared_ptr<VOTrigger>> _fulfilledTriggers;
    std::map<const VOTrigger*, platform::Subscription> _fulfilledSubscriptions;
    bool _executingFullfilledTrigger = false;
    bool _loaded = false;
    int _loadAttempts = 0;
    platform::Subscription _answer;
    platform::Subscription _failure;
    // Ends with the manager, so a runner outliving it stops at its next step.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::guidance
