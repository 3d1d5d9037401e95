/*
 * Runs the task window: a swipe list of task rows, a detail view for the selected one, the
 * purchase of extra time, and progress bubbles that close themselves. The window gets its tasks
 * through the task manager and hands them to the rows; clicks and time purchases come back as
 * messages sent up the scene tree, with the task's id as text. A view redraws itself fully when it
 * is given a task, and after that a one-second timer updates only its countdown and overlay. All
 * views share one clock sound, which is started and cancelled by name, so the order of selecting
 * and playing matters.
 */
#include "tasks/engine/ui/TaskWindow.h"

#include "content/localisation/Loca.h"
#include "content/resources/SpriteCache.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskCommands.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "tasks/engine/ui/TaskWindowRules.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/tasks/ConditionRoles.h"

#include <algorithm>
#include <cmath>

namespace mirelon::tasks {
namespace {

// Both overloads accept null, so callers can pass fields that a layout leaves unset.
void Show(platform::SceneObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

// A component is shown or hidden through its owner, so whatever else sits on that object goes with
// it.
void Show(platform::Component* component, bool on) {
    if (component != nullptr) {
        component->Owner().SetActive(on);
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Only these two types count as timed, whatever expiration another task may carry: the others get
// no countdown and cannot be extended.
bool IsTimed(const ITask& task) {
    return task.GetTaskType() == TaskType::Challenge || task.GetTaskType() == TaskType::Event;
}

std::string Duration(std::int64_t seconds) {
    using V = kernel::DateUtils::TimeUnitVisibility;
    // A negative span is raised to 0, so -5 seconds reads the same as 0.
    return kernel::DateUtils::TimeSpanString(static_cast<double>(std::max<std::int64_t>(seconds, 0)), V::Auto,
                                             V::Auto, V::Auto, V::Auto, -10);
}

std::string OverlayText(kernel::TimeSpan left) {
    // Cut to whole seconds toward zero: 1.9 seconds left counts as 1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    return content::Loca::Get("task_time_condition_info", "time", Duration(seconds));
}

} // namespace

// No value means the task is not timed or has no expiration. Otherwise the result is the end minus
// now in Unix seconds, and it is not clamped: an end at 1000 gives 60 at 940 and -10 at 1010.
// Callers therefore test for a missing value and for one below 1.
std::optional<std::int64_t> TimedTaskSecondsLeft(ITask& task, std::int64_t now) {
    if (!IsTimed(task) || !task.ChallengeExpirationTime()) {
        return std::nullopt;
    }
    return kernel::DateUtils::ToUnixTime(task.ChallengeExpirationTime()->DateTime()) - now;
}

// --- TaskViewModel -------------------------------------------------------------------------------

TaskViewModel::TaskViewModel() = default;
TaskViewModel::~TaskViewModel() = default;

void TaskViewModel::OnAwake() {
    _taskManager = _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
    if (_followCheckBox != nullptr) {
        _followCheckBox->OnValueChanged().AddListener([this](bool on) { OnToggleFollow(on); });
    }
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
    PublishOperation("OnBuyTimeClicked", [this](const ui::BinderParameters&) { OnBuyTimeClicked(); });
}

// Each provider is made once and only if its config is set, which is why Refresh uses the configs
// without testing them again. The condition delegate reads _task at the time of the update, so it
// follows every change of task.
void TaskViewModel::Init() {
    if (ConditionConfig != nullptr && !_conditionProvider) {
        _conditionProvider = std::make_unique<ConditionProvider>(*ConditionConfig);
        _conditionProvider->UpdateDelegate = [this](ConditionViewModel& row, ui::ICondition* const& condition,
                                                    std::int32_t, std::int32_t) {
            row.SetData(condition, _task && _task->State() == TaskState::Redeemed,
                        _task && _task->State() == TaskState::Started, false);
        };
        // A row that is reset loses its condition, so it no longer points into a task that the
        // view may have let go.
        _conditionProvider->ResetDelegate = [](ConditionViewModel& row, std::int32_t) {
            row.SetData(nullptr, false, false, true);
        };
    }
    if (ActionConfig != nullptr && !_actionProvider) {
        _actionProvider = std::make_unique<ActionProvider>(*ActionConfig);
        _actionProvider->UpdateDelegate = [](ui::ActionViewModel& cell,
                                             const std::shared_ptr<server::IVisualizableAction>& action,
                                             std::int32_t, std::int32_t) {
            // Set before the action is handed over, so it is already in force when the cell takes
            // the action.
            cell.ForceText = true;
            cell.Action(action);
        };
        _actionProvider->ResetDelegate = [](ui::ActionViewModel& cell, std::int32_t) {
            cell.Action(nullptr);
        };
    }
    // Starts the one-second tick that OnTimerTick turns into RefreshTime.
    StartTimer(1.0f);
}

void TaskViewModel::OnTimerTick() {
    ViewModelBehavior::OnTimerTick();
    // The owner may already be marked for destruction after the base tick; its labels are then
    // left alone.
    if (!Owner().DestroyRequested()) {
        RefreshTime();
    }
}

// Unix seconds by the game's own clock service, not the system's; 0 when the service is absent.
std::int64_t TaskViewModel::Now() const {
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    return clock != nullptr ? kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow()) : 0;
}

// Redraws at once, even when the same task is given again. A null task hides the view.
void TaskViewModel::Task(std::shared_ptr<ITask> task) {
    _task = std::move(task);
    Refresh();
}

// A challenge ticks whether or not it has an expiration; another task ticks only while its end
// lies ahead. With an end at 500 it ticks at 499 and no longer at 500.
bool TaskViewModel::TicksClock() {
    if (!_task) {
        return false;
    }
    if (_task->GetTaskType() == TaskType::Challenge) {
        return true;
    }
    return _task->ChallengeExpirationTime() &&
           kernel::DateUtils::ToUnixTime(_task->ChallengeExpirationTime()->DateTime()) - Now() > 0;
}

// DeSelect and the window's DeInit cancel the sound under the same ClockSound name, so the three
// must keep using that constant.
void TaskViewModel::PlayClock() {
    auto* sounds =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr;
    if (sounds != nullptr) {
        sounds->PlaySound(server::PlaySoundRequest(ClockSound, server::SoundType::SFX, 0.5f, true));
    }
}

void TaskViewModel::Refresh() {
    // Without a task the object is only switched off; its contents stay as they were until the
    // next task overwrites them.
    if (!_task) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const TaskState state = _task->State();
    SetText(TaskTitle, _task->Name());
    if (state == TaskState::Active || state == TaskState::Started) {
        SetText(TaskDescription, _task->Description());
    } else if (state == TaskState::Redeemed) {
        SetText(TaskDescription, _task->RedeemText());
    }
    Show(_redeemedIcon, state == TaskState::Redeemed);
    if (TaskRedeemText != nullptr) {
        TaskRedeemText->Owner().SetActive(true);
        TaskRedeemText->SetText(_task->RedeemText());
    }

    if (ProviderCharacterIcon != nullptr) {
        const std::string giver = LowerName(_task->Provider());
        std::string name;
        // For a giver whose lower-case name is "bob", Big asks for "char_bob_big" and Small for
        // "char_bob".
        if (ProviderVariation == ProviderCharacterVariation::Big) {
            name = "char_" + giver + "_big";
        } else if (ProviderVariation == ProviderCharacterVariation::Small) {
            name = "char_" + giver;
        }
        auto* sprites =
            _serviceLocator != nullptr ? _serviceLocator->GetService<content::SpriteUtils>() : nullptr;
        // A sprite that is not found means something only once the cache is ready; then the plain
        // "char_" name takes over. Before that, the wanted name is set as it is and an indicator
        // waits for it. A refresh after loading destroys the indicators left behind.
        const bool loading = sprites != nullptr && !sprites->Ready();
        if (sprites != nullptr && !loading && sprites->GetSprite(name) == nullptr) {
            name = "char_" + giver;
        }
        ProviderCharacterIcon->SetSprite(name);
        if (loading) {
            AddLoadingIndicator(name);
        } else {
            for (auto* indicator : Owner().GetComponentsInChildren<ui::SpriteLoadIndicator>(true)) {
                Owner().Graph().Destroy(indicator->Owner());
            }
        }
    }

    if (_followCheckBox != nullptr) {
        const bool open = state == TaskState::Active || state == TaskState::Started;
        _followCheckBox->Owner().SetActive(open && _task->GetTaskType() != TaskType::PremiumAccount);
        // Set without notifying, so that drawing the task's state does not run OnToggleFollow as
        // if the player had tapped the box.
        _followCheckBox->SetIsOnWithoutNotify(_task->Follow());
    }

    // RefreshTime does nothing to the countdown of a task without a time, so hiding it is done
    // here. Otherwise a view that showed a challenge before would keep the old countdown for its
    // next task.
    const auto left = TimedTaskSecondsLeft(*_task, Now());
    if (left.has_value() && *left >= 1) {
        RefreshTime();
    } else {
        Show(_countdownContainer, false);
    }

    const auto& conditions = _task->Conditions();
    std::vector<ui::ICondition*> shown;
    std::int32_t fulfilled = 0;
    for (const auto& condition : conditions) {
        if (condition) {
            shown.push_back(condition.get());
            fulfilled += condition->Fulfilled() ? 1 : 0;
        }
    }
    const auto count = static_cast<std::int32_t>(shown.size());
    // A redeemed task shows the full count, whatever its conditions report now: with one of three
    // fulfilled the text is "1/3" while started and "3/3" once redeemed.
    SetText(_taskProgressText,
            std::to_string(state == TaskState::Redeemed ? count : fulfilled) + "/" + std::to_string(count));
    if (_conditionProvider) {
        _conditionProvider->UpdateData(shown);
        ConditionConfig->UpdateDataProvider(*_conditionProvider);
    }
    if (_actionProvider) {
        _actionProvider->UpdateData(TaskRewardCells(_task));
        ActionConfig->UpdateDataProvider(*_actionProvider);
    }

    // Only a layout with a description label starts the clock on a redraw; one without it stays
    // silent until it is clicked.
    if (TaskDescription != nullptr && TicksClock()) {
        PlayClock();
    }

    const bool special = _task->GetTaskType() == TaskType::ParkLevel;
    // Both sprite names have to be set, because a view that shows one task after another must be
    // able to switch back as well. The arrow below follows the same rule.
    if (_backgroundImage != nullptr && !_defaultBackgroundSprite.empty() &&
        !_specialBackgroundSprite.empty()) {
        _backgroundImage->SetSprite(special ? _specialBackgroundSprite : _defaultBackgroundSprite);
    }
    if (SelectedArrow != nullptr && !_defaultArrowSprite.empty() && !_specialArrowSprite.empty()) {
        SelectedArrow->SetSprite(special ? _specialArrowSprite : _defaultArrowSprite);
    }
    RefreshOverlay();
}

void TaskViewModel::RefreshOverlay() {
    if (_overlay == nullptr || !_task) {
        return;
    }
    // WaitingOverlayTime decides whether the cover is due. It gets the same clock as the
    // countdown, so the two agree on what time it is.
    const auto left = WaitingOverlayTime(*_task, kernel::DateUtils::FromUnixTime(Now()));
    _overlay->SetActive(left.has_value());
    // A view shows one task after another: the portrait comes back once the cover goes.
    Show(ProviderCharacterIcon, !left.has_value());
    if (left.has_value()) {
        SetText(_overlayInfoText, OverlayText(*left));
    }
}

void TaskViewModel::RefreshTime() {
    if (!_task) {
        return;
    }
    if (const auto left = TimedTaskSecondsLeft(*_task, Now())) {
        // One second left is still shown, 0 is not. A task without a time leaves the container as
        // Refresh set it.
        if (*left < 1) {
            Show(_countdownContainer, false);
        } else {
            Show(_countdownContainer, true);
            SetText(_countdownText, Duration(*left));
        }
    }
    // The tick only follows an overlay that is already up, to count it down and lift it at the
    // end; putting one up is left to Refresh.
    if (_overlay != nullptr && _overlay->ActiveSelf()) {
        RefreshOverlay();
    }
}

void TaskViewModel::OnClick() {
    if (!_task) {
        return;
    }
    // The window finds the row by this id and selects it. The clock is started after the message,
    // because the selection can cancel the same sound when it deselects the former row.
    Owner().SendMessageUpwards("OnTaskClicked", platform::MethodArgument::Text(_task->Id().ToString()));
    if (TicksClock()) {
        PlayClock();
    }
}

void TaskViewModel::OnToggleFollow(bool follow) {
    // A value equal to the task's own state ends here, so neither the manager nor the window hears
    // of a change that is none.
    if (!_task || follow == _task->Follow() || _taskManager == nullptr) {
        return;
    }
    _taskManager->ToggleFollowTask(*_task, follow);
    Owner().SendMessageUpwards("OnToggleTaskFollow", platform::MethodArgument::Number(follow ? 1 : 0));
}

void TaskViewModel::OnBuyTimeClicked() {
    if (_task) {
        Owner().SendMessageUpwards("OnTaskBuyTime", platform::MethodArgument::Text(_task->Id().ToString()));
    }
}

void TaskViewModel::DeSelect() {
    // A view whose task does not tick leaves the sound alone, since another view may be the one
    // that needs it.
    if (!TicksClock()) {
        return;
    }
    if (auto* sounds =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr) {
        sounds->CancelSound(ClockSound);
    }
}

void TaskViewModel::AddLoadingIndicator(const std::string& spriteName) {
    // One indicator per view is enough: a further refresh while the sprites still load finds the
    // first one and returns.
    if (ProviderCharacterIcon == nullptr ||
        !Owner().GetComponentsInChildren<ui::SpriteLoadIndicator>(true).empty()) {
        return;
    }
    platform::SceneGraph& graph = Owner().Graph();
    const char* name = ui::SpriteLoadIndicator::TemplateName;
    // The template may be loaded already or exist only as a file; with neither, the view goes
    // without an indicator.
    platform::SceneObject* object = graph.HasTemplate(name) || graph.HasTemplateFile(name)
                                        ? graph.Instantiate(name, &ProviderCharacterIcon->Owner())
                                        : nullptr;
    auto* indicator = object != nullptr ? object->GetComponent<ui::SpriteLoadIndicator>() : nullptr;
    // An instance that lacks the component is destroyed again, so that no useless object stays
    // under the icon.
    if (indicator == nullptr) {
        if (object != nullptr) {
            graph.Destroy(*object);
        }
        return;
    }
    indicator->Setup(spriteName, ProviderCharacterIcon);
}

// --- TaskWindow ----------------------------------------------------------------------------------

TaskWindow::TaskWindow() = default;
TaskWindow::~TaskWindow() = default;

void TaskWindow::OnAwake() {
    BaseWindow::OnAwake();
    _taskManager = _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
    RegisterMethod("OnTaskClicked", [this](const platform::MethodArgument& a) { OnTaskClicked(a.text); });
    // The row has already told the manager, so the window has nothing left to do; the empty
    // handler just receives the message.
    RegisterMethod("OnToggleTaskFollow", [](const platform::MethodArgument&) {});
    // FindListed turns the id into a task, or into null if it is not listed, which OnTaskBuyTime
    // turns away.
    RegisterMethod("OnTaskBuyTime",
                   [this](const platform::MethodArgument& a) { OnTaskBuyTime(FindListed(a.text)); });
}

void TaskWindow::Init() {
    BaseWindow::Init();
    if (_taskListConfig != nullptr && !_taskListContentProvider) {
        _taskListContentProvider = std::make_unique<TaskProvider>(*_taskListConfig);
        _taskListContentProvider->UpdateDelegate = [](TaskViewModel& view, const std::shared_ptr<ITask>& task,
                                                      std::int32_t, std::int32_t) {
            // A tour taps a row by its task's template.
            if (task != nullptr && !task->TaskTemplateId().empty()) {
                view.Owner().SetName("Task-" + task->TaskTemplateId());
            }
            view.Task(task);
        };
        // A null task makes the row hide itself, see TaskViewModel::Refresh.
        _taskListContentProvider->ResetDelegate = [](TaskViewModel& view, std::int32_t) {
            view.Task(nullptr);
        };
    }
    RefreshTasks();
}

// FindListed searches _listed and the rows show the same list, so both are renewed together here.
// Without a manager the list is empty.
void TaskWindow::RefreshTasks() {
    _listed = _taskManager != nullptr ? TaskWindowList(*_taskManager) : std::vector<std::shared_ptr<ITask>>{};
    if (_taskListContentProvider) {
        _taskListContentProvider->UpdateData(_listed);
        _taskListConfig->UpdateDataProvider(*_taskListContentProvider);
    }
    platform::EngineLog::Info("[Tasks] task window lists " + std::to_string(_listed.size()) + " tasks");
}

std::vector<TaskViewModel*> TaskWindow::Rows() const {
    std::vector<TaskViewModel*> rows;
    if (_taskListConfig == nullptr) {
        return rows;
    }
    for (TaskViewModel* view : _taskListConfig->Owner().GetComponentsInChildren<TaskViewModel>(false)) {
        // Rows without a task or about to be destroyed are left out, which lets OnTaskClicked use
        // a row's task without a null test.
        if (view->Task() && !view->Owner().DestroyRequested()) {
            rows.push_back(view);
        }
    }
    return rows;
}

std::shared_ptr<ITask> TaskWindow::FindListed(const std::string& taskId) const {
    for (const auto& task : _listed) {
        // Compared as text, the form in which the id arrives in a message.
        if (task->Id().ToString() == taskId) {
            return task;
        }
    }
    return nullptr;
}

void TaskWindow::LateInit() {
    BaseWindow::LateInit();
    // Relies on Init having filled the list. With no rows nothing is selected, but the hint is
    // still shown.
    const std::vector<TaskViewModel*> rows = Rows();
    if (!rows.empty()) {
        SelectTask(rows.front());
    }
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender,
            input::AdvisorHintConfig(Hint, content::Loca::Get(Hint), input::AdvisorHintPriority::Normal, 3.0f,
                                     false, true, 6, true)));
    }
}

