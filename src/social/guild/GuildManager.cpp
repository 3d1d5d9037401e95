/*
 * Holds the player's current guild and keeps it in step with the server. Two sources drive it:
 * answers from GuildService, and the news block in each park simulation reply, which tells whether
 * the player is in a guild and which one. OnSimulation compares that block with the held record
 * and passes the news to the helper managers, fetches the guild or winds it down. The helpers are
 * built once through a factory, share the guild and templates kept here, and are started and
 * stopped together with it. BuildHelpers must run before any answer is handled, because the
 * handlers use the helpers unchecked.
 */
#include "social/guild/GuildManager.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/account/BackendNotifications.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/transport/WebError.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/GuildHelperManagers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/contests/IGuildContestManager.h"
#include "tasks/seams/StoryMessages.h"

#include <exception>
#include <initializer_list>
#include <utility>

namespace mirelon::social {
namespace {

// The news block of a reply, none when the reply carries none. A block the reader cannot take is
// logged and counts as no reply at all, so a garbled block never reads as having left the guild.
struct NewsRead {
    // Three states matter: readable with news means in a guild, readable without news means in
    // none, and unreadable means nothing is known and nothing may change.
    bool readable = true;
    std::optional<GetGuildNewsResponse> news;
};

NewsRead ReadNews(const park::ParkSimulationResponse& simulation) {
    const auto& raw = simulation.GetGuildNewsResponse();
    if (!raw || raw->is_null()) {
        // The defaults stand for readable without news, which OnSimulation takes as being in no
        // guild.
        return {};
    }
    try {
        GetGuildNewsResponse news;
        platform::json::Read(*raw, news);
        return {true, std::move(news)};
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Guild] guild_news not read: ") + error.what());
        return {false, std::nullopt};
    }
}

// Builds the log line, such as: In the guild "Owls" (id, level 3, 12 of 25 members), followed by
// role and member level. That last part is left out when the own member is not known.
std::string DescribeGuild(const VOGuild& guild, const IGuildMember* own) {
    std::string line = "[Guild] In the guild \"" + guild.Name() + "\" (" + guild.Id().ToString() +
                       ", level " + std::to_string(guild.CurrentLevel()) + ", " +
                       std::to_string(guild.GuildMembers().size()) + " of " +
                       std::to_string(guild.MaxMembers()) + " members)";
    if (own != nullptr) {
        line += " as " + std::string(GuildMemberRoleName(own->Role())) + " of member level " +
                std::to_string(own->Level());
    }
    return line;
}

} // namespace

// Sets up the standard helpers and hands everything else to the constructor below, where the
// events come last, after the factory.
GuildManager::GuildManager(
    kernel::IMessageBus& bus, GuildService& service, kernel::Later<IGuildHistory> history,
    server::IBackendNotificationManager& notificationManager, kernel::Later<server::IUserManager> users,
    kernel::Later<kernel::IGameConstants> constants, kernel::Later<server::IPaymentManager> payments,
    kernel::Later<platform::IKeyValueStore> store, kernel::Later<server::IEventManager> events,
    kernel::Later<GuildContestServices> contests)
    : GuildManager(bus, service, history, notificationManager, users, constants, payments, store,
                   std::make_unique<DefaultGuildHelperFactory>(contests), events) {}

// Takes the helper factory from outside, so other helper implementations can be put in. The
// helpers are not built yet; that waits for InitializeSelf.
GuildManager::GuildManager(
    kernel::IMessageBus& bus, GuildService& service, kernel::Later<IGuildHistory> history,
    server::IBackendNotificationManager& notificationManager, kernel::Later<server::IUserManager> users,
    kernel::Later<kernel::IGameConstants> constants, kernel::Later<server::IPaymentManager> payments,
    kernel::Later<platform::IKeyValueStore> store, std::unique_ptr<IGuildHelperFactory> helpers,
    kernel::Later<server::IEventManager> events)
    : InitializableService(bus), _service(service), _history(history),
      _notificationManager(notificationManager), _users(users), _constants(constants), _payments(payments),
      _store(store), _events(events), _helperFactory(std::move(helpers)) {
    (void)_notificationManager; // kept for the guild's server notifications, which announce nothing yet
    RegisterWithHistory();
}

