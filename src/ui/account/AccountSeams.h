#pragma once

#include "server/account/SystemLog.h"
#include "ui/account/IHelpNotification.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::ui {

// What the statistics window, the event log and the help window read of the task, achievement
// and help areas above; those areas implement these roles and register them in the locator. A
// missing role counts as nothing.

enum class TaskType : std::int32_t { Task = 0, Challenge = 1, ParkLevel = 2, Event = 3, PremiumAccount = 4 };

struct TaskTemplateInfo {
    std::string Id;
    TaskType Type = TaskType::Task;
};

struct RedeemedTaskInfo {
    TaskType Type = TaskType::Task;
    server::TaskState State = server::TaskState::Redeemed;
};

// The task service.
class ITaskManager {
public:
    virtual ~ITaskManager() = default;
    virtual std::vector<TaskTemplateInfo> TaskTemplates() const = 0;
    virtual std::vector<RedeemedTaskInfo> GetRedeemedTasks() const = 0;
};

// The achievement service.
class IAchievementManager {
public:
    virtual ~IAchievementManager() = default;
    virtual std::int32_t FinishedAchievementLevelCount() const = 0;
};

} // namespace mirelon::ui