void TaskWindow::SelectTask(TaskViewModel* view) {
    if (view == nullptr) {
        return;
    }
    // Clears the arrows of all views below the window first, so that exactly the chosen one is
    // marked afterwards.
    for (TaskViewModel* any : Owner().GetComponentsInChildren<TaskViewModel>(true)) {
        Show(any->SelectedArrow, false);
    }
    Show(view->SelectedArrow, true);
    if (_selectedTask != nullptr) {
        _selectedTask->Task(view->Task());
    }
    // Only a change of row deselects the former one; choosing the same row again does not stop its
    // clock.
    if (_selectedTaskProgressViewModel != nullptr && _selectedTaskProgressViewModel != view) {
        _selectedTaskProgressViewModel->DeSelect();
    }
    _selectedTaskProgressViewModel = view;
    if (view->Task()) {
        SetText(_title, view->Task()->Name());
    }
}

// An id without a matching row leaves the selection as it is.
void TaskWindow::OnTaskClicked(const std::string& taskId) {
    for (TaskViewModel* row : Rows()) {
        if (row->Task()->Id().ToString() == taskId) {
            SelectTask(row);
            return;
        }
    }
}

// Turns away a missing or untimed task and one with less than a second left, then asks the player
// to confirm the price. Payment happens only in the callback.
void TaskWindow::OnTaskBuyTime(const std::shared_ptr<ITask>& task) {
    if (!task || !IsTimed(*task)) {
        return;
    }
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    // The time is needed twice, now and when the player confirms, so the callback takes this
    // lambda along and reads the clock anew.
    const auto now = [clock] {
        return clock != nullptr ? kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow()) : 0;
    };
    const auto left = TimedTaskSecondsLeft(*task, now());
    if (!left.has_value() || *left < 1) {
        return;
    }
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    const float constant =
        constants != nullptr ? constants->GetNumber(kernel::constkeys::ChallengeExtensionPrice) : 0.0f;
    // Fractions are dropped and negative values raised to 0 before the cast: 9.7 becomes 9 and -3
    // becomes 0. Converting a negative float to an unsigned type would be undefined.
    const auto price = static_cast<std::uint32_t>(std::max(0.0f, std::trunc(constant)));
    auto request = std::make_shared<ExtendTimeRequest>(
        std::make_unique<server::VOPrice>(price, server::Currency::Premium, false, false), task);
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    // The callback holds its own shares of the request and the task and no pointer to the window,
    // so both are still there when the answer comes after this method has returned.
    request->Confirm(content::Loca::Get("popup_extend_challenge_time_title"),
                     content::Loca::Get("popup_extend_challenge_time_text", "amount", std::to_string(price)),
                     [request, task, payments, now] {
                         // Asked again: the balance or the task's time may have run out meanwhile.
                         if (!request->ValidatePrice(false)) {
                             return;
                         }
                         const auto still = TimedTaskSecondsLeft(*task, now());
                         // In whole seconds this is the same bound as the check before the dialog:
                         // 1 second left is enough, 0 is not.
                         if (payments != nullptr && still.has_value() && *still > 0) {
                             payments->ExecuteRequest(*request);
                         }
                     });
}