GuildManager::~GuildManager() = default;

// The late services are looked up at each call and not cached, since they may become available
// after construction. Callers have to be ready for null.
server::IUserManager* GuildManager::Users() const {
    return _users.Get();
}
kernel::IGameConstants* GuildManager::Constants() const {
    return _constants.Get();
}
server::IPaymentManager* GuildManager::Payments() const {
    return _payments.Get();
}

// Called from the constructor and again from InitializeSelf, because the history may not exist yet
// the first time. The flag keeps a second call from registering twice.
void GuildManager::RegisterWithHistory() {
    if (_registeredWithHistory) {
        return;
    }
    if (IGuildHistory* history = _history.Get()) {
        history->RegisterEntryDataProvider(*this);
        _registeredWithHistory = true;
    }
}

// Creates only what is missing, so repeated calls keep the existing helpers along with the lists
// and state they hold.
void GuildManager::BuildHelpers() {
    if (!_inviteManager) {
        _inviteManager = _helperFactory->CreateInviteManager(*this);
    }
    if (!_guildMemberManager) {
        _guildMemberManager = _helperFactory->CreateMemberManager(*this);
    }
    if (!_guildDonationManager) {
        _guildDonationManager = _helperFactory->CreateDonationManager(*this);
    }
    if (!_guildEventManager) {
        _guildEventManager = _helperFactory->CreateEventManager(*this);
    }
    if (!_guildNotificationManager) {
        _guildNotificationManager = _helperFactory->CreateNotificationManager(*this);
    }
    if (!_rankingManager) {
        _rankingManager = _helperFactory->CreateRankingManager(*this);
    }
    if (!_guildContestManager) {
        _guildContestManager = _helperFactory->CreateContestManager(*this);
    }
}

// The answer is a reference, either to the kept templates or to a static empty set, so callers
// need no null check. Pointers taken from it do not outlive the next OnTemplates.
const GetGuildTemplatesResponse& GuildManager::KeptTemplates() const {
    // Before the templates arrive the helpers start with none.
    static const GetGuildTemplatesResponse none;
    return _templates ? *_templates : none;
}

// The order matters: helpers first, since the handlers use them unchecked, then the subscriptions,
// and only then the requests, so that no answer arrives before its handler.
void GuildManager::InitializeSelf() {
    BuildHelpers();
    RegisterWithHistory();
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& message) { OnSimulation(message); }));
    // The first guild answer after a start must not welcome a player who has long been a member;
    // only OnSimulation raises this flag.
    _showWelcomePopup = false;
    _callSubscriptions.clear();
    _callSubscriptions.push_back(
        _service.getGuild.OnComplete([this](const std::optional<VOGuild>& guild) { OnGuild(guild); }));
    _callSubscriptions.push_back(_service.getGuildTemplates.OnComplete(
        [this](const GetGuildTemplatesResponse& templates) { OnTemplates(templates); }));
    _callSubscriptions.push_back(_service.setDescriptionAndLanguage.OnComplete(
        [this](const std::string& result) { OnDescriptionSaved(result); }));
    _callSubscriptions.push_back(_service.getGuild.OnError(
        [this](const server::WebError& error) { OnRequestFailed("getGuild", error.message); }));
    _callSubscriptions.push_back(_service.getGuildTemplates.OnError(
        [this](const server::WebError& error) { OnRequestFailed("getGuildTemplates", error.message); }));
    _callSubscriptions.push_back(
        _service.setDescriptionAndLanguage.OnError([this](const server::WebError& error) {
            OnRequestFailed("setDescriptionAndLanguage", error.message);
        }));
    _service.GetGuild();
    _service.GetGuildTemplates();
    // These four start without templates. The donation, notification and contest managers are left
    // out here and start in OnTemplates, when the templates are there.
    const GetGuildTemplatesResponse none;
    _inviteManager->Initialize(none);
    _guildMemberManager->Initialize(none);
    _guildEventManager->Initialize(none);
    _rankingManager->Initialize(none);
    // Set without waiting for the guild or the templates; both answers set it again when they
    // come.
    IsInitializedSelf(true);
}

