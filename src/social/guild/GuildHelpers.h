#pragma once

#include "social/guild/GuildDonationRecords.h"
#include "social/guild/GuildInviteRecords.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/chat/GuildNotificationRecords.h"
#include "social/guild/history/GuildLogRecords.h"
#include "social/guild/ranking/GuildRankRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The seven helper managers as the guild manager drives them. Each reads what it needs of the
// templates (none have arrived for the first initialisation of the invite, member, guild event
// and ranking managers: they get an empty set) and compares the stamps it watches.
class IGuildHelperManager {
public:
    virtual ~IGuildHelperManager() = default;
    virtual void Initialize(const GetGuildTemplatesResponse& templates) = 0;
    virtual void DeInitialize() = 0;
    virtual void OnGuildNewsReceived(const GetGuildNewsResponse& news) = 0;
};

// What the guild search asks for.
struct GuildSearchData {
    std::string SearchText;
    std::string LanguageCode;
    std::int32_t SortXpState = 0;
    std::int32_t SortFreeSlotsState = 0;
    bool ShowFull = false;
    bool ShowNonSearching = false;

    bool operator==(const GuildSearchData&) const = default;
};

// Applications and invitations: the player's own list and the guild's.
class IGuildInviteManager : public virtual IGuildHelperManager {
public:
    virtual void GetGuildSuggestions(const GuildSearchData& searchData, std::int32_t startIndex,
                                     std::int32_t count) = 0;
    virtual void CreateInvite(const std::string& guildId, const std::string& message) = 0;
    virtual void RemoveInvite(const std::string& inviteId) = 0;
    virtual void DeclineInvite(const std::string& inviteId) = 0;
    virtual void AcceptInvite(const std::string& inviteId) = 0;
    // Fetches the player's own applications and invitations.
    virtual void GetAllInvitesForApplicant() = 0;
    // Fetches the guild's list unless it is current.
    virtual void GetAllInvitesForGuild(bool forceRefresh) = 0;
    virtual void CreateInviteFromGuild(const std::string& supportId) = 0;
    virtual void DeclineInviteSentByGuild(const std::string& inviteId) = 0;
    virtual void RemoveInviteSentByGuild(const std::string& inviteId) = 0;
    virtual void AcceptInviteSentByGuild(const std::string& inviteId) = 0;
    virtual const std::vector<VOApplicantGuildInvite>& ApplicantInvites() const = 0;
    virtual std::vector<VOGuildInvite>& GuildInvites() = 0;
    virtual const std::vector<VOGuildInvite>& GuildInvites() const = 0;
    virtual bool NewInviteAllowed() const = 0;
    virtual void GetGuildInfo(const std::string& guildId) = 0;
    virtual void VisitApplicantZoo(const std::string& userId, const std::string& username) = 0;
    virtual void ReturnToOwnZoo() = 0;
    virtual const VOGuildInvite* GetInviteForCurrentVisit() const = 0;
    virtual void ShowGuildInviteWindow() = 0;
    virtual bool NewInvitesAvailable() const = 0;
    virtual void SetSearching(const std::string& guildId, bool searching) = 0;
};

// The members of the kept guild and the player's own member record.
class IGuildMemberManager : public virtual IGuildHelperManager {
public:
    virtual void DeleteMember(const kernel::MongoId& memberId) = 0;
    virtual void RefreshMemberList() = 0;
    virtual void ChangeMemberRole(const IGuildMember& member, GuildMemberRole role) = 0;
    virtual const IGuildMember* GetMemberByUserId(const std::string& userId) const = 0;
    virtual const IGuildMember* GetMemberByMemberId(const std::string& memberId) const = 0;
    virtual const std::optional<std::string>& CurrentlyVisitedUsername() const = 0;
    virtual void VisitGuildMember(const std::string& userId, const std::string& username) = 0;
    virtual void ReturnToOwnZoo() = 0;
    virtual const VOGuildMemberLevelTemplate* GetLevelTemplateByXp(std::int64_t xp) const = 0;
    virtual const VOGuildMemberLevelTemplate* GetLevelTemplateByLevel(std::int32_t level) const = 0;

