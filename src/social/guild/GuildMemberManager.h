#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/StandardNotificationData.h"
#include "platform/core/Subscription.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildStamp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class GuildManager;

// The rank-up popup's data: the player's new member rank.
class GuildMemberLevelUpNotificationData : public kernel::StandardNotificationData {
public:
    // No title, text, image or buttons; above every other popup.
    explicit GuildMemberLevelUpNotificationData(std::int32_t level)
        : StandardNotificationData(kernel::NotificationConfig("GuildMemberLevelUpNotification", {}), "", "",
                                   true, "", kernel::PopupPriority::PRIORITY_ERROR, false),
          Level(level) {}
    std::int32_t Level;
};

// The members of the player's guild: the member list, lookups, role changes (handing over the
// lead after a confirmation), removals (kicking, or leaving when the id is the player's own), the
// rank-up popup and member visits. The member stamp is kept under "members_last_update"; it
// fetches nothing, the member window asks for the list.
class GuildMemberManager : public IGuildMemberManager {
public:
    static constexpr const char* PP_LAST_UPDATE = "members_last_update";

    explicit GuildMemberManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    void DeleteMember(const kernel::MongoId& memberId) override;
    void RefreshMemberList() override;
    void ChangeMemberRole(const IGuildMember& member, GuildMemberRole role) override;
    const IGuildMember* GetMemberByUserId(const std::string& userId) const override;
    const IGuildMember* GetMemberByMemberId(const std::string& memberId) const override;
    const std::optional<std::string>& CurrentlyVisitedUsername() const override { return _visitedUsername; }
    void VisitGuildMember(const std::string& userId, const std::string& username) override;
    void ReturnToOwnZoo() override { _visitedUsername.reset(); }
    const VOGuildMemberLevelTemplate* GetLevelTemplateByXp(std::int64_t xp) const override;
    const VOGuildMemberLevelTemplate* GetLevelTemplateByLevel(std::int32_t level) const override;

    void SetGuild(std::shared_ptr<VOGuild> guild) override;
    void SetTemplates(const std::vector<VOGuildMemberLevelTemplate>& memberLevelTemplates) override {
        _templates = memberLevelTemplates;
    }
    const std::vector<VOGuildMemberLevelTemplate>& GetTemplates() const override { return _templates; }
    const IGuildMember* UserMember() const override;

    const GuildStamp& Stamp() const { return _stamp; }

private:
    void OnMemberData(const std::vector<VOGuildMember>& members);
    void OnRoleChanged(const ChangeMemberRoleResponse& response);
    void OnMemberDeleted(const kernel::MongoId& memberId);
    // The index of the player's own record in the list, none when the player is not in it.
    std::optional<std::size_t> FindOwn() const;
    void Confirm(const std::string& title, const std::string& text, const std::string& image,
                 std::function<void()> onYes);

    GuildManager& _manager;
    std::shared_ptr<VOGuild> _guild;
    std::optional<std::size_t> _own;
    std::vector<VOGuildMemberLevelTemplate> _templates;
    GuildStamp _stamp;
    std::optional<std::string> _visitedUsername;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace mirelon::social
