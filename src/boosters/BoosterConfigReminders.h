#pragma once

#include "boosters/BoosterRecords.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"

#include <vector>

namespace mirelon::features {
class IPushNotificationManager;
} // namespace mirelon::features

namespace mirelon::boosters {

class BoosterService;

// Asks for the timed booster configurations ("getBoosterConfig") and hands their starts to the
// phone reminders. The booster manager asks once every core has started, so the reminders' own
// start-up, which forgets earlier starts, has passed.
class BoosterConfigReminders {
public:
    BoosterConfigReminders(BoosterService& service,
                           kernel::Later<features::IPushNotificationManager> reminders);

    void Request();
    void OnConfigs(const std::vector<VOBoosterConfigTemplate>& configs);

private:
    BoosterService& _service;
    kernel::Later<features::IPushNotificationManager> _reminders;
    platform::Subscription _answer;
    platform::Subscription _failed;
};

} // namespace mirelon::boosters