// The held guild and the templates are kept; what ends is the handling of answers, here and in the
// helpers.
void GuildManager::DeInitializeSelf() {
    _callSubscriptions.clear();
    // Only the helpers built so far: a reload may come before the first initialisation.
    for (IGuildHelperManager* helper : std::initializer_list<IGuildHelperManager*>{
             _inviteManager.get(), _guildDonationManager.get(), _guildContestManager.get(),
             _guildNotificationManager.get(), _guildMemberManager.get(), _guildEventManager.get(),
             _rankingManager.get()}) {
        if (helper != nullptr) {
            helper->DeInitialize();
        }
    }
    IsInitializedSelf(false);
}

// Replaces the held record as a whole, so local changes such as those of SetGuildData or
// SetSearching last only until the next answer.
void GuildManager::OnGuild(const std::optional<VOGuild>& guild) {
    _currentGuild = guild ? std::make_shared<VOGuild>(*guild) : nullptr;
    // Must come before the log line and OnGuildForInvites, which both ask the member manager for
    // the player's own member.
    _guildMemberManager->SetGuild(_currentGuild);
    if (!_currentGuild) {
        platform::EngineLog::Info("[Guild] In no guild");
        // Outside a guild the player's applications and invitations are what counts, so that list
        // is fetched; for guild leads OnGuildForInvites does the same with the guild's list.
        _inviteManager->GetAllInvitesForApplicant();
    } else {
        platform::EngineLog::Info(DescribeGuild(*_currentGuild, _guildMemberManager->UserMember()));
    }
    IsInitializedSelf(true);
    // The welcome names the new guild; an answer of none leaves the flag for the guild answer
    // that will follow the next stamps.
    if (_showWelcomePopup && _currentGuild) {
        _showWelcomePopup = false;
        // Title and text go in ready-made, the button label as a key. The guild name is escaped
        // because characters in it could otherwise be taken as rich text markup.
        ShowStandardPopup(content::Loca::Get("popup_guild_welcome_title"),
                          content::Loca::Get("popup_guild_welcome_text", "guild",
                                             content::EscapeRichText(_currentGuild->Name())),
                          "icon_application_accept_big", "alert_button_great", true);
    }
    // Published for an answer of no guild as well, so listeners have to check whether a guild is
    // held.
    _bus->Publish(GuildReceivedMessage(_sender));
    OnGuildForInvites();
}

void GuildManager::OnGuildForInvites() {
    // A lead's or co-lead's list of applications follows every arrival of the guild record.
    if (CanHandleInvites()) {
        _inviteManager->GetAllInvitesForGuild(true);
    }
}

// Works whether the templates come before or after the guild. The three managers that need them
// start here, and the message goes out again because level lookups can now find something.
void GuildManager::OnTemplates(const GetGuildTemplatesResponse& templates) {
    _templates = templates;
    _guildMemberManager->SetTemplates(_templates->MemberLevelTemplates);
    _guildDonationManager->Initialize(*_templates);
    _guildNotificationManager->Initialize(*_templates);
    _guildContestManager->Initialize(*_templates);
    IsInitializedSelf(true);
    _bus->Publish(GuildReceivedMessage(_sender));
}

// Nothing is changed locally on success; the new description and language come in with the fetched
// guild. Any other result code counts as a failure, though the request itself completed.
void GuildManager::OnDescriptionSaved(const std::string& result) {
    if (result == "success") {
        _service.GetGuild();
        return;
    }
    OnRequestFailed("setDescriptionAndLanguage", result);
}

