/*
 * Sends the guild operations to the remote service "guild". Each method hands SendRequest its call
 * object first and then its own parameters, and returns without a result; the answer arrives later
 * through that same call object. The constructor ties each call object to the operation name used
 * on the wire, so it has to run before any request. Two kinds of argument are converted on the
 * way: history filters become a JSON array or null, and a member role becomes its name.
 */
#include "social/guild/GuildService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::social {

// The quoted names are the server's side of the contract, while the member names are local and may
// differ: deleteInvite sends "removeInvite", getGlobalRankingPage sends
// "getGlobalGuildRankingPage" and getGlobalRankingPageForUsersGuild sends
// "getGlobalGuildRankingPageForUser". Renaming a member therefore must not touch its string.
// BaseService is built first, so its part of *this is complete when the calls receive the
// reference, but the rest of GuildService is not.
GuildService::GuildService(server::IRemoteServices& remoting)
    : BaseService(remoting, "guild"), getGuild(*this, "getGuild", {.ShowWaitingCursor = true}),
      getGuildTemplates(*this, "getGuildTemplates", {.ShowWaitingCursor = true}),
      setDescriptionAndLanguage(*this, "setDescriptionAndLanguage", {.ShowWaitingCursor = true}),
      setEmblem(*this, "setEmblem", {.ShowWaitingCursor = true}),
      refreshEmblem(*this, "refreshEmblem", {.ShowWaitingCursor = true}),
      getNotificationsForGuild(*this, "getNotificationsForGuild", {.ShowWaitingCursor = true}),
      sendUserNotification(*this, "sendUserNotification", {.ShowWaitingCursor = true}),
      pinNotification(*this, "pinNotification", {.ShowWaitingCursor = true}),
      deleteNotification(*this, "deleteNotification", {.ShowWaitingCursor = true}),
      getGuildSuggestions(*this, "getGuildSuggestions", {.ShowWaitingCursor = true}),
      getGuildInfo(*this, "getGuildInfo", {.ShowWaitingCursor = true}),
      createInvite(*this, "createInvite", {.ShowWaitingCursor = true}),
      deleteInvite(*this, "removeInvite", {.ShowWaitingCursor = true}),
      declineInvite(*this, "declineInvite", {.ShowWaitingCursor = true}),
      acceptInvite(*this, "acceptInvite", {.ShowWaitingCursor = true}),
      createInviteFromGuild(*this, "createInviteFromGuild", {.ShowWaitingCursor = true}),
      getInvitesForApplicant(*this, "getInvitesForApplicant", {.ShowWaitingCursor = true}),
      getInvitesForGuild(*this, "getInvitesForGuild", {.ShowWaitingCursor = true}),
      getDataForApplicantInvites(*this, "getDataForApplicantInvites", {.ShowWaitingCursor = true}),
      getDataForGuildInvites(*this, "getDataForGuildInvites", {.ShowWaitingCursor = true}),
      declineInviteSentByGuild(*this, "declineInviteSentByGuild", {.ShowWaitingCursor = true}),
      removeInviteSentByGuild(*this, "removeInviteSentByGuild", {.ShowWaitingCursor = true}),
      acceptInviteSentByGuild(*this, "acceptInviteSentByGuild", {.ShowWaitingCursor = true}),
      refreshDonations(*this, "refreshDonations", {.ShowWaitingCursor = true}),
      startDonation(*this, "startDonation", {.ShowWaitingCursor = true}),
      redeemDonation(*this, "redeemDonation", {.ShowWaitingCursor = true}),
      getGuildDonationRanking(*this, "getGuildDonationRanking", {.ShowWaitingCursor = true}),
      getGuildDonationRankingForDonation(*this, "getGuildDonationRankingForDonation",
                                         {.ShowWaitingCursor = true}),
      getGuildHistory(*this, "getGuildHistory", {.ShowWaitingCursor = true}),
      getGuildDonationHistory(*this, "getGuildDonationHistory", {.ShowWaitingCursor = true}),
      getAllActiveContests(*this, "getAllActiveContests", {.ShowWaitingCursor = true}),
      getAllPastContests(*this, "getAllPastContests", {.ShowWaitingCursor = true}),
      getCurrentContests(*this, "getCurrentContests", {.ShowWaitingCursor = true}),
      participateInContest(*this, "participateInContest", {.ShowWaitingCursor = true}),
      getGlobalRankingForContest(*this, "getGlobalRankingForContest", {.ShowWaitingCursor = true}),
      getRankingPageForUsersGuild(*this, "getRankingPageForUsersGuild", {.ShowWaitingCursor = true}),
      getPendingContestRewards(*this, "getPendingContestRewards", {.ShowWaitingCursor = true}),
      deleteMember(*this, "deleteMember", {.ShowWaitingCursor = true}),
      getGuildMemberData(*this, "getGuildMemberData", {.ShowWaitingCursor = true}),
      changeMemberRole(*this, "changeMemberRole", {.ShowWaitingCursor = true}),
      getGlobalRankingPage(*this, "getGlobalGuildRankingPage", {.ShowWaitingCursor = true}),
      getGlobalRankingPageForUsersGuild(*this, "getGlobalGuildRankingPageForUser",
                                        {.ShowWaitingCursor = true}),
      setSearching(*this, "setSearching", {.ShowWaitingCursor = true}) {}

