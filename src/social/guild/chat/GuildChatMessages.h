#pragma once

#include "kernel/messages/MessageBase.h"
#include "social/guild/chat/GuildNotificationRecords.h"

#include <optional>
#include <utility>
#include <vector>

namespace mirelon::social {

// The chat as the manager holds it: the newest entries, then the pinned ones not among them.
// Either part may not have been fetched yet.
class GuildNotificationsFetchedMessage : public kernel::MessageBase {
public:
    GuildNotificationsFetchedMessage(kernel::SenderRef sender,
                                     std::optional<std::vector<VOGuildNotification>> notifications,
                                     bool containsNewest, bool containsPinned)
        : MessageBase(std::move(sender)), _notifications(std::move(notifications)),
          _containsNewest(containsNewest), _containsPinned(containsPinned) {}
    const std::optional<std::vector<VOGuildNotification>>& Notifications() const { return _notifications; }
    bool ContainsNewest() const { return _containsNewest; }
    bool ContainsPinned() const { return _containsPinned; }

private:
    std::optional<std::vector<VOGuildNotification>> _notifications;
    bool _containsNewest;
    bool _containsPinned;
};

} // namespace mirelon::social
