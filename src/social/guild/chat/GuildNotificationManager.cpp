/*
 * Keeps a guild's chat as two separately fetched lists, newest and pinned, and tells the rest of
 * the game when they change. Initialize must run first: it subscribes to the service replies, on
 * which the other methods rely for their results. News from the server marks a list outdated,
 * FetchGuildNotifications then either asks the server or publishes what is held, and OnFetched
 * stores a reply and publishes the merged list. Sending, pinning and deleting do not touch the
 * lists themselves; a reply leads to a new fetch.
 */
#include "social/guild/chat/GuildNotificationManager.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/transport/WebError.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/chat/GuildChatMessages.h"

#include <algorithm>
#include <exception>

namespace mirelon::social {

GuildNotificationManager::GuildNotificationManager(GuildManager& manager)
    : _manager(manager), _lastUpdate(PP_LAST_UPDATE, manager.Store()),
      _lastPinnedUpdate(PP_LAST_PINNED_UPDATE, manager.Store()) {}

// Empty without a guild; the fetch and send calls pass it on as it is.
std::string GuildNotificationManager::GuildId() const {
    const IGuild* guild = _manager.Guild();
    return guild != nullptr ? guild->Id().ToString() : std::string();
}

void GuildNotificationManager::Initialize(const GetGuildTemplatesResponse& templates) {
    _stickerTemplates.clear();
    for (const nlohmann::json& raw : templates.StickerTemplates) {
        try {
            // Each template is read on its own, so one that cannot be parsed is logged and left
            // out while the rest stay usable.
            _stickerTemplates.push_back(platform::json::Read<VOGuildStickerPackTemplate>(raw));
        } catch (const std::exception& e) {
            platform::EngineLog::Warning(std::string("[Guild] sticker pack template left out: ") + e.what());
        }
    }
    // Earlier subscriptions are dropped before new ones are made, so a repeated Initialize does
    // not handle each reply twice.
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    _subscriptions.push_back(service.getNotificationsForGuild.OnComplete(
        [this](const GetNotificationsForGuildResponse& response) { OnFetched(response); }));
    _subscriptions.push_back(service.getNotificationsForGuild.OnError([this](const server::WebError& error) {
        platform::EngineLog::Warning("[Guild] getNotificationsForGuild failed: " + error.message);
        _manager.Bus().Publish(FetchGuildNotificationsFailedMessage(_manager.Sender()));
    }));
    _subscriptions.push_back(service.sendUserNotification.OnComplete([this](const bool& sent) {
        if (sent) {
            // The sent entry is not in the held list, so the newest list is fetched with force,
            // whatever its outdated flag says. A reply of false is reported the same way as a
            // transport error below.
            FetchGuildNotifications(false, true);
        } else {
            _manager.Bus().Publish(GuildSendUserNotificationFailedMessage(_manager.Sender()));
        }
    }));
    _subscriptions.push_back(service.sendUserNotification.OnError([this](const server::WebError& error) {
        platform::EngineLog::Warning("[Guild] sendUserNotification failed: " + error.message);
        _manager.Bus().Publish(GuildSendUserNotificationFailedMessage(_manager.Sender()));
    }));
    _subscriptions.push_back(
        service.pinNotification.OnComplete([this](const std::string&) { RefetchAfterChange(); }));
    _subscriptions.push_back(
        service.deleteNotification.OnComplete([this](const std::string&) { RefetchAfterChange(); }));
    // Both lists start as outdated, so the first fetch of either goes to the server. The
    // after-login flag starts off and is raised by news alone.
    _notificationsOutdated = true;
    _notificationsPinnedOutdated = true;
    _notificationsOutdatedAfterLogin = false;
    _lastUpdate.Load();
    _lastPinnedUpdate.Load();
}

// Resetting to no value, not to an empty list, matters: MergedList and the fetched message tell
// "not fetched yet" from "fetched and empty".
void GuildNotificationManager::DeInitialize() {
    _subscriptions.clear();
    _newestNotifications.reset();
    _pinnedNotifications.reset();
}

// The two stamps are followed separately, so a change to the pinned entries does not make the
// newest list outdated. Offer reports whether a stamp is news compared with the one kept. Only the
// newest list raises the after-login flag, which the guild building's pin reads; the bool in the
// message tells which list is meant.
void GuildNotificationManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    if (_lastUpdate.Offer(news.last_notifications_update)) {
        _notificationsOutdated = true;
        _notificationsOutdatedAfterLogin = true;
        _manager.Bus().Publish(GuildNotificationsReadyForUpdateMessage(_manager.Sender(), false));
    }
    if (_lastPinnedUpdate.Offer(news.last_pinned_notifications_update)) {
        _notificationsPinnedOutdated = true;
        _manager.Bus().Publish(GuildNotificationsReadyForUpdateMessage(_manager.Sender(), true));
    }
}

