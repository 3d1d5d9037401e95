/*
 * Carries guild applications and invitations between the game's windows and GuildService: the
 * public operations send requests, and the handlers wired in Initialize take the answers.
 * Depending on the call, a handler shows a popup, refreshes a list or publishes a message on the
 * bus. Lists arrive in two steps: Merge aligns the held list with the reply, entries without
 * details are requested by id, and TakeDetails puts them in before the closing message goes out.
 * The guild's list also has an outdated flag, raised by guild news and lowered once the list is
 * complete. Initialize has to run before the first request, or nothing here takes its answer.
 */
#include "social/guild/GuildInviteManager.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "park/instances/InstanceType.h"
#include "platform/core/Log.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"

#include <algorithm>
#include <set>
#include <utility>

namespace mirelon::social {
namespace {

template <class Invite> std::string IdOf(const Invite& invite) {
    return invite.Data.Id.ToString();
}

// Held entries missing from the reply go; new ones are appended in reply order; a held entry keeps
// its details. Answers the ids of the entries that still lack details, in list order.
template <class Invite>
std::vector<std::string> Merge(std::vector<Invite>& held, const std::vector<Invite>& reply) {
    // With held [A, B] and a reply of [B, C, C], A is erased, B keeps its place and details, and
    // one C is appended, giving [B, C]. An empty reply empties the list.
    std::set<std::string> replied;
    for (const Invite& invite : reply) {
        replied.insert(IdOf(invite));
    }
    std::erase_if(held, [&](const Invite& invite) { return replied.count(IdOf(invite)) == 0; });
    std::set<std::string> kept;
    for (const Invite& invite : held) {
        kept.insert(IdOf(invite));
    }
    for (const Invite& invite : reply) {
        // The insert reports false for an id already in the set, which skips held entries as well
        // as an id repeated within the reply.
        if (kept.insert(IdOf(invite)).second) {
            held.push_back(invite);
        }
    }
    std::vector<std::string> missing;
    for (const Invite& invite : held) {
        // Old entries are checked along with new ones, so an entry whose details never came is
        // asked for again with the next list.
        if (invite.NeedsAdditionalData()) {
            missing.push_back(IdOf(invite));
        }
    }
    return missing;
}

// Each detailed entry replaces the held one of its id at the end of the list; details of an id no
// longer held are dropped, the list having changed between the two steps.
template <class Invite> void TakeDetails(std::vector<Invite>& held, const std::vector<Invite>& details) {
    for (const Invite& detailed : details) {
        const auto it = std::find_if(held.begin(), held.end(),
                                     [&](const Invite& invite) { return IdOf(invite) == IdOf(detailed); });
        if (it == held.end()) {
            continue;
        }
        // Erasing and appending changes the order: [A, B, C] with details for A becomes [B, C, A].
        // Pointers into the list must not be kept across this.
        held.erase(it);
        held.push_back(detailed);
    }
}

} // namespace

// Registration with the history happens here and not in Initialize, which runs again whenever the
// player leaves a guild and would register the same provider repeatedly.
GuildInviteManager::GuildInviteManager(GuildManager& manager)
    : _manager(manager), _stamp(PP_LAST_UPDATE, manager.Store()) {
    if (IGuildHistory* history = manager.History().Get()) {
        history->RegisterEntryDataProvider(*this);
    }
}

// Read from the manager at each call, so a request names the guild held at that moment; without a
// guild the result is an empty string.
std::string GuildInviteManager::GuildId() const {
    const IGuild* guild = _manager.Guild();
    return guild != nullptr ? guild->Id().ToString() : std::string();
}

// The templates are not used. GuildManager calls this again after the player leaves a guild, so
// the old subscriptions are dropped first to keep an answer from being handled twice.
void GuildInviteManager::Initialize(const GetGuildTemplatesResponse&) {
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    // For calls whose failure gets no popup: it writes the log and publishes
    // GuildRequestFailedMessage through LogError.
    auto logged = [this](const server::WebError& error) { LogError(error); };
    _subscriptions.push_back(
        service.getGuildSuggestions.OnComplete([this](const std::vector<GuildSuggestionResult>& g) {
            _manager.Bus().Publish(GuildSuggestionsReceivedMessage(_manager.Sender(), g));
        }));
    _subscriptions.push_back(service.getGuildSuggestions.OnError(logged));
    // A completed call can still be a refusal. The result code in the answer picks the success or
    // failure popup, while OnError covers a request that failed as a whole.
    _subscriptions.push_back(service.createInvite.OnComplete([this](const GuildInviteResult& r) {
        ShowResult(r.Result, "guild_invite_creation_success_title", "guild_invite_creation_success_text",
                   "guild_invite_creation_failed_title", "guild_invite_creation_failed_text_");
    }));
    // A failed request brings no result code to append to the text prefix, so the key with the
    // fixed ending "unknown" is used.
    _subscriptions.push_back(service.createInvite.OnError([this](const server::WebError& error) {
        LogError(error);
        ShowNotice("guild_invite_creation_failed_title", "guild_invite_creation_failed_text_unknown",
                   "attention_yellow");
    }));
    // Completion shows no popup; the applicant list is fetched again, and Merge drops the entry
    // once the reply no longer has it.
    _subscriptions.push_back(
        service.deleteInvite.OnComplete([this](const std::string&) { GetAllInvitesForApplicant(); }));
    _subscriptions.push_back(service.deleteInvite.OnError(logged));
    _subscriptions.push_back(service.declineInvite.OnComplete([this](const std::string& result) {
        ShowResult(result, "guild_invite_decline_success_title", "guild_invite_decline_success_text",
                   "guild_invite_decline_failed_title", "guild_invite_decline_failed_text_");
        // The refresh is forced because this answer touches neither the stamp nor the outdated
        // flag, so an unforced call could be served from the held list. It runs after a refusal
        // too, when the list may have changed meanwhile.
        GetAllInvitesForGuild(true);
    }));
    _subscriptions.push_back(service.declineInvite.OnError(logged));
    _subscriptions.push_back(service.acceptInvite.OnComplete([this](const GuildInviteResult& r) {
        ShowResult(r.Result, "guild_invite_accept_success_title", "guild_invite_accept_success_text",
                   "guild_invite_accept_failed_title", "guild_invite_accept_failed_text_");
        GetAllInvitesForGuild(true);
    }));
    _subscriptions.push_back(service.acceptInvite.OnError(logged));
    _subscriptions.push_back(service.createInviteFromGuild.OnComplete([this](const GuildInviteResult& r) {
        ShowResult(r.Result, "guild_invite_creation_from_guild_success_title",
                   "guild_invite_creation_from_guild_success_text",
                   "guild_invite_creation_from_guild_failed_title",
                   "guild_invite_creation_from_guild_failed_text_");
        GetAllInvitesForGuild(true);
    }));
    _subscriptions.push_back(service.createInviteFromGuild.OnError(logged));
    _subscriptions.push_back(service.declineInviteSentByGuild.OnComplete([this](const std::string& result) {
        ShowResult(result, "guild_invite_decline_from_guild_success_title",
                   "guild_invite_decline_from_guild_success_text",
                   "guild_invite_decline_from_guild_failed_title",
                   "guild_invite_decline_from_guild_failed_text_");
        GetAllInvitesForApplicant();
    }));
    _subscriptions.push_back(service.declineInviteSentByGuild.OnError(logged));
    _subscriptions.push_back(service.acceptInviteSentByGuild.OnComplete([this](const GuildInviteResult& r) {
        ShowResult(r.Result, "guild_invite_accept_from_guild_success_title",
                   "guild_invite_accept_from_guild_success_text",
                   "guild_invite_accept_from_guild_failed_title",
                   "guild_invite_accept_from_guild_failed_text_");
        // The guild is fetched whatever the result code. GuildManager::OnGuild then either takes
        // over the joined guild or, when there is none, refreshes the applicant list.
        _manager.Service().GetGuild();
    }));
    _subscriptions.push_back(service.acceptInviteSentByGuild.OnError(logged));
    _subscriptions.push_back(service.removeInviteSentByGuild.OnComplete([this](const std::string& result) {
        ShowResult(result, "guild_invite_remove_from_guild_success_title",
                   "guild_invite_remove_from_guild_success_text",
                   "guild_invite_remove_from_guild_failed_title",
                   "guild_invite_remove_from_guild_failed_text_");
        GetAllInvitesForGuild(true);
    }));
    _subscriptions.push_back(service.removeInviteSentByGuild.OnError(logged));
    _subscriptions.push_back(service.getInvitesForApplicant.OnComplete(
        [this](const std::vector<VOApplicantGuildInvite>& reply) { OnApplicantList(reply); }));
    _subscriptions.push_back(service.getInvitesForApplicant.OnError(logged));
    _subscriptions.push_back(service.getDataForApplicantInvites.OnComplete(
        [this](const std::vector<VOApplicantGuildInvite>& details) { OnApplicantDetails(details); }));
    _subscriptions.push_back(service.getDataForApplicantInvites.OnError(logged));
    _subscriptions.push_back(service.getInvitesForGuild.OnComplete(
        [this](const std::vector<VOGuildInvite>& reply) { OnGuildList(reply); }));
    _subscriptions.push_back(service.getInvitesForGuild.OnError(logged));
    _subscriptions.push_back(service.getDataForGuildInvites.OnComplete(
        [this](const std::vector<VOGuildInvite>& details) { OnGuildDetails(details); }));
    _subscriptions.push_back(service.getDataForGuildInvites.OnError(logged));
    _subscriptions.push_back(service.getGuildInfo.OnComplete([this](const GuildInfoResult& info) {
        _manager.Bus().Publish(GuildInfoReceivedMessage(_manager.Sender(), info));
    }));
    _subscriptions.push_back(service.getGuildInfo.OnError(logged));
    _subscriptions.push_back(service.setSearching.OnError([this](const server::WebError& error) {
        LogError(error);
        ShowNotice("guild_set_searching_failed_title", "guild_set_searching_failed_text", "attention_yellow");
    }));
    _subscriptions.push_back(service.getGuild.OnError(logged));
    _stamp.Load();
}

// Only the handlers go. The held lists, the outdated flag and the visited applicant stay, and the
// next list reply brings the lists in line through Merge.
void GuildInviteManager::DeInitialize() {
    _subscriptions.clear();
}

// The role check comes before the stamp is offered, so news received as a plain member, or before
// the own member is known, never reaches the stamp.
void GuildInviteManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    const IGuildMember* own = _manager.UserMember();
    if (own == nullptr || own->Role() == GuildMemberRole::Member) {
        return;
    }
    if (_stamp.Offer(news.last_invite_update)) {
        // Announces the change without fetching: the list is requested when GetAllInvitesForGuild
        // is next called, and the flag stays up until a complete list has arrived.
        _outdated = true;
        _manager.Bus().Publish(NewGuildInvitesAvailableMessage(_manager.Sender()));
    }
}

