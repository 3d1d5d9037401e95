#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::guidance {

// The remote service "achievements"; each method takes no parameter and answers the list of
// achievement templates. Only "getAchievements" is called.
class AchievementService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit AchievementService(server::IRemoteServices& remoting);
    ~AchievementService() override;

    server::CorvaneJsonCall<nlohmann::json> getAchievements;
    server::CorvaneJsonCall<nlohmann::json> getGameAchievements;
    server::CorvaneJsonCall<nlohmann::json> getGoogleAchievements;
};

} // namespace mirelon::guidance
