#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/StandardNotificationData.h"
#include "store/manager/StorePaymentRecords.h"

#include <optional>
#include <utility>

namespace mirelon::store {

// The starter pack the player may buy now changed, or there is none (the task bar and the
// special offers follow it).
class StarterpackUpdatedMessage : public kernel::MessageBase {
public:
    StarterpackUpdatedMessage(kernel::SenderRef sender, std::optional<VOPaymentConfig> pack)
        : MessageBase(std::move(sender)), Pack(std::move(pack)) {}
    std::optional<VOPaymentConfig> Pack;
};

// The starter-pack popup's data: waits until no window is open.
class StarterpackNotificationData : public kernel::StandardNotificationData {
public:
    StarterpackNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                                VOPaymentConfig pack)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, "",
                                   kernel::PopupPriority::PRIORITY_LOWEST, false),
          StarterPack(std::move(pack)) {}
    VOPaymentConfig StarterPack;
};

} // namespace mirelon::store
