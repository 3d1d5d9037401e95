#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The kind of a chat entry, the "messageType" sent with a member's own entry.
enum class GuildNotificationType : std::int32_t {
    UserMessage = 1,
    UserSticker = 2,
    MemberJoined = 10,
    MemberLeft = 11,
    DonationStarted = 20,
    DonationRedeemed = 21,
};

class IGuildNotification {
public:
    virtual ~IGuildNotification() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual GuildNotificationType Type() const = 0;
    virtual const std::optional<kernel::EpochTime>& TimeCreated() const = 0;
    virtual const nlohmann::json& Params() const = 0;
    // A member's text or sticker name; for the server's own entries their localised text.
    virtual std::string GetMessage() const = 0;
    virtual std::optional<std::string> GetUserName() const = 0;
    virtual bool Pinned() const = 0;
    virtual std::string GetAvatar() const = 0;
};

// One chat entry as the server sends it.
class VOGuildNotification : public IGuildNotification {
public:
    static constexpr const char* SystemAvatar = "char_butler";

    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("Type", _type);
        v("guild_id", _guildId);
        v("created", _timeCreated);
        v("pinned", _pinned);
        v("Params", _params);
    }

    const kernel::MongoId& Id() const override { return _id; }
    GuildNotificationType Type() const override { return static_cast<GuildNotificationType>(_type); }
    const std::optional<kernel::EpochTime>& TimeCreated() const override { return _timeCreated; }
    const nlohmann::json& Params() const override { return _params; }
    std::string GetMessage() const override;
    std::optional<std::string> GetUserName() const override;
    bool Pinned() const override { return _pinned; }
    std::string GetAvatar() const override;
    const kernel::MongoId& GuildId() const { return _guildId; }
    // The author's user id, empty for the server's own entries.
    std::string UserId() const;
    bool FromMember() const;

    kernel::MongoId _id;
    std::int32_t _type = 0;
    kernel::MongoId _guildId;
    std::optional<kernel::EpochTime> _timeCreated;
    bool _pinned = false;
    nlohmann::json _params = nlohmann::json::object();
};

// A sticker pack of the guild templates: its id and its stickers' sprite names.
class VOGuildStickerPackTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("stickers", Stickers);
    }
    std::string Id;
    std::vector<std::string> Stickers;
};

// The answer of "getNotificationsForGuild": either the pinned entries or the newest ones.
class GetNotificationsForGuildResponse {
public:
    template <class V> void Visit(V& v) {
        v("Pinned", Pinned);
        v("Notifications", Notifications);
    }
    bool Pinned = false;
    std::vector<VOGuildNotification> Notifications;
};

} // namespace mirelon::social
