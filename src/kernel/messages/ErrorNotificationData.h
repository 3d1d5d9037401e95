#pragma once

#include "kernel/messages/NotificationConfig.h"

#include <string>
#include <utility>

namespace mirelon::kernel {

// The data of the error popup ("ErrorNotification").
class ErrorNotificationData : public INotificationData {
public:
    ErrorNotificationData(NotificationConfig config, std::string titleText, std::string descriptionText)
        : Config(std::move(config)), TitleText(std::move(titleText)),
          DescriptionText(std::move(descriptionText)) {}

    NotificationConfig Config;
    std::string TitleText;
    std::string DescriptionText;
};

// The data of the maintenance notice ("MaintenanceNotification"), which has no way out.
class MaintenanceNotificationData : public INotificationData {
public:
    MaintenanceNotificationData(NotificationConfig config, std::string titleText, std::string descriptionText)
        : Config(std::move(config)), TitleText(std::move(titleText)),
          DescriptionText(std::move(descriptionText)) {}

    NotificationConfig Config;
    std::string TitleText;
    std::string DescriptionText;
};

} // namespace mirelon::kernel
