/*
 * Reads a chat entry's text, author and avatar out of its free-form JSON params, falling back to
 * localised text and a fixed avatar for entries that no member wrote.
 */
#include "social/guild/chat/GuildNotificationRecords.h"

#include "content/localisation/Loca.h"

namespace mirelon::social {
namespace {

std::optional<std::string> TextParam(const nlohmann::json& params, const char* key) {
    if (!params.is_object()) {
        return std::nullopt;
    }
    const auto found = params.find(key);
    if (found == params.end() || found->is_null()) {
        return std::nullopt;
    }
    // Numbers and other non-text values come back as their JSON text, so a user_id of 42 reads as
    // "42"; a missing or null key gives none.
    return found->is_string() ? found->get<std::string>() : found->dump();
}

} // namespace

bool VOGuildNotification::FromMember() const {
    return Type() == GuildNotificationType::UserMessage || Type() == GuildNotificationType::UserSticker;
}

std::string VOGuildNotification::GetMessage() const {
    if (FromMember()) {
        return TextParam(_params, "message").value_or(std::string());
    }
    // The type number picks the text: MemberJoined, 10, looks up "guild_not_10".
    return content::Loca::Get("guild_not_" + std::to_string(_type),
                              content::TokenDictionary{{"user", GetUserName().value_or(std::string())}});
}

std::optional<std::string> VOGuildNotification::GetUserName() const {
    return TextParam(_params, "user_name");
}

std::string VOGuildNotification::GetAvatar() const {
    if (FromMember()) {
        return TextParam(_params, "avatar").value_or(std::string());
    }
    return SystemAvatar;
}

std::string VOGuildNotification::UserId() const {
    return TextParam(_params, "user_id").value_or(std::string());
}

} // namespace mirelon::social