// The call objects are members and end with the service, before its BaseService part, so a
// reference to one of them must not be kept longer than the service itself.
GuildService::~GuildService() = default;

void GuildService::GetGuild() {
    server::SendRequest(getGuild);
}

void GuildService::GetGuildTemplates() {
    server::SendRequest(getGuildTemplates);
}

// Both values go out in one request, so a caller that changes just one of them still has to pass
// the current value of the other.
void GuildService::SetDescriptionAndLanguage(const std::string& description,
                                             const std::string& languageCode) {
    server::SendRequest(setDescriptionAndLanguage, description, languageCode);
}

// The JSON goes on as the caller built it; its shape is not checked here.
void GuildService::SetEmblem(const nlohmann::json& emblem) {
    server::SendRequest(setEmblem, emblem);
}

void GuildService::RefreshEmblem(const std::string& guildId) {
    server::SendRequest(refreshEmblem, guildId);
}

void GuildService::GetNotificationsForGuild(const std::string& guildId, bool pinnedOnly) {
    server::SendRequest(getNotificationsForGuild, guildId, pinnedOnly);
}

// The message type travels as a plain number, with no range check on this side.
void GuildService::SendUserNotification(const std::string& guildId, const std::string& message,
                                        std::int32_t messageType) {
    server::SendRequest(sendUserNotification, guildId, message, messageType);
}

// The flag goes along with the id, so pinning and unpinning share one operation and one call
// object.
void GuildService::PinNotification(const std::string& notificationId, bool pin) {
    server::SendRequest(pinNotification, notificationId, pin);
}

void GuildService::DeleteNotification(const std::string& notificationId) {
    server::SendRequest(deleteNotification, notificationId);
}

// The eight arguments are sent by position, and neighbours share a type: two strings, two
// integers, two flags, two integers. Swapping a pair still compiles but changes the request. For a
// page of 10 that starts at 20, startIndex 20 goes seventh and count 10 eighth.
void GuildService::GetGuildSuggestions(const std::string& guildName, const std::string& languageCode,
                                       std::int32_t sortXp, std::int32_t sortMembers, bool showFull,
                                       bool showNotSearching, std::int32_t startIndex, std::int32_t count) {
    server::SendRequest(getGuildSuggestions, guildName, languageCode, sortXp, sortMembers, showFull,
                        showNotSearching, startIndex, count);
}

void GuildService::GetGuildInfo(const std::string& guildId) {
    server::SendRequest(getGuildInfo, guildId);
}

void GuildService::CreateInvite(const std::string& guildId, const std::string& message) {
    server::SendRequest(createInvite, guildId, message);
}

// Goes out under the wire name "removeInvite"; look for that name, not the method's, when
// following the request.
void GuildService::DeleteInvite(const std::string& inviteId) {
    server::SendRequest(deleteInvite, inviteId);
}

// Needs the guild's id ahead of the invite's, unlike DeclineInviteSentByGuild, which sends the
// invite id alone. Both are strings, so the compiler does not notice a swap.
void GuildService::DeclineInvite(const std::string& guildId, const std::string& inviteId) {
    server::SendRequest(declineInvite, guildId, inviteId);
}

void GuildService::AcceptInvite(const std::string& guildId, const std::string& inviteId) {
    server::SendRequest(acceptInvite, guildId, inviteId);
}

// Only the support id is sent; the request itself does not name the inviting guild.
void GuildService::CreateInviteFromGuild(const std::string& supportId) {
    server::SendRequest(createInviteFromGuild, supportId);
}

void GuildService::GetInvitesForApplicant(bool addGuildInfo) {
    server::SendRequest(getInvitesForApplicant, addGuildInfo);
}

void GuildService::GetInvitesForGuild(bool addApplicantInfo) {
    server::SendRequest(getInvitesForGuild, addApplicantInfo);
}

// The ids travel together as one list argument, not as one request per id. An empty list is not
// filtered out and still causes a request.
void GuildService::GetDataForApplicantInvites(const std::vector<std::string>& inviteIds) {
    server::SendRequest(getDataForApplicantInvites, inviteIds);
}

void GuildService::GetDataForGuildInvites(const std::vector<std::string>& inviteIds) {
    server::SendRequest(getDataForGuildInvites, inviteIds);
}

// The invites sent by a guild have call objects of their own, apart from declineInvite and
// acceptInvite, so subscribers to one direction do not receive the answers of the other.
void GuildService::DeclineInviteSentByGuild(const std::string& inviteId) {
    server::SendRequest(declineInviteSentByGuild, inviteId);
}

void GuildService::RemoveInviteSentByGuild(const std::string& inviteId) {
    server::SendRequest(removeInviteSentByGuild, inviteId);
}

