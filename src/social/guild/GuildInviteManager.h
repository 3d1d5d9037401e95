#pragma once

#include "platform/core/Subscription.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildStamp.h"
#include "social/guild/IGuildHistory.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class GuildManager;

// The way into a guild: the player's own applications and invitations, and the guild's (which its
// lead and co-leads handle). Lists are fetched in two steps, ids first and then the details that
// are missing; the invite stamp ("invites_last_update") marks the guild's list outdated. Every
// operation's answer shows its popup.
class GuildInviteManager : public IGuildInviteManager, public IEntryDataProvider {
public:
    static constexpr const char* PP_LAST_UPDATE = "invites_last_update";

    explicit GuildInviteManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    void GetGuildSuggestions(const GuildSearchData& searchData, std::int32_t startIndex,
                             std::int32_t count) override;
    void CreateInvite(const std::string& guildId, const std::string& message) override;
    void RemoveInvite(const std::string& inviteId) override;
    void DeclineInvite(const std::string& inviteId) override;
    void AcceptInvite(const std::string& inviteId) override;
    void GetAllInvitesForApplicant() override;
    void GetAllInvitesForGuild(bool forceRefresh) override;
    void CreateInviteFromGuild(const std::string& supportId) override;
    void DeclineInviteSentByGuild(const std::string& inviteId) override;
    void RemoveInviteSentByGuild(const std::string& inviteId) override;
    void AcceptInviteSentByGuild(const std::string& inviteId) override;
    const std::vector<VOApplicantGuildInvite>& ApplicantInvites() const override { return _applicantInvites; }
    std::vector<VOGuildInvite>& GuildInvites() override { return _guildInvites; }
    const std::vector<VOGuildInvite>& GuildInvites() const override { return _guildInvites; }
    bool NewInviteAllowed() const override;
    void GetGuildInfo(const std::string& guildId) override;
    void VisitApplicantZoo(const std::string& userId, const std::string& username) override;
    void ReturnToOwnZoo() override { _visitedApplicant.reset(); }
    const VOGuildInvite* GetInviteForCurrentVisit() const override;
    void ShowGuildInviteWindow() override;
    bool NewInvitesAvailable() const override { return _outdated; }
    void SetSearching(const std::string& guildId, bool searching) override;

    // IEntryDataProvider: the invite entries of the guild history.
    std::string Category() const override { return "invites"; }
    std::vector<std::string> SubTypes() const override;
    nlohmann::json PreprocessEntryData(const std::string& subType, const nlohmann::json& data) const override;

    const GuildStamp& Stamp() const { return _stamp; }

private:
    std::string GuildId() const;
    void OnGuildList(const std::vector<VOGuildInvite>& reply);
    void OnGuildDetails(const std::vector<VOGuildInvite>& details);
    void OnApplicantList(const std::vector<VOApplicantGuildInvite>& reply);
    void OnApplicantDetails(const std::vector<VOApplicantGuildInvite>& details);
    // The popup of an answer: success, or the failure text prefix followed by the result code.
    void ShowResult(const std::string& result, const std::string& successTitle,
                    const std::string& successText, const std::string& failureTitle,
                    const std::string& failureTextPrefix);
    void ShowNotice(const std::string& title, const std::string& text, const std::string& image);
    void LogError(const server::WebError& error) const;

    GuildManager& _manager;
    std::vector<VOApplicantGuildInvite> _applicantInvites;
    std::vector<VOGuildInvite> _guildInvites;
    GuildStamp _stamp;
    bool _outdated = false;
    std::optional<std::string> _visitedApplicant;
    std::vector<platform::Subscription> _subscriptions;
};

} // namespace mirelon::social