// A current list is answered with the same message that ends a fetch, so callers wait for one
// message in either case. A fetch happens when it is forced, when no stamp is kept yet or when
// news raised the flag.
void GuildInviteManager::GetAllInvitesForGuild(bool forceRefresh) {
    const bool outdated = !_stamp.Kept() || _outdated;
    if (forceRefresh || outdated) {
        _manager.Service().GetInvitesForGuild(_guildInvites.empty());
        return;
    }
    _manager.Bus().Publish(AllGuildInvitesReceivedMessage(_manager.Sender()));
}

// While details are pending nothing is published and the flag stays as it is. If it was up and the
// details request fails, the next GetAllInvitesForGuild therefore fetches again.
void GuildInviteManager::OnGuildList(const std::vector<VOGuildInvite>& reply) {
    const std::vector<std::string> missing = Merge(_guildInvites, reply);
    if (!missing.empty()) {
        _manager.Service().GetDataForGuildInvites(missing);
        return;
    }
    _outdated = false;
    _manager.Bus().Publish(AllGuildInvitesReceivedMessage(_manager.Sender()));
}

void GuildInviteManager::OnGuildDetails(const std::vector<VOGuildInvite>& details) {
    TakeDetails(_guildInvites, details);
    _outdated = false;
    _manager.Bus().Publish(AllGuildInvitesReceivedMessage(_manager.Sender()));
}

