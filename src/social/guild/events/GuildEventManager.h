#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildStamp.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::social {

class GuildManager;

// What the guild event helper asks of the events service.
class IGuildEventSource {
public:
    virtual ~IGuildEventSource() = default;
    // The first active event whose template names a guild event; none without one.
    virtual std::optional<std::string> GuildEventId() const = 0;
    virtual bool IsEventActive(const std::string& eventId) const = 0;
};

// Which timed event is the guild's: taken from the events service at start and again whenever
// the guild's donation stamp grows (the news carry no stamp of their own for events). An events
// update that ends it removes the device's "event_active_id".
class GuildEventManager : public IGuildEventManager {
public:
    static constexpr const char* PP_LAST_UPDATE = "event_last_update";
    static constexpr const char* PP_ACTIVE_EVENT_ID = "event_active_id";

    // Without a source the guild manager's events service answers.
    explicit GuildEventManager(GuildManager& manager, std::unique_ptr<IGuildEventSource> source = nullptr);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    // Replaces the kept event; none leaves no event kept.
    void SetActiveGuildEvent(std::optional<std::string> eventId);
    const std::optional<std::string>& ActiveGuildEvent() const { return _activeGuildEvent; }

private:
    void TakeGuildEvent();
    void OnEventsChanged();

    GuildManager& _manager;
    std::unique_ptr<IGuildEventSource> _source;
    std::optional<std::string> _activeGuildEvent;
    // Not read back from the store: the first news after a start always takes the event again.
    GuildStamp _lastUpdate;
    kernel::MessageSubscriptionToken _token;
};

} // namespace mirelon::social
