/*
 * Keeps the id of the timed event that belongs to the guild. The id is fetched through a source
 * interface, by default one that asks the guidance event manager, at start and when the news bring
 * a newer donation stamp. Messages about changed events don't fetch a new id; they only lead to
 * the stored id being deleted once the kept event has ended.
 */
#include "social/guild/events/GuildEventManager.h"

#include "guidance/events/EventManager.h"
#include "kernel/services/IMessageBus.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "social/guild/GuildManager.h"

namespace mirelon::social {
namespace {

// The guidance event manager behind the events service, which knows the guild's event.
class EventManagerGuildEvents : public IGuildEventSource {
public:
    explicit EventManagerGuildEvents(kernel::Later<server::IEventManager> events) : _events(events) {}
    std::optional<std::string> GuildEventId() const override {
        const guidance::EventManager* events = Manager();
        const guidance::VOEventTemplate* event = events != nullptr ? events->GetGuildEvent() : nullptr;
        return event != nullptr ? std::optional<std::string>(event->Id) : std::nullopt;
    }
    bool IsEventActive(const std::string& eventId) const override {
        const guidance::EventManager* events = Manager();
        return events != nullptr && events->IsEventActive(eventId);
    }

private:
    const guidance::EventManager* Manager() const {
        // The cast gives null both when the service is absent and when it is another
        // implementation, and the two callers read that as no event.
        return dynamic_cast<const guidance::EventManager*>(_events.Get());
    }
    kernel::Later<server::IEventManager> _events;
};

} // namespace

GuildEventManager::GuildEventManager(GuildManager& manager, std::unique_ptr<IGuildEventSource> source)
    : _manager(manager),
      _source(source != nullptr ? std::move(source)
                                : std::make_unique<EventManagerGuildEvents>(manager.Events())),
      _lastUpdate(PP_LAST_UPDATE, manager.Store()) {}

void GuildEventManager::Initialize(const GetGuildTemplatesResponse&) {
    _token = _manager.Bus().Subscribe<server::EventsChangedMessage>(
        [this](const server::EventsChangedMessage&) { OnEventsChanged(); });
    // Needed here because OnEventsChanged never fetches an id; otherwise none would be kept until
    // the first news.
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
    SetActiveGuildEvent(_source->GuildEventId());
}

void GuildEventManager::OnEventsChanged() {
    // The order matters: the optional is dereferenced only after it is known to hold an id.
    if (!_activeGuildEvent || _source->IsEventActive(*_activeGuildEvent)) {
        return;
    }
    if (platform::IKeyValueStore* store = _manager.Store().Get()) {
        store->Delete(PP_ACTIVE_EVENT_ID);
    }
}

void GuildEventManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    // With donation stamps of 100, 100 and 120 in a row, the event is taken on the first and third
    // news.
    if (_lastUpdate.Offer(news.last_donations_update)) {
        TakeGuildEvent();
    }
}

} // namespace mirelon::social
