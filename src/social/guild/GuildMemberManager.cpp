/*
 * Keeps the guild's member list in step with the server and tracks which entry is the player's
 * own. Role changes and removals become GuildService requests, with a confirmation first for a new
 * lead or a removal. The answers come back through the subscriptions made in Initialize, which
 * patch or replace the list and publish a message. SetGuild supplies the shared guild; without
 * one, member lookups return null and a refresh does nothing. The own entry is kept as an index,
 * so code here that replaces or shrinks the list must look it up again.
 */
#include "social/guild/GuildMemberManager.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "park/instances/InstanceType.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {

GuildMemberManager::GuildMemberManager(GuildManager& manager)
    : _manager(manager), _stamp(PP_LAST_UPDATE, manager.Store()) {}

void GuildMemberManager::Initialize(const GetGuildTemplatesResponse&) {
    // Dropping earlier subscriptions first keeps a second Initialize from handling each answer
    // twice.
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    _subscriptions.push_back(service.getGuildMemberData.OnComplete(
        [this](const std::vector<VOGuildMember>& members) { OnMemberData(members); }));
    _subscriptions.push_back(service.getGuildMemberData.OnError([this](const server::WebError& error) {
        platform::EngineLog::Error("[Guild] failed to refresh guild member data: " + error.message);
        _manager.Bus().Publish(
            GuildRequestFailedMessage(_manager.Sender(), "getGuildMemberData", error.message));
    }));
    _subscriptions.push_back(service.changeMemberRole.OnComplete(
        [this](const ChangeMemberRoleResponse& response) { OnRoleChanged(response); }));
    // A refused change reloads the list to get the server's roles back. The role message goes out
    // here too, so listeners must not take it as proof that a role changed.
    _subscriptions.push_back(service.changeMemberRole.OnError([this](const server::WebError&) {
        RefreshMemberList();
        _manager.Bus().Publish(GuildMemberRoleChangedMessage(_manager.Sender()));
    }));
    _subscriptions.push_back(service.deleteMember.OnComplete(
        [this](const kernel::MongoId& memberId) { OnMemberDeleted(memberId); }));
    _subscriptions.push_back(
        service.deleteMember.OnError([this](const server::WebError&) { RefreshMemberList(); }));
    _stamp.Load();
}

void GuildMemberManager::DeInitialize() {
    // The handlers capture this, so they must be gone before the object is. The guild pointer and
    // own index are left as they are.
    _subscriptions.clear();
}

void GuildMemberManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    _stamp.Offer(news.last_member_update);
}

void GuildMemberManager::SetGuild(std::shared_ptr<VOGuild> guild) {
    _guild = std::move(guild);
    _own = FindOwn();
}

// Matches on the user id, which is separate from the member id used for role changes and
// deletions. Without a guild, a user manager or a user, the result is empty, just as when no entry
// matches.
std::optional<std::size_t> GuildMemberManager::FindOwn() const {
    const server::IUserManager* users = _manager.Users();
    if (_guild == nullptr || users == nullptr || users->User() == nullptr) {
        return std::nullopt;
    }
    const auto& members = _guild->GuildMembers();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].UserId() == users->User()->Id()) {
            return i;
        }
    }
    return std::nullopt;
}

const IGuildMember* GuildMemberManager::UserMember() const {
    // The pointer leads into the member vector, so it is good only until the list is next replaced
    // or shortened.
    return _guild != nullptr && _own ? &_guild->GuildMembers()[*_own] : nullptr;
}

void GuildMemberManager::RefreshMemberList() {
    if (_guild != nullptr) {
        _manager.Service().GetGuildMemberData(_guild->Id().ToString());
    }
}