    // The guild manager's: the guild it holds (shared, so the members stay readable after leaving),
    // the rank templates and the player's own record in the guild.
    virtual void SetGuild(std::shared_ptr<VOGuild> guild) = 0;
    virtual void SetTemplates(const std::vector<VOGuildMemberLevelTemplate>& memberLevelTemplates) = 0;
    virtual const std::vector<VOGuildMemberLevelTemplate>& GetTemplates() const = 0;
    virtual const IGuildMember* UserMember() const = 0;
};

// The guild's donation projects, their templates and rankings.
class IGuildDonationManager : public virtual IGuildHelperManager {
public:
    virtual bool DonationsOutdated() const = 0;
    virtual void DonationsOutdated(bool value) = 0;
    virtual void ShowWindow() = 0;
    virtual void ShowHistoryWindow() = 0;
    virtual const std::vector<VOGuildDonationTemplate>& GetGuildDonationTemplates() const = 0;
    virtual const std::optional<std::vector<VOGuildDonation>>& GetActiveDonations() const = 0;
    virtual const VOGuildDonationTemplate* GetDonationTemplate(const std::string& templateId) const = 0;
    // The held project that keeps the template from being started, none when it may be started.
    virtual const VOGuildDonation*
    GetActiveDonationForTemplate(const VOGuildDonationTemplate& donationTemplate) const = 0;
    // Empty when none was fetched or after de-initialisation.
    virtual const std::vector<GuildDonationRankingEntry>& DonationRankingEntries() const = 0;
    virtual void RefreshDonations() = 0;
    virtual void RefreshRanking() = 0;
    virtual void RefreshRankingForDonation(const std::string& donationId) = 0;
    virtual void Donate(const VOGuildDonation& donation, std::int32_t amount) = 0;
    virtual void StartDonation(const VOGuildDonationTemplate& donationTemplate) = 0;
    virtual void RedeemDonation(const VOGuildDonation& donation) = 0;
    // A donation history record as a line of the history window.
    virtual Entry FormatLogEntry(const VOGuildDonationLogEntry& entry) const = 0;
};
// Declared in contests/IGuildContestManager.h.
class IGuildContestManager;
// The guild chat: the newest and the pinned entries, each fetched again only when a later stamp
// arrived or a change of the player's own asks for it.
class IGuildNotificationManager : public virtual IGuildHelperManager {
public:
    virtual void FetchGuildNotifications(bool pinnedOnly, bool forceUpdate) = 0;
    virtual void SendUserNotification(const std::string& message, GuildNotificationType messageType) = 0;
    virtual void ShowWindow() = 0;
    virtual void PinNotification(const std::string& notificationId, bool pin) = 0;
    virtual void DeleteNotification(const std::string& notificationId) = 0;
    virtual std::vector<std::string> GetUnlockedStickers() const = 0;
    virtual const std::optional<std::vector<VOGuildNotification>>& PinnedNotifications() const = 0;
    virtual bool NotificationsOutdatedAfterLogin() const = 0;
};
// The global guild ranking, kept page by page.
class IGuildRankingManager : public virtual IGuildHelperManager {
public:
    // Sorted by rank, at most one entry per rank.
    virtual const std::vector<VOGuildRank>& GlobalRanking() const = 0;
    virtual void GetGlobalRankingPage(std::int32_t startRank, std::int32_t numEntries) = 0;
    virtual void GetGlobalRankingPageForUsersGuild(std::int32_t numEntries) = 0;
};
class IGuildEventManager : public virtual IGuildHelperManager {};

class GuildManager;

// Builds the helpers, each once, when the guild manager first initialises.
class IGuildHelperFactory {
public:
    virtual ~IGuildHelperFactory() = default;
    virtual std::unique_ptr<IGuildInviteManager> CreateInviteManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildMemberManager> CreateMemberManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildDonationManager> CreateDonationManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildEventManager> CreateEventManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildRankingManager> CreateRankingManager(GuildManager& manager) = 0;
    virtual std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) = 0;
};

} // namespace mirelon::social