void TaskWindow::DeInit() {
    // Cancelled without asking a row, so the clock stops whichever view started it.
    if (_soundManager != nullptr) {
        _soundManager->CancelSound(TaskViewModel::ClockSound);
    }
    WindowTransitionValue(WindowTransition::Reset);
    BaseWindow::DeInit();
}

// --- TaskProgressInfoViewModel -------------------------------------------------------------------

void TaskProgressInfoViewModel::Condition(ui::ICondition* condition) {
    // The first condition stays for the bubble's life. Later calls only redraw the text and do not
    // start another Closing routine.
    if (_condition != nullptr) {
        SetText();
        return;
    }
    _condition = condition;
    Setup();
}

void TaskProgressInfoViewModel::Setup() {
    SetText();
    // Runs on the graph's global routines and not on the bubble, so it is given a scene reference
    // and has to check whether the bubble still exists.
    Owner().Graph().GlobalRoutines().Start(Closing(platform::RefTo(*this)));
}

void TaskProgressInfoViewModel::OnEnable() {
    // Enabled before it has a condition, the bubble has nothing to watch and starts nothing.
    if (_condition != nullptr) {
        StartRoutine(Closing(platform::RefTo(*this)));
    }
}

void TaskProgressInfoViewModel::SetText() {
    if (_condition == nullptr) {
        return;
    }
    if (_text != nullptr) {
        // Set directly on the label, because inside this class the member SetText hides the helper
        // of the same name above.
        _text->SetText(_condition->GetProgressText());
    }
    Show(_checkMark, _condition->Fulfilled());
}