// This list has no stamp or outdated flag, so each call sends a request.
void GuildInviteManager::GetAllInvitesForApplicant() {
    _manager.Service().GetInvitesForApplicant(_applicantInvites.empty());
}

void GuildInviteManager::OnApplicantList(const std::vector<VOApplicantGuildInvite>& reply) {
    const std::vector<std::string> missing = Merge(_applicantInvites, reply);
    if (!missing.empty()) {
        _manager.Service().GetDataForApplicantInvites(missing);
        return;
    }
    _manager.Bus().Publish(AllApplicantGuildInvitesReceivedMessage(_manager.Sender()));
}

// Second step of the applicant list; listeners hear of the list here, or already in
// OnApplicantList when no details were lacking.
void GuildInviteManager::OnApplicantDetails(const std::vector<VOApplicantGuildInvite>& details) {
    TakeDetails(_applicantInvites, details);
    _manager.Bus().Publish(AllApplicantGuildInvitesReceivedMessage(_manager.Sender()));
}

// Allows another application only outside a guild and below the limit. With a limit of 3, two own
// applications and four guild invitations give 2 < 3, so one more is allowed. If the constant is
// not available the limit is 0 and the answer is false.
bool GuildInviteManager::NewInviteAllowed() const {
    if (_manager.Guild() != nullptr) {
        return false;
    }
    const kernel::IGameConstants* constants = _manager.Constants();
    const float limit = constants != nullptr && constants->HasConstant(kernel::constkeys::MaxGuildInvites)
                            ? constants->GetNumber(kernel::constkeys::MaxGuildInvites)
                            : 0.0f;
    // Invitations sent by guilds sit in the same list but do not count against the player's limit.
    const auto own =
        std::count_if(_applicantInvites.begin(), _applicantInvites.end(),
                      [](const VOApplicantGuildInvite& invite) { return !invite.Data.CreatedByGuild; });
    return static_cast<float>(own) < limit;
}

