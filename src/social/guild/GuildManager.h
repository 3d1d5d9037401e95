/*
 * Ties the guild helpers together: it holds the guild and its templates, and hands out the
 * service, bus, sender and service handles the helpers work with. Requests go out through the
 * shared GuildService; GuildMemberManager, for one, listens there for its own answers, edits the
 * guild it was given and publishes the outcome on the bus. Control returns through OnUserLeftGuild
 * when that helper finds the player is no longer a member. The same object also serves the history
 * as an entry provider and the shop through input::IGuildManager, so they read the same guild
 * state.
 */
#pragma once

#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/IGuildHistory.h"
#include "social/guild/IGuildManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::park {
class ParkBackendSimulationMessage;
}
namespace mirelon::platform {
class IKeyValueStore;
}
namespace mirelon::server {
class IBackendNotificationManager;
class IEventManager;
class IPaymentManager;
class IUserManager;
// Declared without its enumerators, which is enough for CreateGuild to take it by value. The
// underlying type here must match the one in the full definition, or the two declarations
// conflict.
enum class Currency : std::int32_t;
} // namespace mirelon::server

namespace mirelon::social {

class GuildService;
struct GuildContestServices;

// The root of the guild subsystem: the player's guild and the guild templates, the seven helper
// managers it builds once and owns, and their freshness from the "guild_news" block of every
// park simulation reply. It notices joining (the welcome popup) and leaving (the left-guild
// popup, GuildLeftMessage, the helpers started afresh) and opens the guild windows.
class GuildManager : public kernel::InitializableService,
                     public IGuildManager,
                     public IEntryDataProvider,
                     public input::IGuildManager {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, GuildService, kernel::Later<IGuildHistory>,
                       server::IBackendNotificationManager, kernel::Later<server::IUserManager>,
                       kernel::Later<kernel::IGameConstants>, kernel::Later<server::IPaymentManager>,
                       kernel::Later<platform::IKeyValueStore>, kernel::Later<server::IEventManager>,
                       kernel::Later<GuildContestServices>>;
    // The service and the notification manager are kept as plain references, so both must outlive
    // this object. Callers may leave out events and contests, which then arrive as
    // default-constructed handles.
    GuildManager(kernel::IMessageBus& bus, GuildService& service, kernel::Later<IGuildHistory> history,
                 server::IBackendNotificationManager& notificationManager,
                 kernel::Later<server::IUserManager> users, kernel::Later<kernel::IGameConstants> constants,
                 kernel::Later<server::IPaymentManager> payments,
                 kernel::Later<platform::IKeyValueStore> store,
                 kernel::Later<server::IEventManager> events = {},
                 kernel::Later<GuildContestServices> contests = {});
    // With the helpers a test builds.
    GuildManager(kernel::IMessageBus& bus, GuildService& service, kernel::Later<IGuildHistory> history,
                 server::IBackendNotificationManager& notificationManager,
                 kernel::Later<server::IUserManager> users, kernel::Later<kernel::IGameConstants> constants,
                 kernel::Later<server::IPaymentManager> payments,
                 kernel::Later<platform::IKeyValueStore> store, std::unique_ptr<IGuildHelperFactory> helpers,
                 kernel::Later<server::IEventManager> events = {});
    ~GuildManager() override;

    // IGuildManager
    const IGuild* Guild() const override { return _currentGuild.get(); }
    const IGuildMember* UserMember() const override;
    // This getter and the five below dereference the owning pointer without a check, so they may
    // be called only once the helpers have been built.
    IGuildInviteManager& GetInviteManager() override { return *_inviteManager; }
    IGuildDonationManager& GetDonationManager() override { return *_guildDonationManager; }
    IGuildContestManager& GetContestManager() override { return *_guildContestManager; }
    IGuildNotificationManager& GetNotificationManager() override { return *_guildNotificationManager; }
    IGuildMemberManager& GetMemberManager() override { return *_guildMemberManager; }
    IGuildRankingManager& GetRankingManager() override { return *_rankingManager; }
    void ShowGuildCreationWindow() override;
    void ShowOverviewWindow() override;
    void ShowHistoryWindow() override;
    void ShowMemberWindow() override;
    void ShowInvitesWindow() override;
    void SetGuildData(const kernel::MongoId& guildId, const kernel::MongoId& leadMemberId,
                      const std::string& guildName, const std::string& languageCode) override;
    void UpdateGuildData(const std::optional<std::string>& guildName) override;
    std::optional<std::string> GetUsernameByMemberId(const kernel::MongoId& memberId) const override;
    void SetDescriptionAndLanguage(const std::string& description, const std::string& languageCode) override;
    // GuildMemberManager calls this in two cases: the server confirms a deletion that names the
    // player, or a refreshed member list no longer holds them. It returns straight afterwards,
    // since its own state may have been reset by then.
    void OnUserLeftGuild() override;
    const VOGuildLevelTemplate* GetLevelTemplateByXp(std::int64_t xp) const override;
    const VOGuildLevelTemplate* GetLevelTemplateByLevel(std::int32_t level) const override;
    void SetSearching(bool searching) override;
    bool DoesGuildHaveNews() const override;
    std::vector<VOGuildInvite> GetGuildInvites() const override;
    // Asks for confirmation, then buys the creation through the wallet.
    void CreateGuild(const std::string& languageCode, const std::string& name,
                     server::Currency currency) override;
    bool CanHandleInvites() const override;

    // IEntryDataProvider: the guild's own history entries.
    std::string Category() const override { return "guild"; }
    std::vector<std::string> SubTypes() const override;
    nlohmann::json PreprocessEntryData(const std::string& subType, const nlohmann::json& data) const override;

    // input::IGuildManager (the guild products of the shop)
    bool InGuild() const override { return _currentGuild != nullptr; }
    // Both this interface and the social one are called IGuildManager. Inside this class the bare
    // name is ambiguous between the two bases, so it has to be written with its namespace.
    std::int32_t UserMemberLevel() const override;

    // The optional is empty while no templates are held, so test it before reading.
    const std::optional<GetGuildTemplatesResponse>& Templates() const { return _templates; }
    // Helpers use this both to send requests and to subscribe to the answers; GuildMemberManager
    // does so for getGuildMemberData, changeMemberRole and deleteMember.
    GuildService& Service() { return _service; }
    kernel::IMessageBus& Bus() { return *_bus; }
    // Returns a reference to the member itself. GuildMemberManager::VisitGuildMember captures it
    // in a callback, so it must stay valid until that callback can no longer run.
    const kernel::MessageSender& Sender() const { return _sender; }
    // Can be null, and GuildMemberManager::FindOwn checks for that before asking for the user.
    server::IUserManager* Users() const;
    kernel::IGameConstants* Constants() const;
    server::IPaymentManager* Payments() const;
    // Hands out the handle by value, not the store itself. GuildMemberManager takes it in its
    // constructor, so _store must be set before that helper is built.
    kernel::Later<platform::IKeyValueStore> Store() const { return _store; }
    kernel::Later<IGuildHistory> History() const { return _history; }
    kernel::Later<server::IEventManager> Events() const { return _events; }
    // A guild window, fully modal and kept in the window history.
    void OpenWindow(const std::string& windowType);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void BuildHelpers();
    void RegisterWithHistory();
    void OnSimulation(const park::ParkBackendSimulationMessage& message);
    // The optional lets an answer say that there is no guild, as distinct from a guild with empty
    // fields.
    void OnGuild(const std::optional<VOGuild>& guild);
    // The guild answer as the invite manager reads it, after the manager's own handling.
    void OnGuildForInvites();
    void OnTemplates(const GetGuildTemplatesResponse& templates);
    void OnDescriptionSaved(const std::string& result);
    void OnRequestFailed(const std::string& method, const std::string& reason);
    void ShowStandardPopup(const std::string& title, const std::string& text, const std::string& image,
                           const std::string& buttonLabel, bool openOverview);
    const GetGuildTemplatesResponse& KeptTemplates() const;

    GuildService& _service;
    kernel::Later<IGuildHistory> _history;
    bool _registeredWithHistory = false;
    server::IBackendNotificationManager& _notificationManager;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<server::IPaymentManager> _payments;
    kernel::Later<platform::IKeyValueStore> _store;
    kernel::Later<server::IEventManager> _events;
    std::unique_ptr<IGuildHelperFactory> _helperFactory;

    // Null means the player is in no guild; InGuild and Guild read nothing else. Ownership is
    // shared because GuildMemberManager::SetGuild also keeps a pointer and edits the member list
    // in place, so changes made through a pointer to this object show up in Guild() without
    // copying back.
    std::shared_ptr<VOGuild> _currentGuild;
    std::optional<GetGuildTemplatesResponse> _templates;
    bool _showWelcomePopup = false;

    // The helpers are declared after the service handles and the guild, so they are destroyed
    // before them. Keep that order, as helpers reach those members through the manager.
    std::unique_ptr<IGuildInviteManager> _inviteManager;
    std::unique_ptr<IGuildMemberManager> _guildMemberManager;
    std::unique_ptr<IGuildDonationManager> _guildDonationManager;
    // The one helper without a getter in this class, so outside code cannot reach it through the
    // manager.
    std::unique_ptr<IGuildEventManager> _guildEventManager;
    std::unique_ptr<IGuildNotificationManager> _guildNotificationManager;
    std::unique_ptr<IGuildRankingManager> _rankingManager;
    std::unique_ptr<IGuildContestManager> _guildContestManager;

    // Declared after the helpers and therefore released before them, so the manager's own
    // subscriptions are gone by the time the helpers are destroyed.
    std::vector<platform::Subscription> _callSubscriptions;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::social