void GuildManager::OnRequestFailed(const std::string& method, const std::string& reason) {
    platform::EngineLog::Warning("[Guild] " + method + " failed: " + reason);
    _bus->Publish(GuildRequestFailedMessage(_sender, method, reason));
}

// Compares the news with the held guild. News for the same guild goes to the helpers, news for
// another one means a move, news without a held guild means the player has joined, and no news
// with a held guild means the player has left. With neither, nothing happens.
void GuildManager::OnSimulation(const park::ParkBackendSimulationMessage& message) {
    if (!message.HasSimulation()) {
        return;
    }
    NewsRead read = ReadNews(message.Simulation());
    if (!read.readable) {
        return;
    }
    if (read.news && _currentGuild) {
        const GetGuildNewsResponse& news = *read.news;
        // A null id names no guild and is treated as news of the held one, so it cannot set off a
        // departure.
        if (!news.current_guild_id.IsNull() && news.current_guild_id != _currentGuild->Id()) {
            // Moved to another guild between two replies: leave the old one, fetch the new one.
            platform::EngineLog::Info("[Guild] The stamps name another guild than the one held");
            // The old guild has to be wound down before the fetch, because OnGuild only swaps the
            // record and neither announces a departure nor restarts the helpers.
            OnUserLeftGuild();
            _service.GetGuild();
            return;
        }
        _inviteManager->OnGuildNewsReceived(news);
        _guildDonationManager->OnGuildNewsReceived(news);
        _guildContestManager->OnGuildNewsReceived(news);
        _guildNotificationManager->OnGuildNewsReceived(news);
        _guildMemberManager->OnGuildNewsReceived(news);
        _guildEventManager->OnGuildNewsReceived(news);
    } else if (read.news) {
        // The welcome waits for the guild answer, because the news alone does not give the guild's
        // name. Until that answer comes, each further reply with news fetches again.
        _showWelcomePopup = true;
        _service.GetGuild();
    } else if (_currentGuild) {
        OnUserLeftGuild();
    }
}

void GuildManager::OnUserLeftGuild() {
    // Copied before the record is released, since the log line and the popup still need the name.
    const std::string name = _currentGuild ? _currentGuild->Name() : std::string();
    _currentGuild = nullptr;
    platform::EngineLog::Info("[Guild] Left the guild \"" + name + "\"");
    ShowStandardPopup(
        content::Loca::Get("guild_popup_user_left_guild_title"),
        content::Loca::Get("guild_popup_user_left_guild_text", "clubname", content::EscapeRichText(name)),
        "attention_yellow", "alert_button_ok", false);
    // Listeners run when no guild is held any more but before the helpers are stopped and
    // restarted.
    _bus->Publish(GuildLeftMessage(_sender));
    // Guarantees that all seven helpers exist, as the calls below do not check for null.
    BuildHelpers();
    _inviteManager->DeInitialize();
    _guildMemberManager->DeInitialize();
    _guildContestManager->DeInitialize();
    _guildDonationManager->DeInitialize();
    _guildNotificationManager->DeInitialize();
    _guildEventManager->DeInitialize();
    _rankingManager->DeInitialize();
    // The templates are not fetched again on a departure, so the kept ones are passed on; if they
    // have not arrived, the helpers restart with an empty set.
    const GetGuildTemplatesResponse& templates = KeptTemplates();
    _inviteManager->Initialize(templates);
    _guildMemberManager->Initialize(templates);
    _guildContestManager->Initialize(templates);
    _guildDonationManager->Initialize(templates);
    _guildNotificationManager->Initialize(templates);
    _guildEventManager->Initialize(templates);
    _rankingManager->Initialize(templates);
}

