#pragma once

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/LogHandler.h"
#include "kernel/services/Logger.h"
#include "support/FakeServiceLocator.h"

#include <cstddef>
#include <vector>

namespace mirelon::testing {

// The game log as the scene root wires it: a GameLog in the locator with a started LogHandler, so
// that Logger::Log reaches the engine log and an Error line publishes the error popup on `bus`.
// Records the error popups published on that bus.
class GameLogRig {
public:
    GameLogRig(FakeServiceLocator& locator, kernel::IMessageBus& bus) : _handler(_log) {
        locator.Provide<kernel::GameLog>(&_log);
        locator.Provide<kernel::IMessageBus>(&bus);
        _handler.Start();
        _popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (m.Type() == "ErrorNotification") {
                errorPopups.push_back(m);
            }
        });
    }

    // The data of error popup `i`, or nullptr when it carries none of that type.
    const kernel::ErrorNotificationData* Popup(std::size_t i) const {
        return dynamic_cast<const kernel::ErrorNotificationData*>(errorPopups.at(i).Data().get());
    }

    std::vector<kernel::ShowPopupMessage> errorPopups;

private:
    kernel::GameLog _log;
    kernel::LogHandler _handler;
    kernel::MessageSubscriptionToken _popupToken;
};

} // namespace mirelon::testing
