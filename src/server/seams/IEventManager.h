#pragma once

#include <string>
#include <vector>

namespace mirelon::server {

// The kinds of running event the wallet tells apart.
enum class EventKind { Other, PiggyBankEvent, DecoEvent };

// One running event as the wallet sees it.
struct ActiveEvent {
    std::string Id;
    EventKind Kind = EventKind::Other;
};

// The event manager (guidance and events area).
class IEventManager {
public:
    virtual ~IEventManager() = default;
    virtual std::vector<ActiveEvent> ActiveEvents() const = 0;
    // True while a piggy-bank purchase awaits its confirmation; coin payments then do not feed it.
    virtual bool IsPiggyBankPaymentPending() const = 0;
};

} // namespace mirelon::server
