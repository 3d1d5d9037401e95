#pragma once

#include "kernel/messages/NotificationConfig.h"

#include <memory>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel

namespace mirelon::social {

class GuildContestManager;

// What the contest views share: their manager, the contest animal's name and their popups.
namespace contestviews {

// The contest manager of the locator's guild manager; null before the guild manager is up.
GuildContestManager* ContestsOf(kernel::IServiceLocator* locator);
// The localised name of the animal product.
std::string AnimalName(const std::string& productId);
// A popup requested at once, beside others of its type, not forced.
void ShowPopup(kernel::IMessageBus* bus, const std::string& type,
               std::shared_ptr<kernel::INotificationData> data);

} // namespace contestviews
} // namespace mirelon::social
