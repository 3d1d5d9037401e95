/*
 * Runs the HUD button of the premium account, which switches between a list of open task
 * conditions and a countdown to the next task. Bus messages and the activation check lead to
 * RefreshList, which rebuilds its state from the task manager and decides which of the two views
 * applies. With open conditions it writes the progress text and fills the rows through
 * UpdateConditions; without them it starts a one-second timer and OnTimerTick writes the
 * countdown. _conditionAmount is what the two share: the tick leaves the text alone while it is
 * above zero.
 */
#include "store/premium/ui/PremiumAccountHudButton.h"

#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "tasks/engine/ui/TaskBarScrollTargets.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

namespace mirelon::store {

namespace {
PremiumAccountButton* g_instance = nullptr;
}

// Constructor and destructor are defined here because _provider is a unique_ptr to ListProvider,
// which the header only declares; both need the complete type.
PremiumAccountButton::PremiumAccountButton() = default;

PremiumAccountButton::~PremiumAccountButton() {
    // A button that woke later may already hold the slot, so an older one must not clear it when
    // it dies.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

PremiumAccountButton* PremiumAccountButton::Instance() {
    return g_instance;
}

PremiumAccountManager* PremiumAccountButton::Manager() const {
    return FindPremiumAccountManager(_serviceLocator);
}

void PremiumAccountButton::OnAwake() {
    g_instance = this;
    // Premium XP flights head for this button; the task bar brings it into view first.
    if (auto* targets = _serviceLocator != nullptr
                            ? _serviceLocator->GetService<tasks::TaskBarScrollTargets>()
                            : nullptr) {
        targets->Register(tasks::TaskBarScrollTargets::PremiumAccount, Owner());
    }
    PublishOperation("OnButtonClicked", [this](const ui::BinderParameters&) { OnButtonClicked(); });
}

void PremiumAccountButton::RegisterServices() {
    ui::ViewModelBehavior::RegisterServices();
    // Stays null without a locator; RefreshList then finds no task and falls back to the
    // countdown.
    _taskManager = _serviceLocator != nullptr ? _serviceLocator->GetService<tasks::ITaskManager>() : nullptr;
}

void PremiumAccountButton::Init() {
    ui::ViewModelBehavior::Init();
    if (!_provider && _taskList != nullptr && _taskList->Prefab != nullptr &&
        _taskList->LayoutGroup != nullptr) {
        // Built once and kept, so a repeated Init does not create a second list over the same
        // config.
        _provider =
            std::make_unique<ui::ListProvider<ui::ICondition*, tasks::ConditionViewModel>>(*_taskList);
        _provider->UpdateDelegate = [this](tasks::ConditionViewModel& row, ui::ICondition* const& condition) {
            UpdateConditions(row, condition);
        };
    }
    if (_bus == nullptr) {
        return;
    }
    // RefreshList recomputes everything from the task manager and takes nothing from the message,
    // so the order of these messages and any repeats do not matter.
    AddSubscribtionForCleanup(
        _bus->Subscribe<tasks::TasksReceivedMessage>([this](const auto&) { RefreshList(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<tasks::TaskFollowingChangedMessage>([this](const auto&) { RefreshList(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<tasks::TaskConditionFulfilledMessage>([this](const auto&) { RefreshList(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<tasks::TaskAcceptedMessage>([this](const auto&) { RefreshList(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<PremiumAccountTaskReceivedMessage>([this](const auto&) { RefreshList(); }));
    // Kept while the button lives: it is inactive while the feature is locked and must still hear
    // the unlock.
    if (!_subscribedForLife) {
        _subscribedForLife = true;
        _featureUnlockedToken =
            _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& m) {
                if (m.Feature == server::UnlockFeature::premiumaccount) {
                    // Activation comes before the refresh because RefreshList touches the timer
                    // and the progress text only on an active object. CheckActivation keeps the
                    // same order.
                    Owner().SetActive(true);
                    RefreshList();
                }
            });
        _allInitializedToken = _bus->Subscribe<kernel::AllCoresInitializedMessage>(
            [this](const kernel::AllCoresInitializedMessage&) { CheckActivation(); });
    }
}

void PremiumAccountButton::CheckActivation() {
    const PremiumAccountManager* manager = Manager();
    const bool unlocked = manager != nullptr && manager->IsFeatureUnlocked();
    Owner().SetActive(unlocked);
    if (unlocked) {
        RefreshList();
    }
}

void PremiumAccountButton::RefreshList() {
    const PremiumAccountManager* manager = Manager();
    if (manager == nullptr || !manager->IsFeatureUnlocked()) {
        return;
    }
    // Dropped before the search, so a task that is no longer listed does not linger from the last
    // refresh. The first premium-account task found wins.
    _task = nullptr;
    if (_taskManager != nullptr) {
        for (const auto& task : _taskManager->GetTasks(false)) {
            if (task != nullptr && task->GetTaskType() == ui::TaskType::PremiumAccount) {
                _task = task;
                break;
            }
        }
    }
    std::vector<ui::ICondition*> open;
    std::int32_t all = 0;
    // A task in another state counts as having no conditions, which selects the countdown. Null
    // conditions are left out of the total as well as of the rows.
    if (_task != nullptr && _task->State() == server::TaskState::Started) {
        for (const auto& condition : _task->Conditions()) {
            if (condition == nullptr) {
                continue;
            }
            ++all;
            if (!condition->Fulfilled()) {
                open.push_back(condition.get());
            }
        }
    }
    // Both counters must be set before UpdateData below, because UpdateConditions reads them for
    // every row it fills.
    _conditionAmount = static_cast<std::int32_t>(open.size());
    _currentConditionCount = 1;
    if (Owner().ActiveSelf()) {
        if (open.empty()) {
            _timerRunning = true;
            StartTimer(1.0f);
        } else {
            if (_fullfilledConditions != nullptr) {
                // Fulfilled over total: five conditions with two still open give "3/5".
                _fullfilledConditions->SetText(std::to_string(all - _conditionAmount) + "/" +
                                               std::to_string(all));
            }
            StopViewTimer();
        }
    }
    if (_connection != nullptr) {
        _connection->SetActive(!open.empty());
    }
    if (_provider) {
        // The list gets raw condition pointers; the shared _task member keeps their task alive
        // after this method returns.
        _provider->UpdateData(open);
    }
    if (tasks::TaskBarViewModel* bar = tasks::TaskBarViewModel::Instance(Owner().Graph())) {
        bar->FixContentSizeFitter();
    }
    const std::string shown = open.empty()
                                  ? std::string("a countdown to the next task")
                                  : std::to_string(all - _conditionAmount) + "/" + std::to_string(all) +
                                        " conditions, " + std::to_string(open.size()) + " rows";
    // Many messages lead here, so a line is logged only when the displayed state differs from the
    // last one logged.
    if (shown != _lastShown) {
        _lastShown = shown;
        platform::EngineLog::Info("[Premium] HUD button shows " + shown);
    }
}

void PremiumAccountButton::UpdateConditions(tasks::ConditionViewModel& row,
                                            ui::ICondition* const& condition) {
    // The third argument is true for each row but the last. With three open conditions the counter
    // runs 1, 2, 3 against an amount of 3, giving true, true, false.
    row.SetPreviewData(condition, false, _conditionAmount != _currentConditionCount, _taskProgressInfoHolder,
                       _taskProgressInfoPrefab);
    ++_currentConditionCount;
}

const std::vector<tasks::ConditionViewModel*>& PremiumAccountButton::Rows() const {
    static const std::vector<tasks::ConditionViewModel*> none;
    return _provider ? _provider->DataProvider() : none;
}

void PremiumAccountButton::StopViewTimer() {
    _timerRunning = false;
    StopTimer();
}

void PremiumAccountButton::OnTimerTick() {
    ui::ViewModelBehavior::OnTimerTick();
    // While conditions are open the text holds the "done/all" progress written by RefreshList,
    // which a tick must not overwrite.
    if (_conditionAmount > 0) {
        return;
    }
    // Cleared first, so the early returns below leave an empty text instead of an old countdown.
    // They do not stop the timer, so a quest time that arrives later shows up on a following tick.
    if (_fullfilledConditions != nullptr) {
        _fullfilledConditions->SetText("");
    }
    const PremiumAccountManager* manager = Manager();
    const ui::IPremiumAccount* account = manager != nullptr ? manager->GetPremiumAccount() : nullptr;
    if (account == nullptr || !account->NextQuestTime()) {
        return;
    }
    const kernel::EpochTime& next = *account->NextQuestTime();
    // 58 seconds past the quest time still goes on to the countdown; 59 seconds past leaves the
    // text empty.
    if (next.GetRemainingSecondsWithNegatives(manager->Clock()) < -StaleQuestSeconds) {
        return;
    }
    const auto* tick =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ISimulationTickClock>() : nullptr;
    // Counts to the simulation tick after the quest time, not to the quest time itself. Without a
    // tick clock the time since the last tick is taken as zero.
    const std::int64_t t = next.GetRemainingSecondsToSimTickAfter(
        manager->Clock(), tick != nullptr ? tick->TimeSinceLastTick() : 0.0f);
    if (_fullfilledConditions != nullptr) {
        _fullfilledConditions->SetText(kernel::DateUtils::TimeSpanString(
            static_cast<double>(t), kernel::DateUtils::TimeUnitVisibility::Auto,
            kernel::DateUtils::TimeUnitVisibility::Auto, kernel::DateUtils::TimeUnitVisibility::Auto,
            kernel::DateUtils::TimeUnitVisibility::Auto, -10));
    }
    // The text for zero is already written and stays. The timer starts again when RefreshList next
    // finds no open conditions on an active button.
    if (t == 0) {
        StopViewTimer();
    }
}

void PremiumAccountButton::OnButtonClicked() {
    if (PremiumAccountManager* manager = Manager()) {
        manager->ShowMainWindow();
    }
}

void RegisterPremiumAccountHudViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PremiumAccountButton>(registry, "PremiumAccountButton");
}

} // namespace mirelon::store
