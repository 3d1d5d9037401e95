#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "social/guild/GuildRecords.h"
#include "ui/popups/BaseNotification.h"

#include <optional>
#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

class GuildInfoReceivedMessage;

// The info popup's data: the guild whose public data it fetches and shows.
class GuildInfoNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "GuildInfoNotification";

    GuildInfoNotificationData(std::string guildId, std::string title, std::string description)
        : StandardNotificationData(kernel::NotificationConfig(PopupType, {}), std::move(title),
                                   std::move(description), true, "", kernel::PopupPriority::PRIORITY_STANDARD,
                                   false),
          GuildId(std::move(guildId)) {}

    std::string GuildId;
};

// Another guild's public data, fetched when the popup opens, with the apply button for a guild
// the player may still apply to. Answers for other guilds are left alone.
class GuildInfoNotification : public ui::BaseNotification {
public:
    void ApplyForGuild();
    // Whether an answer belongs to this popup's guild.
    bool Accepts(const GuildInfoResult& info) const;
    const std::optional<GuildInfoResult>& Info() const { return _info; }

    platform::TextLabel* _guildname = nullptr;
    platform::TextLabel* _languageCode = nullptr;
    platform::TextLabel* _level = nullptr;
    platform::TextLabel* _members = nullptr;
    platform::TextLabel* _leadername = nullptr;
    platform::Button* _sendInviteButton = nullptr;
    platform::SceneObject* _waitingForServer = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_guildname", _guildname);
        v("_languageCode", _languageCode);
        v("_level", _level);
        v("_members", _members);
        v("_leadername", _leadername);
        v("_sendInviteButton", _sendInviteButton);
        v("_waitingForServer", _waitingForServer);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void OnInfo(const GuildInfoReceivedMessage& message);

    std::string _guildId;
    std::optional<GuildInfoResult> _info;
    kernel::MessageSender _sender{this};
};

void RegisterGuildInfoViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