void GuildMemberManager::OnMemberData(const std::vector<VOGuildMember>& members) {
    if (_guild == nullptr) {
        return;
    }
    // Level and presence are copied out before the assignment below, because it overwrites the
    // entry UserMember() points to.
    const std::int32_t oldLevel = UserMember() != nullptr ? UserMember()->Level() : 0;
    const bool hadOwn = UserMember() != nullptr;
    _guild->GuildMembers() = members;
    _own = FindOwn();
    if (!_own) {
        // The list no longer holds the player: removed from the guild meanwhile.
        if (hadOwn && _manager.Guild() != nullptr) {
            platform::EngineLog::Info("[Guild] The member list no longer holds the player");
            _manager.OnUserLeftGuild();
        }
        return;
    }
    const std::int32_t newLevel = UserMember()->Level();
    // Requiring an earlier own entry stops the first list from looking like a level-up: with none,
    // oldLevel is 0 and any positive level would pass. Going from 3 to 4 shows the popup with 4; 4
    // to 4 shows nothing.
    if (hadOwn && oldLevel < newLevel) {
        _manager.Bus().Publish(kernel::CloseCurrentPopupMessage(_manager.Sender()));
        auto data = std::make_shared<GuildMemberLevelUpNotificationData>(newLevel);
        _manager.Bus().Publish(kernel::ShowPopupMessage(_manager.Sender(), "GuildMemberLevelUpNotification",
                                                        std::move(data),
                                                        kernel::ShowPopupOptions{0.0f, true, false}));
    }
    _manager.Bus().Publish(GuildMemberDataReceivedMessage(_manager.Sender()));
}

// Title and text are localisation keys, while image is passed on untranslated. Nothing is
// returned: the choice arrives later through onYes, and the no button only closes the popup.
void GuildMemberManager::Confirm(const std::string& title, const std::string& text, const std::string& image,
                                 std::function<void()> onYes) {
    kernel::NotificationButton yes(content::Loca::Get("alert_button_yes"),
                                   [onYes = std::move(onYes)](kernel::INotification& popup) {
                                       // Closing before onYes runs means the confirmation is
                                       // already dismissed when the action closes windows or sends
                                       // its request.
                                       popup.Close();
                                       onYes();
                                   });
    kernel::NotificationButton no(content::Loca::Get("alert_button_no"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(yes), std::move(no)}),
        content::Loca::Get(title), "", true, image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts.push_back(content::Loca::Get(text));
    _manager.Bus().Publish(kernel::ShowPopupMessage(_manager.Sender(), "StandardNotification",
                                                    std::move(data),
                                                    kernel::ShowPopupOptions{0.0f, true, false}));
}

void GuildMemberManager::ChangeMemberRole(const IGuildMember& member, GuildMemberRole role) {
    // The id is copied because the confirmation may be answered after a refresh has replaced the
    // list, leaving the member reference dangling.
    const std::string memberId = member.Id().ToString();
    if (role != GuildMemberRole::Lead) {
        _manager.Service().ChangeMemberRole(memberId, role);
        return;
    }
    _manager.Bus().Publish(kernel::CloseCurrentPopupMessage(_manager.Sender()));
    Confirm("popup_change_guild_lead_confirmation_title", "popup_change_guild_lead_confirmation_text",
            "attention_yellow", [this, memberId] {
                _manager.Bus().Publish(kernel::CloseCurrentWindowMessage(_manager.Sender(), false));
                _manager.Service().ChangeMemberRole(memberId, GuildMemberRole::Lead);
            });
}

// Patches the local list without a reload. For example, if the player is at index 0 and the answer
// makes index 2 Lead, index 2 gets that role and index 0 becomes CoLead. If the player is the one
// promoted, no one is demoted here. The message is published even when no entry matched.
void GuildMemberManager::OnRoleChanged(const ChangeMemberRoleResponse& response) {
    if (_guild != nullptr) {
        auto& members = _guild->GuildMembers();
        const auto target = std::find_if(members.begin(), members.end(),
                                         [&](const VOGuildMember& m) { return m.Id() == response.MemberId; });
        if (target == members.end()) {
            platform::EngineLog::Warning("[Guild] a role answer names no member of the guild");
        } else {
            target->Role(response.Role);
            // The answer names only the promoted member: the former lead steps down.
            if (response.Role == GuildMemberRole::Lead && _own && &members[*_own] != &*target) {
                members[*_own].Role(GuildMemberRole::CoLead);
            }
        }
    }
    _manager.Bus().Publish(GuildMemberRoleChangedMessage(_manager.Sender()));
}