void GuildService::AcceptInviteSentByGuild(const std::string& inviteId) {
    server::SendRequest(acceptInviteSentByGuild, inviteId);
}

void GuildService::RefreshDonations(const std::string& guildId) {
    server::SendRequest(refreshDonations, guildId);
}

// The template id comes first and the guild id second; the ranking requests below put the guild id
// first.
void GuildService::StartDonation(const std::string& donationTemplateId, const std::string& guildId) {
    server::SendRequest(startDonation, donationTemplateId, guildId);
}

// Takes the id of a donation, where StartDonation takes the id of a template; both are plain
// strings and easy to mix up.
void GuildService::RedeemDonation(const std::string& donationId, const std::string& guildId) {
    server::SendRequest(redeemDonation, donationId, guildId);
}

void GuildService::GetGuildDonationRanking(const std::string& guildId) {
    server::SendRequest(getGuildDonationRanking, guildId);
}

void GuildService::GetGuildDonationRankingForDonation(const std::string& guildId,
                                                      const std::string& donationId) {
    server::SendRequest(getGuildDonationRankingForDonation, guildId, donationId);
}

namespace {
// Keeps "no filters" apart from "an empty filter list": nullopt becomes null, {"a", "b"} becomes
// ["a","b"], and an empty vector becomes []. Because null is still passed as an argument, the
// timestamp and count behind it keep their positions.
nlohmann::json FiltersParam(const std::optional<std::vector<std::string>>& filters) {
    return filters ? nlohmann::json(*filters) : nlohmann::json(nullptr);
}
} // namespace

// Four arguments are sent in each case, with the filters second even when there are none. The
// timestamp stays 64 bits wide up to the request.
void GuildService::GetGuildHistory(const std::string& guildId,
                                   const std::optional<std::vector<std::string>>& filters,
                                   std::int64_t timestamp, std::int32_t count) {
    server::SendRequest(getGuildHistory, guildId, FiltersParam(filters), timestamp, count);
}

// Takes the same arguments as GetGuildHistory but uses a separate call object, since the answer
// has another record type.
void GuildService::GetGuildDonationHistory(const std::string& guildId,
                                           const std::optional<std::vector<std::string>>& filters,
                                           std::int64_t timestamp, std::int32_t count) {
    server::SendRequest(getGuildDonationHistory, guildId, FiltersParam(filters), timestamp, count);
}

void GuildService::GetAllActiveContests() {
    server::SendRequest(getAllActiveContests);
}

void GuildService::GetAllPastContests() {
    server::SendRequest(getAllPastContests);
}

// The one contest list that is asked for by guild; the active and past lists are requested without
// arguments.
void GuildService::GetCurrentContests(const std::string& guildId) {
    server::SendRequest(getCurrentContests, guildId);
}

void GuildService::ParticipateInContest(const std::string& contestId) {
    server::SendRequest(participateInContest, contestId);
}

// Asks for a stretch of the ranking from a chosen rank: startRank 51 with 25 entries is sent as
// 51, 25, in that order after the contest id.
void GuildService::GetGlobalRankingForContest(const std::string& contestId, std::int32_t startRank,
                                              std::int32_t numOfEntriesToFetch) {
    server::SendRequest(getGlobalRankingForContest, contestId, startRank, numOfEntriesToFetch);
}

// Sends no start rank and no guild id, so the place of the page is left to the server. Use
// GetGlobalRankingForContest to choose the rank.
void GuildService::GetRankingPageForUsersGuild(const std::string& contestId,
                                               std::int32_t numOfEntriesToFetch) {
    server::SendRequest(getRankingPageForUsersGuild, contestId, numOfEntriesToFetch);
}

void GuildService::GetPendingContestRewards() {
    server::SendRequest(getPendingContestRewards);
}

void GuildService::DeleteMember(const std::string& memberId) {
    server::SendRequest(deleteMember, memberId);
}

void GuildService::GetGuildMemberData(const std::string& guildId) {
    server::SendRequest(getGuildMemberData, guildId);
}

// The role is sent as the text from GuildMemberRoleName, not as the enum's number. Renumbering the
// enum leaves the request unchanged, but changing a name there changes what the server receives.
void GuildService::ChangeMemberRole(const std::string& memberId, GuildMemberRole role) {
    server::SendRequest(changeMemberRole, memberId, std::string(GuildMemberRoleName(role)));
}

void GuildService::GetGlobalRankingPage(std::int32_t startRank, std::int32_t numEntries) {
    server::SendRequest(getGlobalRankingPage, startRank, numEntries);
}

// Carries only the page size, as the contest version does, but without a contest id; its answer
// has a separate call object from GetGlobalRankingPage.
void GuildService::GetGlobalRankingPageForUsersGuild(std::int32_t numEntries) {
    server::SendRequest(getGlobalRankingPageForUsersGuild, numEntries);
}

void GuildService::SetSearching(const std::string& guildId, bool searching) {
    server::SendRequest(setSearching, guildId, searching);
}

} // namespace mirelon::social
