/*
 * Declares the request methods and, beside them, the public call objects that carry the answers. A
 * caller subscribes to the lower-case member and then calls the method of the same name with a
 * capital first letter; the method returns nothing, so the member is the only way to the result.
 * The template argument of each member fixes the C++ type its answer is delivered as. A new
 * operation needs a method, a member and a wire name in the constructor.
 */
#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"
#include "social/guild/GuildEmblemRecords.h"
#include "social/guild/GuildInviteRecords.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/chat/GuildNotificationRecords.h"
#include "social/guild/history/GuildLogRecords.h"
#include "social/guild/ranking/GuildRankRecords.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::social {

// The client of the server service "guild": one call object per operation, each delivering every
// answer to all of its subscribers, whoever sent the request. It keeps no guild state. The contest
// lists arrive as the server's JSON; the contests read them by "type".
class GuildService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    // Takes its one dependency by reference, which Inject above names for the service container;
    // the remote services must therefore exist before this service does.
    explicit GuildService(server::IRemoteServices& remoting);
    ~GuildService() override;

    // Takes no id, unlike GetGuildInfo, which asks about a guild named by the caller.
    void GetGuild();
    void GetGuildTemplates();
    void SetDescriptionAndLanguage(const std::string& description, const std::string& languageCode);
    // The emblem is untyped JSON on the way out, while RefreshEmblem answers with a typed
    // VOEmblemInfo.
    void SetEmblem(const nlohmann::json& emblem);
    void RefreshEmblem(const std::string& guildId);
    void GetNotificationsForGuild(const std::string& guildId, bool pinnedOnly);
    void SendUserNotification(const std::string& guildId, const std::string& message,
                              std::int32_t messageType);
    void PinNotification(const std::string& notificationId, bool pin);
    void DeleteNotification(const std::string& notificationId);
    // Results come in pages: startIndex says where the page begins and count how many entries it
    // asks for.
    void GetGuildSuggestions(const std::string& guildName, const std::string& languageCode,
                             std::int32_t sortXp, std::int32_t sortMembers, bool showFull,
                             bool showNotSearching, std::int32_t startIndex, std::int32_t count);
    void GetGuildInfo(const std::string& guildId);
    void CreateInvite(const std::string& guildId, const std::string& message);
    void DeleteInvite(const std::string& inviteId);
    void DeclineInvite(const std::string& guildId, const std::string& inviteId);
    void AcceptInvite(const std::string& guildId, const std::string& inviteId);
    void CreateInviteFromGuild(const std::string& supportId);
    void GetInvitesForApplicant(bool addGuildInfo);
    void GetInvitesForGuild(bool addApplicantInfo);
    // Asks for given invites by id, where GetInvitesForApplicant takes only a flag; both answer
    // with the same record type but through different call objects.
    void GetDataForApplicantInvites(const std::vector<std::string>& inviteIds);
    void GetDataForGuildInvites(const std::vector<std::string>& inviteIds);
    void DeclineInviteSentByGuild(const std::string& inviteId);
    void RemoveInviteSentByGuild(const std::string& inviteId);
    void AcceptInviteSentByGuild(const std::string& inviteId);
    void RefreshDonations(const std::string& guildId);
    void StartDonation(const std::string& donationTemplateId, const std::string& guildId);
    void RedeemDonation(const std::string& donationId, const std::string& guildId);
    void GetGuildDonationRanking(const std::string& guildId);
    void GetGuildDonationRankingForDonation(const std::string& guildId, const std::string& donationId);
    // Without filters (none) the server sends every kind of record.
    void GetGuildHistory(const std::string& guildId, const std::optional<std::vector<std::string>>& filters,
                         std::int64_t timestamp, std::int32_t count);
    // Follows the filter rule of GetGuildHistory: nullopt is sent as null, while an empty list is
    // sent as an empty list.
    void GetGuildDonationHistory(const std::string& guildId,
                                 const std::optional<std::vector<std::string>>& filters,
                                 std::int64_t timestamp, std::int32_t count);
    void GetAllActiveContests();
    void GetAllPastContests();
    void GetCurrentContests(const std::string& guildId);
    void ParticipateInContest(const std::string& contestId);
    void GetGlobalRankingForContest(const std::string& contestId, std::int32_t startRank,
                                    std::int32_t numOfEntriesToFetch);
    void GetRankingPageForUsersGuild(const std::string& contestId, std::int32_t numOfEntriesToFetch);
    void GetPendingContestRewards();
    void DeleteMember(const std::string& memberId);
    void GetGuildMemberData(const std::string& guildId);
    // Takes the enum, so callers cannot pass free text as a role; the conversion to the server's
    // text happens inside.
    void ChangeMemberRole(const std::string& memberId, GuildMemberRole role);
    void GetGlobalRankingPage(std::int32_t startRank, std::int32_t numEntries);
    void GetGlobalRankingPageForUsersGuild(std::int32_t numEntries);
    void SetSearching(const std::string& guildId, bool searching);

    // Shortens the member declarations below; T is the type a subscriber receives.
    template <class T> using Call = server::CorvaneJsonCall<T>;
    using Raw = nlohmann::json;
    using RawList = std::vector<nlohmann::json>;

    // The answer may hold no guild, so a subscriber has to test the optional before reading it.
    // The members are constructed in the order they stand here, whatever the order of the
    // constructor's list, so keep both in step.
    Call<std::optional<VOGuild>> getGuild;
    Call<GetGuildTemplatesResponse> getGuildTemplates;
    Call<std::string> setDescriptionAndLanguage;
    Call<std::string> setEmblem;
    Call<VOEmblemInfo> refreshEmblem;
    Call<GetNotificationsForGuildResponse> getNotificationsForGuild;
    Call<bool> sendUserNotification;
    Call<std::string> pinNotification;
    Call<std::string> deleteNotification;
    // A bare list, with no total or start index beside it, so a subscriber that pages has to
    // remember which startIndex it asked for.
    Call<std::vector<GuildSuggestionResult>> getGuildSuggestions;
    // Shared by the requests for all guilds: after asking for guild A and then guild B, a
    // subscriber gets both answers here and has to tell them apart itself.
    Call<GuildInfoResult> getGuildInfo;
    Call<GuildInviteResult> createInvite;
    Call<std::string> deleteInvite;
    Call<std::string> declineInvite;
    // Accepting an invite answers with the same result type as creating one, while declining or
    // deleting one answers with a plain string.
    Call<GuildInviteResult> acceptInvite;
    Call<GuildInviteResult> createInviteFromGuild;
    Call<std::vector<VOApplicantGuildInvite>> getInvitesForApplicant;
    Call<std::vector<VOGuildInvite>> getInvitesForGuild;
    Call<std::vector<VOApplicantGuildInvite>> getDataForApplicantInvites;
    Call<std::vector<VOGuildInvite>> getDataForGuildInvites;
    Call<std::string> declineInviteSentByGuild;
    Call<std::string> removeInviteSentByGuild;
    Call<GuildInviteResult> acceptInviteSentByGuild;
    Call<std::vector<VOGuildDonation>> refreshDonations;
    // Starting and redeeming share a result type but not a call object, so the member subscribed
    // to tells which action was answered.
    Call<GuildDonationResult> startDonation;
    Call<GuildDonationResult> redeemDonation;
    Call<std::vector<GuildDonationRankingEntry>> getGuildDonationRanking;
    // The ranking for one donation has its own response type, not the plain entry list of
    // getGuildDonationRanking.
    Call<DonationRankingForDonationResponse> getGuildDonationRankingForDonation;
    Call<VOLogResponse> getGuildHistory;
    Call<VOGuildDonationLogResponse> getGuildDonationHistory;
    // The three contest lists stay raw so that each element can be turned into the kind of contest
    // it describes; a subscriber must check the fields it reads.
    Call<RawList> getAllActiveContests;
    Call<RawList> getAllPastContests;
    Call<RawList> getCurrentContests;
    Call<std::string> participateInContest;
    // Used for a chosen start rank, and the next member for the page of the user's guild; both
    // deliver the same type, so one handler can serve the two.
    Call<GuildScoreResponse> getGlobalRankingForContest;
    Call<GuildScoreResponse> getRankingPageForUsersGuild;
    Call<std::vector<VOGuildContestReward>> getPendingContestRewards;
    // Delivers an id rather than a member record or a list.
    Call<kernel::MongoId> deleteMember;
    Call<std::vector<VOGuildMember>> getGuildMemberData;
    Call<ChangeMemberRoleResponse> changeMemberRole;
    // None when the server answers without a list.
    Call<std::optional<std::vector<VOGuildRank>>> getGlobalRankingPage;
    // May be none just like getGlobalRankingPage, which is different from a list that is present
    // but empty.
    Call<std::optional<std::vector<VOGuildRank>>> getGlobalRankingPageForUsersGuild;
    Call<bool> setSearching;
};

} // namespace mirelon::social