void GuildManager::ShowStandardPopup(const std::string& title, const std::string& text,
                                     const std::string& image, const std::string& buttonLabel,
                                     bool openOverview) {
    // The button keeps a pointer to this manager, which therefore has to outlive the open popup.
    kernel::NotificationButton button(content::Loca::Get(buttonLabel),
                                      [this, openOverview](kernel::INotification& popup) {
                                          popup.Close();
                                          if (openOverview) {
                                              ShowOverviewWindow();
                                          }
                                      });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(button)}), title, "", true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The main text is left empty above and the body is added here as an additional text.
    data->AdditionalTexts.push_back(text);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

// Every guild window of this class opens through here, so one change to the options affects them
// all.
void GuildManager::OpenWindow(const std::string& windowType) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.ShowFadeIn = false;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, windowType, kernel::NavigateAction::Show, std::move(options)));
}

void GuildManager::ShowGuildCreationWindow() {
    OpenWindow("GuildCreationWindow");
}
void GuildManager::ShowOverviewWindow() {
    OpenWindow("GuildOverviewWindow");
}
void GuildManager::ShowHistoryWindow() {
    OpenWindow("GuildHistoryWindow");
}
void GuildManager::ShowMemberWindow() {
    OpenWindow("GuildMemberWindow");
}
void GuildManager::ShowInvitesWindow() {
    OpenWindow("GuildInvitesWindow");
}

// Puts together a first guild record from what is known at its creation: level 1, the starting
// packs and the player as its only member and lead. As the guild is then already held, the next
// news with its id goes straight to the helpers and no welcome popup appears. The next guild
// answer replaces the record.
void GuildManager::SetGuildData(const kernel::MongoId& guildId, const kernel::MongoId& leadMemberId,
                                const std::string& guildName, const std::string& languageCode) {
    VOGuild guild;
    const kernel::IGameConstants* constants = _constants.Get();
    // Without the constants the size is 0 until the server's record arrives.
    guild.MaxMembers(constants != nullptr ? static_cast<std::int32_t>(constants->GetNumber(
                                                kernel::constkeys::GuildInitialMaxMembers))
                                          : 0);
    guild.Name(guildName);
    guild.LanguageCode(languageCode);
    guild.Id(guildId);
    guild.UnlockedStickers({"start_pack"});
    guild.UnlockedEmblems({"start_emblem_pack"});
    guild.CurrentLevel(1);
    VOGuildMember lead;
    lead.Id(leadMemberId);
    lead.GuildId(guildId);
    // If the user is not available, the lead keeps its default user id and name.
    if (const server::IUserManager* users = _users.Get(); users != nullptr && users->User() != nullptr) {
        lead.UserId(users->User()->Id());
        lead.Username(users->User()->Username());
    }
    lead.Role(GuildMemberRole::Lead);
    lead.Level(1);
    guild.GuildMembers().push_back(std::move(lead));
    _currentGuild = std::make_shared<VOGuild>(std::move(guild));
    _guildMemberManager->SetGuild(_currentGuild);
    const GuildCreatedMessage created(_sender, *_currentGuild);
    // The type is named explicitly so that the message goes out as the tasks one, to which story
    // listeners can subscribe without knowing the guild's own type.
    _bus->Publish<tasks::GuildCreatedMessage>(created);
}

// Starts the purchase but creates nothing itself: without a wallet or a price it ends with a
// warning, and otherwise the payment runs only from the confirmation callback.
void GuildManager::CreateGuild(const std::string& languageCode, const std::string& name,
                               server::Currency currency) {
    server::IPaymentManager* payments = _payments.Get();
    if (payments == nullptr) {
        platform::EngineLog::Warning("[Guild] no wallet to buy the guild creation");
        return;
    }
    std::shared_ptr<CreateGuildRequest> request;
    try {
        // The constructor throws when no price can be made out, which ends the attempt before the
        // player is asked.
        request = std::make_shared<CreateGuildRequest>(*this, name, languageCode, currency, *payments);
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Guild] no creation price: ") + error.what());
        return;
    }
    request->Confirm(
        content::Loca::Get("popup_create_guild_confirm_title"),
        content::Loca::Get("popup_create_guild_confirm_text", "name", content::EscapeRichText(name)),
        [payments, request] { payments->ExecuteRequest(*request); });
}

