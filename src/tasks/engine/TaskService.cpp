/*
 * Binds the call "getTaskData" to the remote service "Tasks", with the waiting cursor switched on,
 * and sends it at each GetTaskData().
 */
#include "tasks/engine/TaskService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::tasks {

TaskService::TaskService(server::IRemoteServices& remoting)
    : BaseService(remoting, "Tasks"), getTaskData(*this, "getTaskData", {.ShowWaitingCursor = true}) {}

TaskService::~TaskService() = default;

void TaskService::GetTaskData() {
    server::SendRequest(getTaskData);
}

} // namespace mirelon::tasks
