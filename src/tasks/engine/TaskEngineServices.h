#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::tasks {

// The task engine's services: the remote service "TaskService" and the task manager
// ("ITaskManager", also the statistics window's ui::ITaskManager, the create-task actions'
// ITaskCreation and the products' features::ITaskRedemption).
void AddTaskEngineServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::tasks