// Changes the held record only and sends nothing; without a name or a guild it does nothing.
void GuildManager::UpdateGuildData(const std::optional<std::string>& guildName) {
    if (guildName && _currentGuild) {
        _currentGuild->Name(*guildName);
    }
}

std::optional<std::string> GuildManager::GetUsernameByMemberId(const kernel::MongoId& memberId) const {
    if (!_currentGuild) {
        return std::nullopt;
    }
    for (const VOGuildMember& member : _currentGuild->GuildMembers()) {
        // The id is matched against the member's user id, not against the Id of the member record,
        // so callers have to pass a user id.
        if (member.UserId() == memberId) {
            return member.Username();
        }
    }
    return std::nullopt;
}

void GuildManager::SetDescriptionAndLanguage(const std::string& description,
                                             const std::string& languageCode) {
    _service.SetDescriptionAndLanguage(description, languageCode);
}

// Finds the highest level whose threshold is reached, whatever the order of the list. With
// thresholds 0, 100 and 300 for levels 1 to 3, 250 xp gives level 2 and exactly 300 gives level 3.
// Null means no threshold is reached or there are no templates yet.
const VOGuildLevelTemplate* GuildManager::GetLevelTemplateByXp(std::int64_t xp) const {
    const VOGuildLevelTemplate* best = nullptr;
    for (const VOGuildLevelTemplate& level : KeptTemplates().LevelTemplates) {
        if (level.NeededXp() <= xp && (best == nullptr || level.Level() > best->Level())) {
            best = &level;
        }
    }
    return best;
}

const VOGuildLevelTemplate* GuildManager::GetLevelTemplateByLevel(std::int32_t level) const {
    for (const VOGuildLevelTemplate& candidate : KeptTemplates().LevelTemplates) {
        if (candidate.Level() == level) {
            return &candidate;
        }
    }
    return nullptr;
}

// Updates the held record only; the request to the server goes through the invite manager's
// SetSearching.
void GuildManager::SetSearching(bool searching) {
    if (_currentGuild) {
        _currentGuild->Searching(searching);
    }
}

// False as well while the own member is unknown, so no list of applications is requested before
// the role is certain.
bool GuildManager::CanHandleInvites() const {
    const IGuildMember* own = UserMember();
    return _currentGuild && own != nullptr &&
           (own->Role() == GuildMemberRole::Lead || own->Role() == GuildMemberRole::CoLead);
}

// Waiting applications are the only news counted here, and only for those who may answer them.
bool GuildManager::DoesGuildHaveNews() const {
    return CanHandleInvites() && _inviteManager && !_inviteManager->GuildInvites().empty();
}

// Hands out a copy, which later list replies do not change.
std::vector<VOGuildInvite> GuildManager::GetGuildInvites() const {
    if (_inviteManager && !_inviteManager->GuildInvites().empty()) {
        return _inviteManager->GuildInvites();
    }
    return {};
}

// Null before the helpers are built, and whenever the member manager has no own member to give.
const IGuildMember* GuildManager::UserMember() const {
    return _guildMemberManager ? _guildMemberManager->UserMember() : nullptr;
}

// A level of 0 stands for being in no guild or for an own member not yet known.
std::int32_t GuildManager::UserMemberLevel() const {
    const IGuildMember* own = UserMember();
    return InGuild() && own != nullptr ? own->Level() : 0;
}

// These are the history entries about the guild itself; entries about invites are provided by
// GuildInviteManager.
std::vector<std::string> GuildManager::SubTypes() const {
    return {"created", "level_up", "member_deleted", "invite_admin"};
}

nlohmann::json GuildManager::PreprocessEntryData(const std::string&, const nlohmann::json& data) const {
    return data;
}

} // namespace mirelon::social
