#include "services/health/HealthStatsService.h"

#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/loop/RoutineHost.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::services {

HealthStatsService::HealthStatsService(server::IRemoteServices& remoting, kernel::IMessageBus& bus,
                                       platform::RoutineHost& routines)
    : BaseService(remoting, "HealthStats"), sendStatus(*this, "sendStatus", {.ShowWaitingCursor = true}),
      _routines(routines) {
    _subscriptions.push_back(bus.Subscribe<kernel::UserLoggedInMessage>(
        [this](const auto&) { SendStatus(static_cast<std::int32_t>(StatusCode::LoggedIn)); }));
    _subscriptions.push_back(bus.Subscribe<kernel::LoadingScreenHiddenMessage>(
        [this](const auto&) { SendStatus(static_cast<std::int32_t>(StatusCode::EnteredPark)); }));
    _subscriptions.push_back(
        bus.Subscribe<input::FirstTimeCameraMovedMessage>([this](const auto&) { OnCameraMoved(); }));
    _subscriptions.push_back(
        bus.Subscribe<kernel::TerminateGameMessage>([this](const auto&) { OnGameError(); }));
}

HealthStatsService::~HealthStatsService() {
    // The wait calls back into this service; it must not outlive it.
    _fiveMinutes.Stop();
}

void HealthStatsService::SendStatus(std::int32_t statusCode) {
    server::SendRequest(sendStatus, statusCode);
}

void HealthStatsService::OnCameraMoved() {
    SendStatus(static_cast<std::int32_t>(StatusCode::CameraMoved));
    // Only the newest wait can be stopped; an older one still running reports on its own.
    _fiveMinutes = _routines.WaitForSeconds(
        [this] { SendStatus(static_cast<std::int32_t>(StatusCode::PlayedFiveMinutes)); }, FiveMinutesSeconds);
}

void HealthStatsService::OnGameError() {
    // The handle stays held, stopped: a run that ended in an error page never played five minutes.
    _fiveMinutes.Stop();
}

void AddHealthServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<HealthStatsService>("HealthStatsService");
}

} // namespace mirelon::services
