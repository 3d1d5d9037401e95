#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::social {

// One invite: an application by a player (from_guild false) or an invitation by a guild.
class VOGuildInviteBase {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("guild_id", GuildId);
        v("user_id", UserId);
        v("created", CreatedTime);
        v("from_guild", CreatedByGuild);
        v("message", Message);
    }
    kernel::MongoId Id;
    kernel::MongoId GuildId;
    kernel::MongoId UserId;
    std::optional<kernel::EpochTime> CreatedTime;
    bool CreatedByGuild = false;
    std::string Message;
};

// An invite as the guild sees it; the applicant's details may come in a second step.
class VOGuildInvite {
public:
    template <class V> void Visit(V& v) {
        v("invite", Data);
        v("username", Username);
        v("level", Level);
        v("zoo_level", ZooLevel);
    }
    bool NeedsAdditionalData() const { return !Username.has_value(); }

    VOGuildInviteBase Data;
    std::optional<std::string> Username;
    std::int32_t Level = 0;
    std::int32_t ZooLevel = 0;
};

// An invite as the player sees it.
class VOApplicantGuildInvite {
public:
    template <class V> void Visit(V& v) {
        v("invite", Data);
        v("guild_name", GuildName);
        v("language_code", LanguageCode);
    }
    bool NeedsAdditionalData() const { return !GuildName.has_value() || !LanguageCode.has_value(); }

    VOGuildInviteBase Data;
    std::optional<std::string> GuildName;
    std::optional<std::string> LanguageCode;
};

} // namespace mirelon::social