void GuildInviteManager::GetGuildSuggestions(const GuildSearchData& searchData, std::int32_t startIndex,
                                             std::int32_t count) {
    _manager.Service().GetGuildSuggestions(
        searchData.SearchText, searchData.LanguageCode, searchData.SortXpState, searchData.SortFreeSlotsState,
        searchData.ShowFull, searchData.ShowNonSearching, startIndex, count);
}

void GuildInviteManager::CreateInvite(const std::string& guildId, const std::string& message) {
    _manager.Service().CreateInvite(guildId, message);
}
void GuildInviteManager::RemoveInvite(const std::string& inviteId) {
    _manager.Service().DeleteInvite(inviteId);
}
void GuildInviteManager::DeclineInvite(const std::string& inviteId) {
    // Answering an application is done on behalf of the guild, so its id goes along; the calls for
    // invitations sent by a guild pass the invite id alone.
    _manager.Service().DeclineInvite(GuildId(), inviteId);
}
void GuildInviteManager::AcceptInvite(const std::string& inviteId) {
    _manager.Service().AcceptInvite(GuildId(), inviteId);
}
void GuildInviteManager::CreateInviteFromGuild(const std::string& supportId) {
    _manager.Service().CreateInviteFromGuild(supportId);
}
void GuildInviteManager::DeclineInviteSentByGuild(const std::string& inviteId) {
    _manager.Service().DeclineInviteSentByGuild(inviteId);
}
void GuildInviteManager::RemoveInviteSentByGuild(const std::string& inviteId) {
    _manager.Service().RemoveInviteSentByGuild(inviteId);
}
void GuildInviteManager::AcceptInviteSentByGuild(const std::string& inviteId) {
    _manager.Service().AcceptInviteSentByGuild(inviteId);
}
void GuildInviteManager::GetGuildInfo(const std::string& guildId) {
    _manager.Service().GetGuildInfo(guildId);
}
// Only sends the request. The flag in the held guild record is changed separately, by
// GuildManager::SetSearching.
void GuildInviteManager::SetSearching(const std::string& guildId, bool searching) {
    _manager.Service().SetSearching(guildId, searching);
}

