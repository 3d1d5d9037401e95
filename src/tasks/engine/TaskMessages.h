#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/NotificationConfig.h"
#include "ui/popups/PopupFields.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::platform {
class SceneObject;
}
namespace mirelon::ui {
class ICondition;
}

namespace mirelon::tasks {

class ITask;

// A message about one task; the task stays alive while the message is handled.
class TaskMessage : public kernel::MessageBase {
public:
    TaskMessage(kernel::SenderRef sender, std::shared_ptr<ITask> task)
        : MessageBase(std::move(sender)), _task(std::move(task)) {}
    ITask& Task() const { return *_task; }
    const std::shared_ptr<ITask>& TaskPtr() const { return _task; }

private:
    std::shared_ptr<ITask> _task;
};

class TaskAcceptedMessage : public TaskMessage {
public:
    using TaskMessage::TaskMessage;
};

class TaskFailedMessage : public TaskMessage {
public:
    using TaskMessage::TaskMessage;
};

class TaskFollowingChangedMessage : public TaskMessage {
public:
    using TaskMessage::TaskMessage;
};

class TaskRedeemedMessage : public TaskMessage {
public:
    using TaskMessage::TaskMessage;
};

class TaskConditionFulfilledMessage : public TaskMessage {
public:
    TaskConditionFulfilledMessage(kernel::SenderRef sender, std::shared_ptr<ITask> task,
                                  ui::ICondition& condition)
        : TaskMessage(std::move(sender), std::move(task)), _condition(&condition) {}
    ui::ICondition& FulfilledCondition() const { return *_condition; }

private:
    ui::ICondition* _condition;
};

// The player's tasks are activated.
class TasksReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// A condition row of the task bar played its fulfilment effect.
class UpdateTaskbarMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The current link of the park-level chain (none when there is none).
class ParkLevelTaskChangedMessage : public TaskMessage {
public:
    using TaskMessage::TaskMessage;
    bool HasTask() const { return TaskPtr() != nullptr; }
};

// The data of every task popup: animated, no price or image, priority -10 (it waits until no window
// is open), a close button, and an overlay tap does not close it.
class TaskNotificationData : public ui::NotificationData, public ui::INeverDuplicateNotificationData {
public:
    TaskNotificationData(kernel::NotificationConfig config, std::string title, std::string description)
        : NotificationData(std::move(config)) {
        TitleText = std::move(title);
        DescriptionText = std::move(description);
        AnimatePopup = true;
        Priority = kernel::PopupPriority::PRIORITY_DIALOGUE_TASK_HELP;
        HideCloseButton = false;
        AllowOverlayClose = false;
    }
    std::shared_ptr<ITask> Task;
    bool Redeem = false;
    bool DailyTask = false;
};

// Popup types of the task engine.
inline constexpr const char* TaskNotificationType = "TaskNotification";
inline constexpr const char* TaskRewardNotificationType = "TaskRewardNotification";
inline constexpr const char* ParkLevelOverviewNotificationType = "ParkLevelOverviewNotification";
inline constexpr const char* ParkLevelTaskRewardNotificationType = "ParkLevelTaskRewardNotification";

// A followed condition progressed while a friend's park is shown: the visit's display shows it in a
// bubble made once from the template.
class ShowQuestProgressInFriendParkMessage : public kernel::MessageBase {
public:
    ShowQuestProgressInFriendParkMessage(kernel::SenderRef sender, ui::ICondition& condition,
                                         platform::SceneObject* bubbleTemplate)
        : MessageBase(std::move(sender)), _condition(&condition), _bubbleTemplate(bubbleTemplate) {}
    ui::ICondition& Condition() const { return *_condition; }
    platform::SceneObject* BubbleTemplate() const { return _bubbleTemplate; }

private:
    ui::ICondition* _condition;
    platform::SceneObject* _bubbleTemplate;
};

} // namespace mirelon::tasks
