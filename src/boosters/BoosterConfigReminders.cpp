/*
 * Forwards the start times of timed booster configurations to the push notification manager. The
 * constructor subscribes to the service's answer and error, so Request only has to send the
 * question; the answer reaches OnConfigs, and an error is merely logged. The answer handler
 * captures this, so the object must stay in place while the subscription lives.
 */
#include "boosters/BoosterConfigReminders.h"

#include "boosters/BoosterService.h"
#include "guidance/notifications/PushNotificationManager.h"
#include "kernel/services/Logger.h"
#include "kernel/services/WebError.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"

#include <chrono>
#include <string>

namespace mirelon::boosters {

BoosterConfigReminders::BoosterConfigReminders(BoosterService& service,
                                               kernel::Later<features::IPushNotificationManager> reminders)
    : _service(service), _reminders(reminders) {
    _answer = _service.getBoosterConfig.OnComplete(
        [this](const std::vector<VOBoosterConfigTemplate>& configs) { OnConfigs(configs); });
    _failed = _service.getBoosterConfig.OnError([](const kernel::WebError& error) {
        kernel::Logger::Log("[Boosters] getBoosterConfig failed: " + error.message, kernel::LogLevel::Error);
    });
}

void BoosterConfigReminders::Request() {
    _service.GetBoosterConfig();
}

void BoosterConfigReminders::OnConfigs(const std::vector<VOBoosterConfigTemplate>& configs) {
    std::vector<kernel::UtcTime> starts;
    starts.reserve(configs.size());
    for (const VOBoosterConfigTemplate& config : configs) {
        starts.emplace_back(std::chrono::seconds(config.StartUnix));
    }
    platform::EngineLog::Info("[Boosters] " + std::to_string(configs.size()) + " booster configurations");
    // The cast gives null both when no reminder service is there and when it is another
    // implementation; the starts are then dropped.
    if (auto* reminders = dynamic_cast<guidance::PushNotificationManager*>(_reminders.Get())) {
        reminders->BoosterStarts(std::move(starts));
    }
}

} // namespace mirelon::boosters
