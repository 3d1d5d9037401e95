/*
 * Holds null-tolerant helpers for the contest views, so that a missing locator, guild manager or
 * bus needs no check in the caller.
 */
#include "social/guild/contests/GuildContestViewParts.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestManager.h"

#include <utility>

namespace mirelon::social::contestviews {

GuildContestManager* ContestsOf(kernel::IServiceLocator* locator) {
    auto* guilds = locator != nullptr ? locator->GetService<IGuildManager>() : nullptr;
    // The manager comes back as a reference to an interface, so the cast also gives null when
    // another implementation is in place.
    return guilds != nullptr ? dynamic_cast<GuildContestManager*>(&guilds->GetContestManager()) : nullptr;
}

std::string AnimalName(const std::string& productId) {
    // A product id "x" is looked up under the key "x_name".
    return content::Loca::Get(productId + "_name");
}

void ShowPopup(kernel::IMessageBus* bus, const std::string& type,
               std::shared_ptr<kernel::INotificationData> data) {
    if (bus != nullptr) {
        bus->Publish(kernel::ShowPopupMessage(std::make_shared<int>(0), type, std::move(data),
                                              kernel::ShowPopupOptions{0.0f, true, false}));
    }
}

} // namespace mirelon::social::contestviews
