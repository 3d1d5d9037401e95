/*
 * Fills and drives two task popups, one that presents a task with its conditions and one that
 * hands out its rewards, and registers the task views. Both refuse data without a task in
 * MissingRequirement, then take the task out of the data in ProcessData, where each list provider
 * is created once and refilled on later calls. Accept and decline go to the task manager before
 * the popup is closed. The reward popup starts its effects from Open, and its Close announces
 * every park extension among the rewards, once for each set of data.
 */
#include "tasks/engine/ui/TaskNotifications.h"

#include "content/localisation/ILocalization.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/land/WaitForMessage.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/ISoundManager.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/UnlockActions.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "tasks/engine/ui/ParkLevelOverview.h"
#include "tasks/engine/ui/ParkLevelViews.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "tasks/engine/ui/TaskWindow.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/SharedPopups.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>

namespace mirelon::tasks {

// Works by a cast to the visualizable interface: an action that does not implement it is left out,
// and a null task gives an empty list.
std::vector<std::shared_ptr<server::IVisualizableAction>>
TaskRewardCells(const std::shared_ptr<ITask>& task) {
    std::vector<std::shared_ptr<server::IVisualizableAction>> cells;
    if (!task) {
        return cells;
    }
    for (const auto& action : task->RedeemInfo().Actions) {
        if (auto* shown = dynamic_cast<server::IVisualizableAction*>(action.get())) {
            // Shares the task's ownership: the records live in the task's redeem info.
            cells.emplace_back(task, shown);
        }
    }
    // Must be stable to keep the order of equal kinds: sort values 2, 1, 2 come out as 1, 2, 2
    // with the first 2 still ahead of the second.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a->SortValue() < b->SortValue(); });
    return cells;
}

// --- TaskNotification ----------------------------------------------------------------------------

std::optional<std::string> TaskNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // Foreign data casts to null, so one test covers both a wrong type and an absent task. The
    // text returned is the reason for the refusal; the base check has its say only once the task
    // is there.
    const auto* task = dynamic_cast<const TaskNotificationData*>(&data);
    if (task == nullptr || !task->Task) {
        return "its data is no task popup";
    }
    return BaseNotification::MissingRequirement(data);
}

// The operations are published under fixed strings, so renaming a method here does not rename its
// operation.
void TaskNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnAcceptTaskClicked", [this](const ui::BinderParameters&) { OnAcceptTaskClicked(); });
    PublishOperation("OnDeclineTaskClicked", [this](const ui::BinderParameters&) { OnDeclineTaskClicked(); });
    PublishOperation("Close", [this](const ui::BinderParameters&) { Close(); });
}

// Looked up on each call and null without a service locator, so both button handlers test the
// result.
ITaskManager* TaskNotification::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
}

void TaskNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const TaskNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    _task = data->Task;
    _redeem = data->Redeem;
    _dailyTask = data->DailyTask;
    if (_closeButtonText != nullptr) {
        // Without a localization service the key itself becomes the button's text.
        const std::string key = _redeem ? "alert_button_great" : "alert_button_ok";
        const auto* loca =
            _serviceLocator != nullptr ? _serviceLocator->GetService<content::ILocalization>() : nullptr;
        _closeButtonText->SetText(loca != nullptr ? loca->GetString(key) : key);
    }
    // The two button groups exclude each other, so they are switched only when the layout has
    // both; with one missing, neither is touched.
    if (_dailyTaskButtons != nullptr && _defaultButtons != nullptr) {
        _dailyTaskButtons->SetActive(_dailyTask);
        _defaultButtons->SetActive(!_dailyTask);
    }
    // Built once and kept. The delegate reads _task when a row is updated, not when the delegate
    // is made, so data for another task needs no new provider.
    if (!_conditions && _conditionsConfig != nullptr) {
        _conditions =
            std::make_unique<ui::ListProvider<ui::ICondition*, ConditionViewModel>>(*_conditionsConfig);
        _conditions->UpdateDelegate = [this](ConditionViewModel& row, ui::ICondition* const& condition) {
            row.SetData(condition, _task && _task->State() == TaskState::Redeemed,
                        _task && _task->State() == TaskState::Started, false);
        };
    }
    if (_conditions && _task) {
        // The rows get raw pointers and no null ones; _task holds on to the task whose conditions
        // they point to.
        std::vector<ui::ICondition*> shown;
        for (const auto& condition : _task->Conditions()) {
            if (condition) {
                shown.push_back(condition.get());
            }
        }
        _conditions->UpdateData(shown);
    }
}