// Listeners get GuildNotificationsFetchedMessage by either path: at once when the held list is
// current, or from OnFetched when the reply arrives. A failed request ends in
// FetchGuildNotificationsFailedMessage instead.
void GuildNotificationManager::FetchGuildNotifications(bool pinnedOnly, bool forceUpdate) {
    const bool outdated = pinnedOnly ? _notificationsPinnedOutdated : _notificationsOutdated;
    if (forceUpdate || outdated) {
        _manager.Service().GetNotificationsForGuild(GuildId(), pinnedOnly);
        return;
    }
    PublishFetched();
}

std::optional<std::vector<VOGuildNotification>> GuildNotificationManager::MergedList() const {
    // With one list missing the other is returned alone, and with both missing the result has no
    // value.
    if (!_newestNotifications) {
        return _pinnedNotifications;
    }
    if (!_pinnedNotifications) {
        return _newestNotifications;
    }
    // Order is kept and entries are matched by id: newest a, b, c with pinned b, x gives a, b, c,
    // x. For an entry in both lists the copy from the newest list stays.
    std::vector<VOGuildNotification> merged = *_newestNotifications;
    for (const VOGuildNotification& pinned : *_pinnedNotifications) {
        const bool held = std::any_of(_newestNotifications->begin(), _newestNotifications->end(),
                                      [&](const VOGuildNotification& n) { return n.Id() == pinned.Id(); });
        if (!held) {
            merged.push_back(pinned);
        }
    }
    return merged;
}

void GuildNotificationManager::PublishFetched() {
    _manager.Bus().Publish(GuildNotificationsFetchedMessage(
        _manager.Sender(), MergedList(), _newestNotifications.has_value(), _pinnedNotifications.has_value()));
}

// Replaces the whole list the reply belongs to and clears that list's outdated flag. The
// after-login flag is left as it is.
void GuildNotificationManager::OnFetched(const GetNotificationsForGuildResponse& response) {
    if (response.Pinned) {
        _pinnedNotifications = response.Notifications;
        _notificationsPinnedOutdated = false;
    } else {
        _newestNotifications = response.Notifications;
        _notificationsOutdated = false;
        // The server stamps the chat with the time of its newest entry: a stamp no later than the
        // newest entry seen is already shown.
        for (const VOGuildNotification& entry : response.Notifications) {
            // The result is ignored, as the call just moves the kept stamp forward. If the newest
            // entry was created at 500, later news stamped 500 no longer marks the chat outdated.
            _lastUpdate.Offer(entry.TimeCreated());
        }
    }
    PublishFetched();
}

// A pin or deletion can alter both lists, so both are fetched. Force is needed because the
// outdated flags may still be clear. Each reply publishes on its own, so listeners may briefly see
// one new list beside an old one.
void GuildNotificationManager::RefetchAfterChange() {
    FetchGuildNotifications(true, true);
    FetchGuildNotifications(false, true);
}

void GuildNotificationManager::SendUserNotification(const std::string& message,
                                                    GuildNotificationType messageType) {
    _manager.Service().SendUserNotification(GuildId(), message, static_cast<std::int32_t>(messageType));
}

void GuildNotificationManager::ShowWindow() {
    _manager.OpenWindow("GuildNotificationWindow");
}

// Nothing changes locally here; the new state shows once the reply has led through
// RefetchAfterChange to fresh lists.
void GuildNotificationManager::PinNotification(const std::string& notificationId, bool pin) {
    _manager.Service().PinNotification(notificationId, pin);
}

void GuildNotificationManager::DeleteNotification(const std::string& notificationId) {
    _manager.Service().DeleteNotification(notificationId);
}

// Stickers follow the order of the guild's unlocked packs and, within a pack, the template's
// order. A pack id without a template, such as one left out in Initialize, adds nothing: with p2
// and p9 unlocked and no template for p9, the result holds p2's stickers.
std::vector<std::string> GuildNotificationManager::GetUnlockedStickers() const {
    std::vector<std::string> stickers;
    const IGuild* guild = _manager.Guild();
    if (guild == nullptr) {
        return stickers;
    }
    for (const std::string& packId : guild->UnlockedStickers()) {
        const auto pack = std::find_if(_stickerTemplates.begin(), _stickerTemplates.end(),
                                       [&](const VOGuildStickerPackTemplate& t) { return t.Id == packId; });
        if (pack != _stickerTemplates.end()) {
            stickers.insert(stickers.end(), pack->Stickers.begin(), pack->Stickers.end());
        }
    }
    return stickers;
}

} // namespace mirelon::social
