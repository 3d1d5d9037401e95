/*
 * Registers the task service and the task manager as singletons, then offers the manager under
 * five interfaces, so that callers can depend on the narrow one they need.
 */
#include "tasks/engine/TaskEngineServices.h"

#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "server/seams/ISoundManager.h"
#include "server/transport/IRemoteServices.h"
#include "tasks/engine/TaskManager.h"
#include "tasks/engine/TaskService.h"
#include "tasks/engine/ui/TaskBarScrollTargets.h"

namespace mirelon::tasks {

void AddTaskEngineServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<TaskService>("TaskService");
    // The catalog name is the interface's, although the registered type is the concrete
    // TaskManager.
    catalog.AddSingleton<TaskManager>("ITaskManager");
    catalog.AddSeam<ITaskManager, TaskManager>();
    // A different interface from the one above, despite the shared name: this one lives in the ui
    // namespace.
    catalog.AddSeam<ui::ITaskManager, TaskManager>();
    catalog.AddSeam<ITaskCreation, TaskManager>();
    catalog.AddSeam<features::ITaskRedemption, TaskManager>();
    catalog.AddSeam<features::ITimedPettingTasks, TaskManager>();
    AddTaskBarScrollTargets(catalog);
}

} // namespace mirelon::tasks