void TaskNotification::LateInit() {
    BaseNotification::LateInit();
    // A popup for a redeemed task opens without this ping.
    if (!_redeem && _soundManager != nullptr) {
        _soundManager->PlaySound("correct_answer_2_ping", server::SoundType::SFX);
    }
}

void TaskNotification::OnAcceptTaskClicked() {
    // The task is accepted first, then marked as read and followed. Close is called even when the
    // manager or the task is missing, so the button still answers.
    if (ITaskManager* tasks = Manager(); tasks != nullptr && _task) {
        tasks->AcceptTask(*_task);
        tasks->SetTaskRead(*_task);
        tasks->ToggleFollowTask(*_task, true);
    }
    Close();
}

void TaskNotification::OnDeclineTaskClicked() {
    if (ITaskManager* tasks = Manager(); tasks != nullptr && _task) {
        tasks->DeclineTask(*_task);
    }
    Close();
}

// The ticking is cancelled by name, so it does not matter here who started it.
void TaskNotification::InternalClose() {
    BaseNotification::InternalClose();
    if (_soundManager != nullptr) {
        _soundManager->CancelSound("clock_ticking2");
    }
}

// --- TaskRewardNotification ----------------------------------------------------------------------

std::optional<std::string>
TaskRewardNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* task = dynamic_cast<const TaskNotificationData*>(&data);
    if (task == nullptr || !task->Task) {
        return "its data is no task reward";
    }
    return BaseNotification::MissingRequirement(data);
}

void TaskRewardNotification::OnAwake() {
    BaseNotification::OnAwake();
    // Open calls both methods directly; the published names let them be run again from outside.
    PublishOperation("DropRewards", [this](const ui::BinderParameters&) { DropRewards(); });
    PublishOperation("PlayDust", [this](const ui::BinderParameters&) { PlayDust(); });
}

void TaskRewardNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const TaskNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    _task = data->Task;
    // New data arms Close again, which lets itself run only once until then.
    _rewardsCollected = false;
    if (_characterImage != nullptr && _task) {
        // A provider whose lower-case name is "bob" asks for the sprite "char_bob_big".
        _characterImage->SetSprite("char_" + LowerName(_task->Provider()) + "_big");
    }
    if (_bubbleText != nullptr && _task) {
        _bubbleText->SetText(_task->RedeemText());
    }
    if (!_rewardProvider && _rewardsConfig != nullptr) {
        _rewardProvider = std::make_unique<RewardProvider>(*_rewardsConfig);
        _rewardProvider->UpdateDelegate = [](ui::ActionViewModel& cell,
                                             const std::shared_ptr<server::IVisualizableAction>& action,
                                             std::int32_t, std::int32_t) {
            // Currency and XP drop into their counters; products stay.
            cell.DropEffect(dynamic_cast<const GrantBalanceAction*>(action.get()) != nullptr ||
                            dynamic_cast<const GrantXpAction*>(action.get()) != nullptr);
            cell.Action(action);
        };
        // A cell that is reset gets a null action. The pointers share the task's ownership, so a
        // cell that kept one would keep the whole task.
        _rewardProvider->ResetDelegate = [](ui::ActionViewModel& cell, std::int32_t) {
            cell.Action(nullptr);
        };
    }
    if (_rewardProvider) {
        // Filled on each call, so a new task replaces the old cells, and only then handed to the
        // config. The config needs no null test, as the provider exists only if it was set.
        _rewardProvider->UpdateData(TaskRewardCells(_task));
        _rewardsConfig->UpdateDataProvider(*_rewardProvider);
    }
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("victory_fanfare_01", server::SoundType::SFX);
    }
}

