#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::tasks {

// The remote service "Tasks".
class TaskService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit TaskService(server::IRemoteServices& remoting);
    ~TaskService() override;

    // Queues "getTaskData" without parameters; the answer holds every task template.
    void GetTaskData();

    server::CorvaneJsonCall<nlohmann::json> getTaskData;
};

} // namespace mirelon::tasks
