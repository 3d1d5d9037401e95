#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::guidance {

// The remote service "Triggers": "getTriggers" (no parameters) answers {"templates": [...]}.
class TriggerService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit TriggerService(server::IRemoteServices& remoting);
    ~TriggerService() override;

    server::CorvaneJsonCall<nlohmann::json> getTriggers;
};

// The remote service "dialogues": "getDialogues" (one parameter, the empty text) answers
// {"dialogues": [...]}.
class DialogueService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit DialogueService(server::IRemoteServices& remoting);
    ~DialogueService() override;

    server::CorvaneJsonCall<nlohmann::json> getDialogues;
};

} // namespace mirelon::guidance