void GuildMemberManager::DeleteMember(const kernel::MongoId& memberId) {
    const std::string id = memberId.ToString();
    Confirm("popup_delete_guild_member_confirmation_title", "popup_delete_guild_member_confirmation_text",
            "garbage_bin", [this, id] {
                _manager.Bus().Publish(kernel::CloseCurrentWindowMessage(_manager.Sender(), false));
                _manager.Service().DeleteMember(id);
            });
}

void GuildMemberManager::OnMemberDeleted(const kernel::MongoId& memberId) {
    const IGuildMember* own = UserMember();
    if (own != nullptr && own->Id() == memberId) {
        // The guild is being left as a whole, so neither the list edit nor the deleted message
        // below applies.
        _manager.OnUserLeftGuild();
        return;
    }
    if (_guild != nullptr) {
        auto& members = _guild->GuildMembers();
        std::erase_if(members, [&](const VOGuildMember& m) { return m.Id() == memberId; });
        // Erasing shifts later entries down: with the player at index 3, removing index 1 moves
        // them to 2, and the old index would name someone else.
        _own = FindOwn();
    }
    _manager.Bus().Publish(GuildMemberDeletedMessage(_manager.Sender(), memberId));
}

// Takes the user id; GetMemberByMemberId takes the id of the membership. Both scan the list and
// return a pointer into it, or null.
const IGuildMember* GuildMemberManager::GetMemberByUserId(const std::string& userId) const {
    if (_guild == nullptr) {
        return nullptr;
    }
    for (const VOGuildMember& member : _guild->GuildMembers()) {
        if (member.UserId() == userId) {
            return &member;
        }
    }
    return nullptr;
}

const IGuildMember* GuildMemberManager::GetMemberByMemberId(const std::string& memberId) const {
    if (_guild == nullptr) {
        return nullptr;
    }
    for (const VOGuildMember& member : _guild->GuildMembers()) {
        if (member.Id() == memberId) {
            return &member;
        }
    }
    return nullptr;
}

void GuildMemberManager::VisitGuildMember(const std::string& userId, const std::string& username) {
    // Stored before publishing, so the name is already in place for anything that reads it while
    // the switch is handled.
    _visitedUsername = username;
    kernel::IMessageBus& bus = _manager.Bus();
    const kernel::MessageSender& sender = _manager.Sender();
    bus.Publish(server::SwitchToOtherUserParkMessage(
        sender, userId, static_cast<std::int32_t>(park::InstanceType::GuildMember),
        [&bus, &sender] { bus.Publish(kernel::HideLoadingScreenMessage(sender, false)); }));
}

// Picks the highest level whose threshold is reached, whatever the order of the templates. With
// thresholds 0, 100 and 250 for levels 1 to 3, 120 XP gives level 2 and exactly 250 gives level 3.
// XP below every threshold, or an empty list, gives null.
const VOGuildMemberLevelTemplate* GuildMemberManager::GetLevelTemplateByXp(std::int64_t xp) const {
    const VOGuildMemberLevelTemplate* best = nullptr;
    for (const VOGuildMemberLevelTemplate& level : _templates) {
        if (level.NeededXp() <= xp && (best == nullptr || level.Level() > best->Level())) {
            best = &level;
        }
    }
    return best;
}

// Needs an exact match and does not fall back to a lower level, so an unknown level gives null.
const VOGuildMemberLevelTemplate* GuildMemberManager::GetLevelTemplateByLevel(std::int32_t level) const {
    for (const VOGuildMemberLevelTemplate& candidate : _templates) {
        if (candidate.Level() == level) {
            return &candidate;
        }
    }
    return nullptr;
}

} // namespace mirelon::social
