#include "social/guild/GuildHelperManagers.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"

namespace mirelon::social {

GuildMemberManager::GuildMemberManager(GuildManager& manager, kernel::Later<server::IUserManager> users)
    : _manager(manager), _users(users) {}

void GuildMemberManager::SetGuild(const VOGuild* guild) {
    _own.reset();
    if (guild == nullptr) {
        _members.clear();
        return;
    }
    _members = guild->GuildMembers();
    const server::IUserManager* users = _users.Get();
    if (users == nullptr || users->User() == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < _members.size(); ++i) {
        if (_members[i].UserId() == users->User()->Id()) {
            _own = i;
            break;
        }
    }
}

void GuildMemberManager::SetTemplates(const std::vector<VOGuildMemberLevelTemplate>& memberLevelTemplates) {
    _templates = memberLevelTemplates;
}

const IGuildMember* GuildMemberManager::UserMember() const {
    return _own ? &_members[*_own] : nullptr;
}

GuildInviteManager::GuildInviteManager(GuildManager& manager) : _manager(manager) {}

void GuildInviteManager::Initialize(const GetGuildTemplatesResponse&) {
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    _subscriptions.push_back(
        service.getInvitesForApplicant.OnComplete([this](const std::vector<nlohmann::json>& invites) {
            _applicantInvites = invites;
            _manager.Bus().Publish(AllApplicantGuildInvitesReceivedMessage(_manager.Sender()));
        }));
    _subscriptions.push_back(service.getInvitesForApplicant.OnError([this](const server::WebError& error) {
        platform::EngineLog::Error("[Guild] " + std::to_string(error.code) + ":" + error.message);
        _manager.Bus().Publish(
            GuildRequestFailedMessage(_manager.Sender(), "getInvitesForApplicant", error.message));
    }));
}

void GuildInviteManager::DeInitialize() {
    _subscriptions.clear();
}

void GuildInviteManager::GetAllInvitesForApplicant() {
    _manager.Service().GetInvitesForApplicant(_applicantInvites.empty());
}

std::unique_ptr<IGuildInviteManager> DefaultGuildHelperFactory::CreateInviteManager(GuildManager& manager) {
    return std::make_unique<GuildInviteManager>(manager);
}
std::unique_ptr<IGuildMemberManager> DefaultGuildHelperFactory::CreateMemberManager(GuildManager& manager) {
    return std::make_unique<GuildMemberManager>(manager, _users);
}
std::unique_ptr<IGuildDonationManager> DefaultGuildHelperFactory::CreateDonationManager(GuildManager&) {
    return std::make_unique<PendingGuildHelper<IGuildDonationManager>>();
}
std::unique_ptr<IGuildEventManager> DefaultGuildHelperFactory::CreateEventManager(GuildManager&) {
    return std::make_unique<PendingGuildHelper<IGuildEventManager>>();
}
std::unique_ptr<IGuildNotificationManager>
DefaultGuildHelperFactory::CreateNotificationManager(GuildManager&) {
    return std::make_unique<PendingGuildHelper<IGuildNotificationManager>>();
}
std::unique_ptr<IGuildRankingManager> DefaultGuildHelperFactory::CreateRankingManager(GuildManager&) {
    return std::make_unique<PendingGuildHelper<IGuildRankingManager>>();
}
std::unique_ptr<IGuildContestManager> DefaultGuildHelperFactory::CreateContestManager(GuildManager&) {
    return std::make_unique<PendingGuildHelper<IGuildContestManager>>();
}

} // namespace mirelon::social