void TaskRewardNotification::Open() {
    BaseNotification::Open();
    // The layout has no animation of its own to start these.
    DropRewards();
    PlayDust();
    // Placing an object under the popup would go on unseen.
    auto* input = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IInputManager>() : nullptr;
    // Only a placement mode is cancelled. Another mode, or none at all, casts to null and is left
    // as it is.
    if (input != nullptr &&
        dynamic_cast<server::IPlacementInputMode*>(input->GetCurrentInputMode()) != nullptr) {
        input->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

void TaskRewardNotification::Close() {
    if (_rewardsCollected) {
        return;
    }
    // Set before the base closes, so a close that comes back in from there ends at the guard
    // above.
    _rewardsCollected = true;
    // This copy keeps the task and its actions alive through the loop below, whatever closing does
    // to the member.
    const std::shared_ptr<ITask> task = _task;
    BaseNotification::Close();
    if (_bus == nullptr || !task) {
        return;
    }
    // Each extension gets its own pair of messages, the placeholder popup before the wait: two
    // unlock actions publish four messages, and rewards without one publish none.
    for (const auto& action : task->RedeemInfo().Actions) {
        const auto* extension = dynamic_cast<const UnlockParkExtensionAction*>(action.get());
        if (extension == nullptr) {
            continue;
        }
        auto placeholder = std::make_shared<ui::PlaceHolderNotificationData>(
            kernel::NotificationConfig("PlaceHolderNotification", {}), ExtensionPlaceholderSeconds, false);
        placeholder->AnimatePopup = false;
        _bus->Publish(kernel::ShowPopupMessage(_sender, "PlaceHolderNotification", placeholder));
        _bus->Publish(park::WaitForMessage(_sender, extension->ExtensionId));
    }
}

void TaskRewardNotification::DropRewards() {
    if (!_rewardProvider) {
        return;
    }
    // The routine outlasts this call and cells may be destroyed meanwhile, so it gets scene
    // references instead of raw pointers.
    std::vector<platform::SceneRef<ui::ActionViewModel>> cells;
    for (ui::ActionViewModel* cell : _rewardProvider->GetComponents()) {
        cells.push_back(platform::RefTo(*cell));
    }
    StartRoutine(DropRoutine(std::move(cells)));
}

platform::Routine
TaskRewardNotification::DropRoutine(std::vector<platform::SceneRef<ui::ActionViewModel>> cells) {
    // The cells start one after another, with a pause of at least 0.01 seconds after each: the
    // fifth starts no sooner than 0.04 seconds after the first. A cell that is gone is skipped,
    // but its pause stays.
    for (auto& ref : cells) {
        if (ui::ActionViewModel* cell = ref.Get()) {
            cell->PlayAnimation();
        }
        co_await platform::WaitSeconds(0.01f);
    }
}

void TaskRewardNotification::PlayDust() {
    for (platform::SceneObject* dust : _dust) {
        // Entries the layout leaves unset are null and are passed over.
        if (dust != nullptr) {
            dust->SetActive(true);
        }
    }
}

// Each string is the key its component is registered under and does not follow a renamed class.
// The last three calls add the park level, level chain and task window views, so one call here
// covers them too.
void RegisterTaskViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ConditionViewModel>(registry, "ConditionViewModel");
    platform::RegisterComponent<TaskBarViewModel>(registry, "TaskBarViewModel");
    platform::RegisterComponent<TaskNotification>(registry, "TaskNotification");
    platform::RegisterComponent<TaskRewardNotification>(registry, "TaskRewardNotification");
    RegisterParkLevelViews(registry);
    RegisterParkLevelChainViews(registry);
    RegisterTaskWindowViews(registry);
}

} // namespace mirelon::tasks
