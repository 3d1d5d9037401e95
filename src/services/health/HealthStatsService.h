#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/loop/Routine.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::services {

// Tells the game server how far each run gets through the start: logged in, in the park, the
// first camera move and five minutes of play after it. It never reads the replies.
class HealthStatsService : public server::BaseService {
public:
    enum class StatusCode : std::int32_t {
        LoggedIn = 100,
        EnteredPark = 200,
        CameraMoved = 300,
        PlayedFiveMinutes = 400,
    };
    // Game time, so a paused game (time scale 0) does not count as play.
    static constexpr float FiveMinutesSeconds = 300.0f;

    using Inject = kernel::Inject<server::IRemoteServices, kernel::IMessageBus, platform::RoutineHost>;
    HealthStatsService(server::IRemoteServices& remoting, kernel::IMessageBus& bus,
                       platform::RoutineHost& routines);
    ~HealthStatsService() override;

    void SendStatus(std::int32_t statusCode);

    server::CorvaneJsonCall<nlohmann::json> sendStatus;

private:
    void OnCameraMoved();
    void OnGameError();

    platform::RoutineHost& _routines;
    platform::RoutineHandle _fiveMinutes;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

void AddHealthServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::services
