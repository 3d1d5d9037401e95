#pragma once

#include "tasks/engine/Task.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::tasks {

// The task engine as tasks, popups, views and actions reach it.
class ITaskManager {
public:
    virtual ~ITaskManager() = default;
    // False: the whole list. True: the tasks of the current park type (no park types: every park).
    virtual std::vector<std::shared_ptr<Task>> GetTasks(bool fromCurrentParkOnly) const = 0;
    virtual const std::vector<std::shared_ptr<VOTaskTemplate>>& GetTaskTemplates() const = 0;
    virtual void AcceptTask(ITask& task) = 0;
    virtual void DeclineTask(ITask& task) = 0;
    virtual void RemoveTask(const ITask& task) = 0;
    virtual void RedeemTask(ITask& task) = 0;
    virtual void SetTaskRead(ITask& task) = 0;
    // False when the task was refused (a second premium-account task).
    virtual bool AddTask(std::shared_ptr<Task> task) = 0;
    virtual std::shared_ptr<Task> AddNewTask(const std::string& taskTemplateId,
                                             std::vector<TaskFlag> flags) = 0;
    virtual std::shared_ptr<const VOTaskTemplate> GetTemplate(const std::string& taskTemplateId) const = 0;
    virtual std::vector<std::shared_ptr<ITask>> GetRedeemedTaskList() = 0;
    virtual bool IsTaskRedeemed(const std::string& taskTemplateId) const = 0;
    virtual bool IsTaskFailed(const std::string& taskTemplateId) const = 0;
    virtual void RegisterRedeemedTask(ITask& task) = 0;
    virtual void ToggleFollowTask(ITask& task, bool follow) = 0;
    virtual std::shared_ptr<ITask> GetCurrentParkLevelTask() = 0;
    virtual std::shared_ptr<Task> GetParkLevelTask(std::size_t index) = 0;
    virtual std::shared_ptr<Task> GetNextParkLevelTask() = 0;
};

} // namespace mirelon::tasks
