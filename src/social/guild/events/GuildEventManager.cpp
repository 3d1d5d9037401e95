#include "social/guild/events/GuildEventManager.h"

#include "kernel/services/IMessageBus.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/seams/IEventManager.h"
#include "social/guild/GuildManager.h"

namespace mirelon::social {

GuildEventManager::GuildEventManager(GuildManager& manager)
    : _manager(manager), _lastUpdate(PP_LAST_UPDATE, manager.Store()) {}

void GuildEventManager::Initialize(const GetGuildTemplatesResponse&) {
    _token = _manager.Bus().Subscribe<server::EventsChangedMessage>(
        [this](const server::EventsChangedMessage&) { OnEventsChanged(); });
    TakeGuildEvent();
}

void GuildEventManager::DeInitialize() {
    _activeGuildEvent.reset();
    _token.Dispose();
}

void GuildEventManager::SetActiveGuildEvent(std::optional<std::string> eventId) {
    _activeGuildEvent = std::move(eventId);
}

void GuildEventManager::TakeGuildEvent() {
    const server::IEventManager* events = _manager.Events().Get();
    SetActiveGuildEvent(events != nullptr ? events->GuildEventId() : std::nullopt);
}

void GuildEventManager::OnEventsChanged() {
    const server::IEventManager* events = _manager.Events().Get();
    if (!_activeGuildEvent || events == nullptr || events->IsEventActive(*_activeGuildEvent)) {
        return;
    }
    if (platform::IKeyValueStore* store = _manager.Store().Get()) {
        store->Delete(PP_ACTIVE_EVENT_ID);
    }
}

void GuildEventManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    if (_lastUpdate.Offer(news.last_donations_update)) {
        TakeGuildEvent();
    }
}

} // namespace mirelon::social