void GuildInviteManager::VisitApplicantZoo(const std::string& userId, const std::string&) {
    // Remembered before the switch is published, so a listener reacting to that message already
    // gets the right answer from GetInviteForCurrentVisit. ReturnToOwnZoo clears it.
    _visitedApplicant = userId;
    kernel::IMessageBus& bus = _manager.Bus();
    const kernel::MessageSender& sender = _manager.Sender();
    // The callback holds the bus and the sender by reference, so both have to outlive the park
    // switch.
    bus.Publish(server::SwitchToOtherUserParkMessage(
        sender, userId, static_cast<std::int32_t>(park::InstanceType::Applicant),
        [&bus, &sender] { bus.Publish(kernel::HideLoadingScreenMessage(sender, false)); }));
}

// Null outside a visit, and also when the visited player's application has left the list
// meanwhile. The pointer leads into _guildInvites and is valid only until the next list or details
// reply changes that vector.
const VOGuildInvite* GuildInviteManager::GetInviteForCurrentVisit() const {
    if (!_visitedApplicant) {
        return nullptr;
    }
    for (const VOGuildInvite& invite : _guildInvites) {
        if (invite.Data.UserId == *_visitedApplicant) {
            return &invite;
        }
    }
    return nullptr;
}

void GuildInviteManager::ShowGuildInviteWindow() {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    _manager.Bus().Publish(kernel::Navigate(_manager.Sender(), "GuildInvitesWindow",
                                            kernel::NavigateAction::Show, std::move(options)));
}

void GuildInviteManager::ShowResult(const std::string& result, const std::string& successTitle,
                                    const std::string& successText, const std::string& failureTitle,
                                    const std::string& failureTextPrefix) {
    if (result == GuildInviteResultState::SUCCESS) {
        ShowNotice(successTitle, successText, "icon_application_accept_big");
    } else {
        // The result code becomes part of the localisation key: a code "full" after
        // "guild_invite_accept_failed_text_" looks up "guild_invite_accept_failed_text_full". Each
        // new code therefore needs its own text.
        ShowNotice(failureTitle, failureTextPrefix + result, "attention_yellow");
    }
}

// Title and text are localisation keys and are looked up here, unlike in
// GuildManager::ShowStandardPopup, which takes finished texts.
void GuildInviteManager::ShowNotice(const std::string& title, const std::string& text,
                                    const std::string& image) {
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}), content::Loca::Get(title),
        content::Loca::Get(text), true, image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    _manager.Bus().Publish(kernel::ShowPopupMessage(_manager.Sender(), "StandardNotification",
                                                    std::move(data),
                                                    kernel::ShowPopupOptions{0.0f, true, false}));
}

void GuildInviteManager::LogError(const server::WebError& error) const {
    std::string data;
    for (const std::string& item : error.data) {
        // The comma goes in front of later items only, so "a" and "b" become "a,b".
        data += data.empty() ? item : "," + item;
    }
    platform::EngineLog::Error("[Guild] " + std::to_string(error.code) + ":" + error.message +
                               "\nData: " + data);
    // Every request of this class is reported under the one name "invites"; which one failed shows
    // only in the code and message of the error.
    _manager.Bus().Publish(GuildRequestFailedMessage(_manager.Sender(), "invites", error.message));
}

std::vector<std::string> GuildInviteManager::SubTypes() const {
    return {"accepted", "declined", "accepted_by_applicant", "declined_by_applicant"};
}

// Invite entries need no preparation, so the data goes back unchanged for every sub type.
nlohmann::json GuildInviteManager::PreprocessEntryData(const std::string&, const nlohmann::json& data) const {
    return data;
}

} // namespace mirelon::social