// Closes the bubble once a whole check interval passes without progress. Progress that goes from 3
// to 4 during the wait starts another round with 4 as the base; if it is still 4 after that, the
// bubble closes.
platform::Routine TaskProgressInfoViewModel::Closing(platform::SceneRef<TaskProgressInfoViewModel> bubble) {
    while (true) {
        TaskProgressInfoViewModel* self = bubble.Get();
        if (self == nullptr || self->_condition == nullptr) {
            co_return;
        }
        self->_oldProgress = self->_condition->Progress();
        co_await platform::WaitSeconds(CheckSeconds);
        // The bubble may have been destroyed during the wait, so the pointer from before it must
        // not be used and is fetched again.
        self = bubble.Get();
        if (self == nullptr || self->_condition == nullptr) {
            co_return;
        }
        if (self->_condition->Progress() == self->_oldProgress) {
            if (self->_animator != nullptr) {
                self->_animator->SetTrigger("close");
            }
            // Leaves time between the close trigger and the destruction. From here on new progress
            // no longer keeps the bubble open.
            co_await platform::WaitSeconds(DestroySeconds);
            if (TaskProgressInfoViewModel* still = bubble.Get()) {
                still->Owner().Graph().Destroy(still->Owner());
            }
            co_return;
        }
    }
}

// Called from RegisterTaskViews, so these views need no registration of their own elsewhere.
void RegisterTaskWindowViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<TaskViewModel>(registry, "TaskViewModel");
    platform::RegisterComponent<TaskWindow>(registry, "TaskWindow");
    platform::RegisterComponent<TaskProgressInfoViewModel>(registry, "TaskProgressInfoViewModel");
}

} // namespace mirelon::tasks
